// The full-screen help pages of the options menu: blue on light grey in a
// single-line box, one key a page.
#include "console/console.h"
#include "shell/help_text.h"
#include "shell/menu_layout.h"
#include "shell/menu_parts.h"
#include "shell/shell.h"
#include "shell/shell_colours.h"

namespace {

void make_text_line(char* out, const char* text) {
    out[0] = (char)single_vertical;
    int i = 0;
    for (; text && text[i] && i < help_text_width; ++i) out[1 + i] = text[i];
    for (; i < help_text_width; ++i) out[1 + i] = ' ';
    out[help_line_width - 1] = (char)single_vertical;
    out[help_line_width] = 0;
}

const char* text_of_line(const help_page& page, int line) {
    for (const help_line* l = page.lines; l->text; ++l)
        if (l->line == line) return l->text;
    return nullptr;
}

enum page_place { more_pages_follow, last_page };

void show_help_page(const help_page& page, page_place place) {
    set_window(whole_screen);
    set_text_attr(help_page_attr);
    clear_window();
    goto_xy(1, 1);
    char line[help_line_width + 1];
    for (int i = 1; i <= help_page_lines; ++i) {
        if (i == 1)
            make_box_line(line, help_line_width, single_top_left, single_horizontal,
                          single_top_right, page.title, 7);
        else if (i == help_page_lines)
            make_box_line(line, help_line_width, single_bottom_left, single_horizontal,
                          single_bottom_right, nullptr, 0);
        else
            make_text_line(line, text_of_line(page, i));
        put_string(line);
        // The last line has no line end: on row 25 it would scroll the screen.
        if (i < help_page_lines) put_string("\r\n");
    }
    // Any key turns the page; an extended key comes as two characters and
    // so turns two. The last page's key ends the help, and is taken whole.
    if (place == last_page)
        take_any_key();
    else
        get_char();
}

}  // namespace

void help_pages() {
    for (int i = 0; i < command_summary_pages; ++i)
        show_help_page(command_summary[i], i == command_summary_pages - 1 ? last_page : more_pages_follow);
    close_help_page();
}

void setup_page() {
    show_help_page(setup_help, last_page);
    close_help_page();
}

void close_help_page() {
    set_window(whole_screen);
    set_text_background(shell_background);
    set_text_color(blanked_colour);
    clear_window();
    set_window(options_box);
    restore_rect(options_area, shell.pick_work_area);
    set_window(menu_inside);
}
