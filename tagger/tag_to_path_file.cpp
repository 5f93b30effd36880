// One tag record into one download entry, the confirmation on the tagged
// row (or, when the row names no file or the entry did not land, a mark
// that says so), and the tag file ready for the next tag.
#include "console/console.h"
#include "picking_files/path_entry.h"
#include "picking_files/path_file.h"
#include "picking_files/tag_entry.h"
#include "picking_files/work_files.h"
#include "platform/pc.h"
#include "tagger/orblax.h"
#include "tagger/tagger_colours.h"

namespace {

enum {
    failure_mark_attr = failure_attr,
    bell = 7,
};

// As wide as a confirmation (the name's field, two blanks, the arrow), so
// that each covers what the row showed there just the same.
const char not_saved_mark[] = "NOT SAVED!    <<=!=";
const char no_name_mark[] = "NO NAME!      <<=!=";
static_assert(sizeof not_saved_mark - 1 == download_name_width + 7, "the mark covers the confirmation's columns");
// A name that BIMODEM.PTH holds already is not appended again: BIMODEM
// would fetch the file twice.
const char picked_already_mark[] = "PICKED ALREADY!    ";
static_assert(sizeof no_name_mark == sizeof not_saved_mark, "both marks cover the same columns");
static_assert(sizeof picked_already_mark == sizeof not_saved_mark, "both marks cover the same columns");

void print_failure_mark(const char* mark) {
    int attr = text_attr();
    set_text_attr(failure_mark_attr);
    put_string(mark);
    set_text_attr(attr);
    set_text_color(confirmation_colour);
    put_string("\r\n");
    bios_video_teletype(bell);
}

}  // namespace

void tag_to_path_file() {
    char name[download_name_width + 1];
    // A row with nothing but blanks (or characters no name holds) in its
    // first columns names no file: BIMODEM would be asked for one that
    // cannot exist.
    bool read = name_from_tag(name, download_name_width);
    save_outcome result = read && name[0] != 0 ? append_download_entry(name) : not_saved_name_unread;
    if (read && name[0] == 0) {
        print_failure_mark(no_name_mark);
    } else if (result == saved) {
        set_text_color(confirmation_colour);
        print_text("%s  <<===\r\n", fit_to_length(name, download_name_width));
    } else {
        print_failure_mark(result == not_saved_picked_already ? picked_already_mark : not_saved_mark);
    }

    int emptied = create_tag_file();
    if (emptied >= 0) dos_close(emptied);
    orblax.tag_stream = create_tag_file();
}
