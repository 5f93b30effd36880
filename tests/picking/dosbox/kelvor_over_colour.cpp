// Paints the whole screen light grey on blue with the cursor in the top
// left corner, so that KELVOR takes that colour as its start-up attribute,
// then runs KELVOR with the command line given.
#include "tests/picking/dosbox/kelvor_over_colour.h"

#include "platform/pc.h"
#include "shell/shell.h"

int kelvor_over_colour(int argc, char** argv) {
    enum : uint8_t { light_grey_on_blue = 0x17 };
    bios_video_scroll_up(0, light_grey_on_blue, 0, 0, 24, 79);
    bios_video_set_cursor(0, 0, 0);
    return kelvor_main(argc, argv);
}
