// One tag record into one download entry, the confirmation on the tagged
// row (or, when the entry did not land, a mark that says so), and the tag
// file ready for the next tag.
#include "console/console.h"
#include "picking/path_file.h"
#include "picking/work_files.h"
#include "platform/pc.h"
#include "tagger/orblax.h"

namespace {

enum {
    confirmation_colour = 12,   // light red on the pop-up's black
    not_saved_mark_attr = 0x4F, // white on red
    bell = 7,
};

// As wide as a confirmation (a 12-character name, two blanks, the arrow),
// so that it covers what the row showed there just the same.
const char not_saved_mark[] = "NOT SAVED!    <<=!=";
static_assert(sizeof not_saved_mark - 1 == 19, "the mark covers the confirmation's columns");

}  // namespace

void tag_to_path_file() {
    filter_tag_file_keeping_blanks();

    char name[13];
    bool saved_whole =
        read_filtered_name(name, 12) && append_download_entry(name) == saved;

    if (saved_whole) {
        char shown[13];
        int i = 0;
        for (; name[i]; ++i) shown[i] = name[i];
        shown[i] = 0;
        fit_to_length(shown, 12);
        set_text_color(confirmation_colour);
        print_text("%s  <<===\r\n", shown);
    } else {
        int attr = text_attr();
        set_text_attr(not_saved_mark_attr);
        put_string(not_saved_mark);
        set_text_attr(attr);
        set_text_color(confirmation_colour);
        put_string("\r\n");
        bios_video_teletype(bell);
    }

    int emptied = create_tag_file();
    if (emptied >= 0) dos_close(emptied);
    tag_stream = create_tag_file();
}
