// The messages of an outside program that cannot run, on rows 21-23 under
// the menus, with the any-key prompt on row 25.
#include "shell/outside_programs.h"

#include "console/console.h"
#include "platform/pc.h"
#include "shell/shell.h"

namespace {

enum { message_colour = failure_attr, line_width = 79 };  // as the not-saved messages

// Rows 20-25: the message and the prompt, put back once read. Their cells
// are kept on the heap, which holds nothing between commands, so that the
// memory KELVOR keeps while BIMODEM runs does not grow by them; without
// room they are blanked instead.
constexpr screen_rect message_rows = {1, 20, 80, 25};

struct line {
    char text[line_width + 1];
    int length;
};

void start(line* l) {
    l->length = 0;
    l->text[0] = 0;
}

void add(line* l, const char* text) {
    for (; text && *text && l->length < line_width; ++text) l->text[l->length++] = *text;
    l->text[l->length] = 0;
}

void show(const line* lines, int count) {
    uint8_t* rows_under = (uint8_t*)mem_alloc(rect_cells(message_rows) * 2);
    if (rows_under) save_rect(message_rows, rows_under);
    int attr = text_attr();
    set_window(whole_screen);
    set_text_attr(message_colour);
    for (int i = 0; i < count; ++i) {
        goto_xy(1, 21 + i);
        char shown[line_width + 1];
        for (int c = 0; c <= lines[i].length; ++c) shown[c] = lines[i].text[c];
        put_string(fit_to_length(shown, line_width));
    }
    set_text_attr(attr);
    any_key_prompt();
    set_text_attr(attr);
    if (rows_under) {
        restore_rect(message_rows, rows_under);
        mem_free(rows_under);
    } else {
        set_window(message_rows);
        clear_window();
        set_window(whole_screen);
    }
}

bool comspec_is_there(const char* comspec) {
    dos_find_data found;
    return dos_find_first(comspec, dos_attr_hidden | dos_attr_system, &found) == 0;
}

}  // namespace

void tell_and_wait(const char* text) {
    line lines[3];
    int count = 0;
    while (count < 3 && text && *text) {
        start(&lines[count]);
        for (; *text && *text != '\n'; ++text)
            if (lines[count].length < (int)sizeof lines[count].text - 1) {
                lines[count].text[lines[count].length++] = *text;
                lines[count].text[lines[count].length] = 0;
            }
        if (*text == '\n') ++text;
        ++count;
    }
    show(lines, count);
}

bool program_found(const char* name) {
    if (dos_find_program(name)) return true;
    // Where commands are not DOS files, the platform says what it looked for.
    if (const char* missing = dos_program_missing_text()) {
        tell_and_wait(missing);
        return false;
    }
    line lines[3];
    start(&lines[0]);
    add(&lines[0], name);
    add(&lines[0], " was not found. Looked for ");
    add(&lines[0], name);
    add(&lines[0], ".COM, ");
    add(&lines[0], name);
    add(&lines[0], ".EXE and ");
    add(&lines[0], name);
    add(&lines[0], ".BAT");
    const char* path = dos_getenv("PATH");
    start(&lines[1]);
    start(&lines[2]);
    if (path && *path) {
        add(&lines[1], "in the current directory and in each directory of PATH:");
        add(&lines[2], "PATH=");
        add(&lines[2], path);
    } else {
        add(&lines[1], "in the current directory; PATH is not set.");
    }
    show(lines, path && *path ? 3 : 2);
    return false;
}

namespace {

bool interpreter_started(int result) {
    if (result != -1) return true;
    const char* comspec = dos_getenv("COMSPEC");
    line lines[2];
    start(&lines[0]);
    add(&lines[0], "DOS could not start the command interpreter.");
    start(&lines[1]);
    if (!comspec || !*comspec) {
        add(&lines[1], "COMSPEC is not set.");
    } else if (!comspec_is_there(comspec)) {
        add(&lines[1], "COMSPEC names no file: COMSPEC=");
        add(&lines[1], comspec);
    } else {
        add(&lines[1], "Not enough memory to run COMSPEC=");
        add(&lines[1], comspec);
    }
    show(lines, 2);
    return false;
}

}  // namespace

bool run_outside(const char* command_line) {
    return interpreter_started(run_command(command_line));
}
