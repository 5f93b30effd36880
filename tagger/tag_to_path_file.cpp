// One tag record into one download entry, the confirmation on the tagged
// row, and the tag file ready for the next tag.
#include "console/console.h"
#include "picking/path_file.h"
#include "picking/work_files.h"
#include "platform/pc.h"
#include "platform/text_file.h"
#include "tagger/orblax.h"

void tag_to_path_file() {
    filter_tag_file_keeping_blanks();

    char name[13];
    name[0] = 0;
    text_file* names = file_open(NAME_FILE_NAME, "r");
    if (names && file_read_line(name, sizeof name, names) < 0) name[0] = 0;
    append_download_entry(name);
    if (names) file_close(names);

    char shown[13];
    int i = 0;
    for (; name[i]; ++i) shown[i] = name[i];
    shown[i] = 0;
    fit_to_length(shown, 12);
    set_text_color(12);
    print_text("%s  <<===\r\n", shown);

    int emptied = create_tag_file();
    if (emptied >= 0) dos_close(emptied);
    tag_stream = create_tag_file();
}
