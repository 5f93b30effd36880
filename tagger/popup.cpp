// The pop-up: the screen kept, the help bar on row 25, a row cursor over
// rows 1-24, Space tagging the row, K keeping ORBLAX, ESC removing it.
#include "console/console.h"
#include "picking/work_files.h"
#include "platform/pc.h"
#include "platform/resident.h"
#include "tagger/orblax.h"

namespace {

enum : uint16_t { key_down = 0x5000, key_up = 0x4800 };
enum { last_row = 24 };

enum { tag_columns = 12 };

void close_tag_stream() {
    if (tag_stream < 0) return;
    close_tag_record(tag_stream);
    tag_stream = -1;
}

void tag_step() {
    // After R the tag file was closed; a tag still works as usual.
    if (tag_stream < 0) tag_stream = create_tag_file();
    save_rect(1, tag_row, tag_columns, tag_row, tag_cells);
    write_tag_cells(tag_stream, tag_cells, tag_columns);
    close_tag_stream();
    // The confirmation's line end takes the cursor to the next row, or
    // scrolls rows 1-24 when the tag was on row 24.
    if (tag_row < last_row) ++tag_row;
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
        tag_row = 0;
        restore_rect(whole_screen, screen_save);
        return popup_ends;
    case 0x1B:
        close_tag_stream();
        restore_rect(help_row, help_row_save);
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

}  // namespace

void tsr_popup() {
    uint8_t saved_page = 0;
    read_video_state();
    save_cursor();
    if (active_page != 0) {
        saved_page = (uint8_t)active_page;
        bios_video_set_page(0);
    }
    prepare_video();
    save_rect(whole_screen, screen_save);

    set_window(whole_screen);
    set_text_color(15);
    set_text_background(1);
    goto_xy(1, 25);
    save_rect(help_row, help_row_save);
    put_string(help_bar);

    set_text_color(3);
    set_text_background(0);
    set_window(list_rows);
    tag_row = (int16_t)(tag_row + 1);
    goto_xy(1, tag_row);
    tag_stream = create_tag_file();

    for (;;) {
        popup_key = key_ready();
        if (popup_key == 0) continue;
        if (popup_key == key_down && tag_row < last_row) {
            ++tag_row;
            goto_xy(1, tag_row);
        } else if (popup_key == key_up && tag_row > 1) {
            --tag_row;
            goto_xy(1, tag_row);
        }
        popup_key = (uint16_t)(read_key() & 0xFF);
        if (popup_key == 0) continue;
        if (act_on_key((uint8_t)popup_key) == popup_ends) break;
    }

    if (saved_page != 0) bios_video_set_page(saved_page);
    restore_cursor();
}
