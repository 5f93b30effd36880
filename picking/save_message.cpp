// The help bar row's message of a change that did not land.
#include "picking/save_message.h"

#include "console/console.h"

const char pick_subject[] = "Pick";
const char file_list_subject[] = "File list";
const char empty_path_file_subject[] = "D (empty BIMODEM.PTH)";

namespace {

enum { message_width = 79 };  // the last row of the full screen must not scroll

struct cause_text {
    save_outcome why;
    const char* text;
};

const cause_text cause_texts[] = {
    {not_saved_drive_full, "the drive is full"},
    {not_saved_path_file_locked, "BIMODEM.PTH is read-only or not a file"},
    {not_saved_path_file_damaged, "BIMODEM.PTH is damaged (not whole entries); D empties it"},
    {not_saved_path_file_unreadable, "BIMODEM.PTH cannot be read"},
    {not_saved_path_file_uncreatable, "BIMODEM.PTH cannot be created here"},
    {not_saved_name_unread, "the tag or name file could not be written"},
    {not_saved_listing_unwritten, "KELVOR.DIR cannot be created here"},
};

bool showing;

void append(char* out, int* at, const char* text) {
    for (; *text && *at < message_width; ++text) out[(*at)++] = *text;
    out[*at] = 0;
}

}  // namespace

void draw_not_saved(const char* subject, save_outcome why) {
    char message[message_width + 1];
    int at = 0;
    append(message, &at, subject);
    append(message, &at, " not saved: ");
    for (const cause_text& c : cause_texts)
        if (c.why == why) append(message, &at, c.text);
    draw_row_message(message);
}

void draw_row_message(const char* text) {
    char message[message_width + 1];
    int at = 0;
    append(message, &at, text);
    fit_to_length(message, message_width);

    int attr = text_attr();
    set_window(whole_screen);
    set_text_attr(not_saved_colour);
    goto_xy(1, screen_rows());  // the help bar's row
    put_string(message);
    set_text_attr(attr);
    showing = true;
}

void draw_device_message(const char* name) {
    char message[message_width + 1];
    int at = 0;
    append(message, &at, name);
    append(message, &at, " is a device, not a file");
    draw_row_message(message);
}

bool not_saved_showing() {
    return showing;
}

void take_down_not_saved() {
    showing = false;
}
