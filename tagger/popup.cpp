// The pop-up over the screen that is shown: the screen kept, the help bar on
// its last row, a row cursor over the rows above, Space tagging the row, K
// keeping ORBLAX, ESC removing it.
#include "console/console.h"
#include "picking_files/path_entry.h"
#include "picking_files/work_files.h"
#include "platform/pc.h"
#include "platform/resident.h"
#include "tagger/orblax.h"
#include "tagger/tagger_colours.h"

namespace {

enum : uint16_t { key_down = 0x5000, key_up = 0x4800 };

enum { tag_columns = download_name_width };

int last_list_row() {
    return orblax.screen_row_count - 1;
}

screen_rect help_row() {
    return {1, orblax.screen_row_count, 80, orblax.screen_row_count};
}

void close_tag_stream() {
    if (orblax.tag_stream < 0) return;
    close_tag_record(orblax.tag_stream);
    orblax.tag_stream = -1;
}

void tag_step() {
    // After R the tag file was closed; a tag still works as usual.
    if (orblax.tag_stream < 0) orblax.tag_stream = create_tag_file();
    save_rect(1, orblax.tag_row, tag_columns, orblax.tag_row, orblax.tag_cells);
    write_tag_cells(orblax.tag_stream, orblax.tag_cells, tag_columns);
    close_tag_stream();
    // The confirmation's line end takes the cursor to the next row, or
    // scrolls the rows above the help bar when the tag was on the last of them.
    if (orblax.tag_row < last_list_row()) ++orblax.tag_row;
    tag_to_path_file();
}

enum popup_end { popup_goes_on, popup_ends };

popup_end act_on_key(uint8_t ch) {
    switch (ch) {
    case ' ':
        tag_step();
        return popup_goes_on;
    case 'K':
    case 'k':
        close_tag_stream();
        orblax.tag_row = 0;
        restore_rect(whole_screen, orblax.screen_save);
        return popup_ends;
    case 0x1B:
        close_tag_stream();
        restore_rect(help_row(), orblax.help_row_save);
        tsr_request_removal(tsr_id);
        return popup_ends;
    case 'R':
    case 'r':
        close_tag_stream();
        tsr_request_removal(tsr_id);
        return popup_goes_on;
    default:
        return popup_goes_on;
    }
}

// A beep for a screen the pop-up cannot work on: it never shows or tags
// cells that the user does not see.
void refuse() {
    bios_video_teletype(7);
    restore_cursor();
}

}  // namespace

void tsr_popup() {
    read_video_state();
    save_cursor();
    prepare_video();
    shown_screen shown;
    if (!find_shown_screen(&shown)) {
        refuse();
        return;
    }
    orblax.screen_save = shown.rows <= 25 ? orblax.screen_save_25_rows
                                   : (uint8_t*)mem_alloc((size_t)shown.rows * 80 * 2);
    if (!orblax.screen_save) {
        refuse();
        return;
    }
    orblax.screen_row_count = shown.rows;
    console_use_screen(shown.rows, shown.start, shown.page, shown.row_shift);
    save_rect(whole_screen, orblax.screen_save);

    set_window(whole_screen);
    set_text_color(key_bar_colour);
    set_text_background(key_bar_background);
    goto_xy(1, orblax.screen_row_count);
    save_rect(help_row(), orblax.help_row_save);
    put_string(help_bar);

    set_text_color(popup_text_colour);
    set_text_background(popup_background);
    set_window(1, 1, 80, last_list_row());
    orblax.tag_row = (int16_t)(orblax.tag_row + 1);
    goto_xy(1, orblax.tag_row);
    orblax.tag_stream = create_tag_file();

    for (;;) {
        uint16_t popup_key = key_ready();
        if (popup_key == 0) continue;
        if (popup_key == key_down && orblax.tag_row < last_list_row()) {
            ++orblax.tag_row;
            goto_xy(1, orblax.tag_row);
        } else if (popup_key == key_up && orblax.tag_row > 1) {
            --orblax.tag_row;
            goto_xy(1, orblax.tag_row);
        }
        popup_key = (uint16_t)(read_key() & 0xFF);
        if (popup_key == 0) continue;
        if (act_on_key((uint8_t)popup_key) == popup_ends) break;
    }

    if (orblax.screen_save != orblax.screen_save_25_rows) mem_free(orblax.screen_save);
    orblax.screen_save = nullptr;
    restore_cursor();
}
