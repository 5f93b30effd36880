// The simulated VGA's text screens: the rows a ROM font gives on 400 and
// 350 scan lines with the BIOS data that follow, pages of those lengths,
// the CRT controller's display start, and the BIOS's output over them.
#include <string>

#include "tests/support/sim_fixture.h"

namespace {

using text_screen = sim_fixture;

// Reads a word of the BIOS data area, which starts at linear address 400h, low byte first: offset
// 4Ch joins the bytes at 44Ch and 44Dh.
uint16_t bda16(uint16_t offset) {
    return (uint16_t)(sim_memory()[0x400 + offset] | sim_memory()[0x401 + offset] << 8);
}

struct font_case {
    const char* name;
    int scan_lines;
    // Zero stands for no font call at all, so those cases check what the mode set alone leaves.
    uint8_t function;   // int 10h AX=11xxh
    int rows, height;
    uint16_t shape;
};

// The rows are the scan lines divided by the character height, rounded down: 400 / 14 gives 28 and
// 350 / 8 gives 43.
const font_case font_cases[] = {
    {"mode_3_on_400_lines", 400, 0, 25, 16, 0x0607},
    {"font_8x14_on_400_lines", 400, 0x11, 28, 14, 0x0B0C},
    {"font_8x8_on_400_lines", 400, 0x12, 50, 8, 0x0607},
    {"font_8x16_on_400_lines", 400, 0x14, 25, 16, 0x0D0E},
    {"mode_3_on_350_lines", 350, 0, 25, 14, 0x0607},
    {"font_8x8_on_350_lines", 350, 0x12, 43, 8, 0x0607},
};

class rom_fonts : public text_screen, public ::testing::WithParamInterface<font_case> {};

TEST_P(rom_fonts, set_the_rows_and_the_bios_data) {
    const font_case& c = GetParam();
    sim_video_select_scan_lines(c.scan_lines);
    sim_set_video_mode(3);
    // Written before the font call so that the check further down can tell whether the call
    // cleared the screen. Row 24 exists in every case, as the fewest rows are 25.
    sim_set_cell(24, 0, 'k', 0x1E);
    if (c.function) sim_video_load_rom_font(c.function);
    EXPECT_EQ(sim_rows(), c.rows);
    EXPECT_EQ(sim_memory()[0x484], c.rows - 1);
    EXPECT_EQ(sim_memory()[0x485], c.height);
    // A font call makes the page length its rows times 160 bytes plus 256, so 28 rows give 4736.
    // The mode set leaves 4096 instead, not the 4000 bytes that 25 rows fill.
    EXPECT_EQ(bda16(0x4C), c.function ? c.rows * 160 + 0x100 : 4096);
    EXPECT_EQ(bda16(0x60), c.shape);
    EXPECT_EQ(sim_char(24, 0), 'k') << "a font call keeps video memory";
    EXPECT_EQ(sim_video_mode(), 3);
}

INSTANTIATE_TEST_SUITE_P(fonts, rom_fonts, ::testing::ValuesIn(font_cases),
                         [](const ::testing::TestParamInfo<font_case>& info) { return info.param.name; });

TEST_F(text_screen, a_mode_set_brings_back_25_rows) {
    sim_video_load_rom_font(0x12);
    sim_set_video_mode(3);
    EXPECT_EQ(sim_rows(), 25);
    EXPECT_EQ(bda16(0x4C), 4096);
}

TEST_F(text_screen, the_bios_writes_and_scrolls_over_all_50_rows) {
    sim_video_load_rom_font(0x12);
    bios_video_set_cursor(0, 49, 0);
    bios_video_teletype('a');
    EXPECT_EQ(sim_char(49, 0), 'a');
    // The cursor is already on the last row, so the line feed moves the text up one row and the
    // cursor stays on row 49.
    bios_video_teletype('\n');
    EXPECT_EQ(sim_char(48, 0), 'a') << "a line feed on row 50 scrolls the 50 rows";
    int row, col;
    sim_cursor(&row, &col);
    EXPECT_EQ(row, 49);
    // A count of 0 blanks the whole window with attribute 1Fh. The bottom row, 60, lies past the
    // last one, 49, so the call has to stop at the screen's end; the two opposite corners show
    // that all of it was filled.
    bios_video_scroll_up(0, 0x1F, 0, 0, 60, 79);
    EXPECT_EQ(sim_attr(49, 79), 0x1F);
    EXPECT_EQ(sim_attr(0, 0), 0x1F);
}

TEST_F(text_screen, pages_are_as_long_as_the_bios_keeps_them) {
    sim_video_load_rom_font(0x12);
    bios_video_set_page(1);
    EXPECT_EQ(bda16(0x4E), 50 * 160 + 0x100);
    // The BIOS keeps the page's start in bytes, the CRT controller in character cells of two
    // bytes: 8256 becomes 4128.
    EXPECT_EQ(sim_display_start(), (50 * 160 + 0x100) / 2);
    sim_set_cell(0, 0, 'p', 0x07, 1);
    EXPECT_EQ(sim_memory()[0xB8000 + 50 * 160 + 0x100], 'p');
    EXPECT_EQ(sim_shown_char(0, 0), 'p');
}

// Registers 0Ch/0Dh through the index and data ports, as a program that
// scrolls its terminal in hardware writes them.
void write_crtc(uint8_t index, uint8_t value) {
    port_out(0x3D4, index);
    port_out(0x3D5, value);
}

TEST_F(text_screen, a_program_moves_the_display_start_without_the_bios) {
    write_crtc(0x0C, 0x09);
    write_crtc(0x0D, 0x60);
    // 0960h is 2400 cells, or 30 rows of 80, so the cell written at row 30 below shows up at the
    // top left.
    EXPECT_EQ(sim_display_start(), 0x0960);
    EXPECT_EQ(bda16(0x4E), 0) << "the BIOS is not told";
    sim_set_cell(30, 0, 's', 0x07);
    EXPECT_EQ(sim_shown_char(0, 0), 's');
    EXPECT_EQ(sim_shown_row_text(0)[0], 's');
}

struct adapter_case {
    const char* name;
    sim_adapter adapter;
    uint8_t index_read, start_high_read;
};

const adapter_case adapter_cases[] = {
    {"vga_reads_back", sim_vga, 0x0C, 0x12},
    {"ega_is_write_only", sim_ega, 0xFF, 0xFF},
};

class crtc_reads : public text_screen, public ::testing::WithParamInterface<adapter_case> {};

TEST_P(crtc_reads, of_the_index_and_the_start_address) {
    sim_set_video_adapter(GetParam().adapter);
    // Only the high byte of the start address is written; the low byte is still 0, hence 1200h at
    // the end.
    write_crtc(0x0C, 0x12);
    port_out(0x3D4, 0x0C);
    EXPECT_EQ(port_in(0x3D4), GetParam().index_read);
    EXPECT_EQ(port_in(0x3D5), GetParam().start_high_read);
    EXPECT_EQ(sim_display_start(), 0x1200) << "written either way";
}

INSTANTIATE_TEST_SUITE_P(adapters, crtc_reads, ::testing::ValuesIn(adapter_cases),
                         [](const ::testing::TestParamInfo<adapter_case>& info) { return info.param.name; });

}  // namespace
