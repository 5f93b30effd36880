// The help bar row's message of a change that did not land.
#include "picking/save_message.h"

#include "console/console.h"

const char pick_subject[] = "Pick";
const char file_list_subject[] = "File list";
const char empty_path_file_subject[] = "D (empty BIMODEM.PTH)";

namespace {

enum { message_width = 79 };  // the last row of the full screen must not scroll

// Each outcome's text, in the outcomes' order (saved has none).
const char* const cause_texts[] = {
    "",
    "the drive is full",                                         // not_saved_drive_full
    "BIMODEM.PTH is read-only or not a file",                    // not_saved_path_file_locked
    "BIMODEM.PTH is damaged (not whole entries); D empties it",  // not_saved_path_file_damaged
    "BIMODEM.PTH cannot be read",                                // not_saved_path_file_unreadable
    "BIMODEM.PTH cannot be created here",                        // not_saved_path_file_uncreatable
    "the tag or name file could not be written",                 // not_saved_name_unread
    "KELVOR.DIR cannot be created here",                         // not_saved_listing_unwritten
    "it is picked already",                                      // not_saved_picked_already
    "KELVOR.NEW cannot be created here",                         // not_saved_copy_uncreatable
    "KELVOR.NEW could not take BIMODEM.PTH's place",             // not_saved_files_unrenamed
};
static_assert(not_saved_drive_full == 1 && not_saved_path_file_locked == 2 && not_saved_path_file_damaged == 3 &&
                  not_saved_path_file_unreadable == 4 && not_saved_path_file_uncreatable == 5 &&
                  not_saved_name_unread == 6 && not_saved_listing_unwritten == 7 && not_saved_picked_already == 8 &&
                  not_saved_copy_uncreatable == 9 && not_saved_files_unrenamed == 10 &&
                  sizeof cause_texts / sizeof *cause_texts == not_saved_files_unrenamed + 1,
              "a text for each outcome, in their order");

bool showing;

// Adds text at the message's end (at most message_width characters).
char* append(char* at, char* message, const char* text) {
    while (*text && at < message + message_width) *at++ = *text++;
    *at = 0;
    return at;
}

// "<first><second><the cause's text>" over the last row.
void show_failure(const char* first, const char* second, save_outcome why) {
    char message[message_width + 1];
    char* at = append(message, message, first);
    at = append(at, message, second);
    append(at, message, cause_texts[why]);
    show_on_last_row(message, not_saved_colour);
}

}  // namespace

void draw_not_saved(const char* subject, save_outcome why) {
    show_failure(subject, " not saved: ", why);
}

void draw_row_message(const char* text) {
    show_on_last_row(text, not_saved_colour);
}

void draw_failure(const char* head, save_outcome why) {
    show_failure(head, "", why);
}

void show_on_last_row(const char* text, int attr) {
    int kept = text_attr();
    set_window(whole_screen);
    set_text_attr(attr);
    goto_xy(1, screen_rows());  // the help bar's row
    for (int n = 0; n < message_width; ++n) put_char(*text ? *text++ : ' ');
    set_text_attr(kept);
    showing = true;
}

void draw_device_message(const char* name) {
    show_failure(name, " is a device, not a file", saved);  // saved: no cause after it
}

bool not_saved_showing() {
    return showing;
}

// Clears the flag without drawing: the text stays on the row until something is drawn over it.
void take_down_not_saved() {
    showing = false;
}
