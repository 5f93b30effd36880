// Nothing in the console layer writes outside the screen's memory,
// whatever it is given: every byte of the machine outside the 4000 bytes
// of the screen, 2000 in the 40-column modes (and the BIOS data area, where the cursor lives) stays as
// it was.
#include <string.h>

#include "tests/console/console_fixture.h"

namespace {

// The run member is a plain function pointer, so the lambdas in the table can capture nothing and
// each case carries its own data. The name becomes part of a test name, so it must be unique and
// hold only letters, digits and underscores.
struct abuse_case {
    const char* name;
    void (*run)();
};

// Starts at 1 because callers pass the result through c_str(), where a zero byte would end the
// text. Three rounds of 255 give 765 characters, control codes among them.
std::string all_bytes() {
    std::string s;
    for (int i = 1; i < 256; ++i) s += (char)i;
    return s + s + s;
}

const abuse_case abuse_cases[] = {
    {"all_bytes_full_screen", [] { set_window(1, 1, 80, 25); goto_xy(80, 25); put_string(all_bytes().c_str()); }},
    {"all_bytes_corner_window", [] { set_window(80, 25, 80, 25); put_string(all_bytes().c_str()); }},
    {"all_bytes_print_text", [] { set_window(70, 20, 80, 25); print_text("%s%s%%%d", all_bytes().c_str(), "x"); }},
    {"cursor_left_off_screen", [] {
         // Rows and columns count from 0 here, and the cursor is moved through the BIOS, not
         // through goto_xy.
         bios_video_set_cursor(0, 200, 250);
         put_string("outside");
         put_char('!');
         print_text("%s", "more");
     }},
    {"cursor_left_just_below", [] {
         // Row 25 counted from 0 is the first row below a 25-row screen.
         bios_video_set_cursor(0, 25, 0);
         put_string(std::string(200, 'y').c_str());
     }},
    {"cursor_left_past_the_right_edge", [] {
         set_window(1, 1, 80, 1);
         bios_video_set_cursor(0, 0, 80);
         put_string("zz\n\n\nzz");
     }},
    {"bad_windows", [] {
         set_window(0, 0, 81, 26);
         set_window(-5, 1, 200, 25);
         set_window(80, 25, 1, 1);
         clear_window();
         put_string(std::string(3000, 'w').c_str());
     }},
    {"bad_gotos", [] {
         // 26 is a valid column but one row too many; 81 is too large for either.
         for (int v : {-100, -1, 0, 26, 81, 1000}) {
             goto_xy(v, 1);
             goto_xy(1, v);
             put_char('g');
         }
     }},
    {"bad_rectangles", [] {
         // Larger than the biggest rectangle asked for below: 0 to 81 by 0 to 26 is 82 * 27 * 2 =
         // 4428 bytes, so reading the source stays inside the array.
         static uint8_t source[100000];
         memset(source, 'r', sizeof source);
         restore_rect(0, 0, 81, 26, source);
         restore_rect(-10, -10, 5, 5, source);
         restore_rect(75, 20, 85, 30, source);
         restore_rect(1, 1, 80, 26, source);
         restore_rect(5, 5, 1, 1, source);
     }},
    {"full_rectangle", [] {
         static uint8_t buffer[4000];
         memset(buffer, 's', sizeof buffer);
         restore_rect(1, 1, 80, 25, buffer);
     }},
    {"clears", [] {
         set_window(1, 1, 80, 25);
         clear_window();
         clear_full_screen();
     }},
    {"standard_output", [] {
         // The last cell of an 80-column screen, so that output soon has to wrap and scroll.
         bios_video_set_cursor(0, 24, 79);
         write_stdout(all_bytes().c_str());
         write_stdout_line(std::string(300, 'o').c_str());
     }},
};

struct abuse_mode {
    uint8_t mode;
    uint32_t screen;
    uint32_t bytes;  // 25 rows of 80 or 40 cells
};

class screen_memory_only
    : public console_fixture,
      public ::testing::WithParamInterface<std::tuple<abuse_case, abuse_mode>> {};

TEST_P(screen_memory_only, canaries_stay) {
    const abuse_case& c = std::get<0>(GetParam());
    const abuse_mode& m = std::get<1>(GetParam());
    sim_set_video_mode(m.mode);
    console_start();
    // Canaries all around the screen: the rest of the video memory and
    // the memory below it.
    for (uint32_t a = 0xA0000; a < 0xC0000; ++a)
        if (a < m.screen || a >= m.screen + m.bytes) sim_memory()[a] = 0xCC;
    // Taken after the mode is set and the canaries are written, so that any difference comes from
    // the case alone.
    std::vector<uint8_t> before(sim_memory(), sim_memory() + 0x100000);
    c.run();
    for (uint32_t a = 0; a < 0x100000; ++a) {
        // The BIOS data area, 400h to 4FFh, changes legitimately as the cursor moves.
        if (a >= 0x400 && a < 0x500) continue;
        if (a >= m.screen && a < m.screen + m.bytes) continue;
        ASSERT_EQ(sim_memory()[a], before[a]) << std::hex << "at " << a;
    }
}

// Every case runs in every mode. In mode 1 the 80-column coordinates are themselves out of bounds,
// since its screen ends after 2000 bytes.
INSTANTIATE_TEST_SUITE_P(
    abuse, screen_memory_only,
    ::testing::Combine(::testing::ValuesIn(abuse_cases),
                       ::testing::Values(abuse_mode{3, 0xB8000, 4000}, abuse_mode{7, 0xB0000, 4000},
                                         abuse_mode{1, 0xB8000, 2000})),
    [](const ::testing::TestParamInfo<std::tuple<abuse_case, abuse_mode>>& i) {
        // Gives names such as bad_gotos_mode7.
        return std::string(std::get<0>(i.param).name) + "_mode" +
               std::to_string(std::get<1>(i.param).mode);
    });

}  // namespace
