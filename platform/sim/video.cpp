// BIOS video (interrupt 10h) over video memory at B800 (B000 in mode 7),
// with the BIOS data area at 0040:0049.. as the BIOS keeps it.
//
// Text modes 0-3 and 7 have 8 pages of 25 rows (40 columns: 2048 bytes a
// page, 80 columns: 4096) after a mode set; a ROM font loaded with int 10h
// AH=11h gives 28, 43 or 50 rows and longer pages, as a VGA BIOS does. The
// CRT controller's start address (registers 0Ch/0Dh) is where the display
// starts; the BIOS sets it with the page. Modes 4 and 13h are graphics
// modes, there for programs that must refuse or leave them; their pixels
// are not modelled beyond being cleared by a mode set.
#include "platform/sim/video.h"

#include <string.h>

#include "platform/sim/machine.h"
#include "platform/sim/speaker.h"
#include "platform/sim/time_of_day.h"
#include "platform/sim/virtual_time.h"

namespace sim {

namespace {

struct mode_info {
    uint8_t mode;
    uint8_t columns;
    bool text;
    uint32_t base;
};

const mode_info modes[] = {
    {0x00, 40, true, 0xB8000},  {0x01, 40, true, 0xB8000}, {0x02, 80, true, 0xB8000},
    {0x03, 80, true, 0xB8000},  {0x07, 80, true, 0xB0000}, {0x04, 40, false, 0xB8000},
    {0x13, 40, false, 0xA0000},
};

const mode_info* find_mode(uint8_t mode) {
    for (const mode_info& m : modes)
        if (m.mode == mode) return &m;
    return nullptr;
}

const mode_info* current() {
    const mode_info* m = find_mode(bda_rd8(bda_video_mode));
    return m ? m : &modes[3];
}

// The CRT controller: its index register and registers 00h-18h, of which
// the start address (0Ch high, 0Dh low, in cells) is the one modelled.
enum : uint8_t { crtc_start_high = 0x0C, crtc_start_low = 0x0D, crtc_registers = 0x19 };
struct crtc_state {
    uint8_t index;
    uint8_t reg[crtc_registers];
};
crtc_state crtc;
sim_adapter adapter = sim_vga;
int next_scan_lines = 400;  // for the next text mode set (int 10h AH=12h BL=30h)
int mode_scan_lines = 400;  // those of the mode now set

void set_display_start(uint16_t cells) {
    crtc.reg[crtc_start_high] = (uint8_t)(cells >> 8);
    crtc.reg[crtc_start_low] = (uint8_t)cells;
}

uint16_t display_start() {
    return (uint16_t)(crtc.reg[crtc_start_high] << 8 | crtc.reg[crtc_start_low]);
}

// DOSBox 0.74's teletype blanks the line that a scroll brings in with
// attribute 07h in text modes; the DOSBox comparison runs rely on the same.
const uint8_t teletype_scroll_attr = 0x07;

uint16_t cursor_word(int page) { return bda_rd16(bda_cursor_of_page(page)); }

void put_cursor(int page, int row, int col) {
    bda_wr16(bda_cursor_of_page(page), (uint16_t)(row << 8 | col));
}

void scroll(bool up, int lines, uint8_t attr, int top, int left, int bottom, int right, int page) {
    const mode_info* m = current();
    if (!m->text) return;
    if (bottom >= rows()) bottom = rows() - 1;
    if (right >= m->columns) right = m->columns - 1;
    if (top > bottom || left > right) return;
    int height = bottom - top + 1;
    if (lines == 0 || lines > height) lines = height;
    for (int i = 0; i < height; ++i) {
        int dest = up ? top + i : bottom - i;
        int src = up ? dest + lines : dest - lines;
        bool blank = up ? src > bottom : src < top;
        for (int c = left; c <= right; ++c) {
            uint16_t cell = blank ? (uint16_t)(attr << 8 | ' ') : rd16(cell_address(page, src, c));
            wr16(cell_address(page, dest, c), cell);
        }
    }
}

}  // namespace

bool text_mode(uint8_t mode) {
    const mode_info* m = find_mode(mode & 0x7F);
    return m && m->text;
}

uint32_t video_base() { return current()->base; }
int columns() { return current()->columns; }
int rows() { return bda_rd8(bda_rows_minus_one) + 1; }
// A page as long as the BIOS keeps it (0040:004C); 2 or 4 KB after a mode set.
uint32_t page_bytes() {
    uint16_t kept = bda_rd16(bda_page_size);
    if (current()->text && kept != 0) return kept;
    return current()->columns == 40 ? 0x800 : 0x1000;
}

// The CRT controller's index and data ports, at 3D4h/3D5h and at 3B4h/3B5h
// (mode 7's) alike.
enum : uint16_t { crtc_colour_index = 0x3D4, crtc_mono_index = 0x3B4 };

static uint8_t crtc_read(uint16_t port) {
    // Write-only on an EGA: the bus floats.
    if (adapter == sim_ega) return 0xFF;
    if ((port & 1) == 0) return crtc.index;
    return crtc.index < crtc_registers ? crtc.reg[crtc.index] : 0xFF;
}

static void crtc_write(uint16_t port, uint8_t value) {
    if ((port & 1) == 0)
        crtc.index = value;
    else if (crtc.index < crtc_registers)
        crtc.reg[crtc.index] = value;
}

uint32_t cell_address(int page, int row, int col) {
    return video_base() + (uint32_t)(page & 7) * page_bytes() + (uint32_t)(row * columns() + col) * 2;
}

static void set_mode(uint8_t requested) {
    uint8_t mode = requested & 0x7F;
    const mode_info* m = find_mode(mode);
    if (!m) return;  // a mode this adapter does not have: nothing happens
    bda_wr8(bda_video_mode, mode);
    bda_wr16(bda_columns, m->columns);
    bda_wr16(bda_page_size, m->text ? (uint16_t)(m->columns == 40 ? 0x800 : 0x1000) : 0x4000);
    bda_wr16(bda_page_start, 0);
    for (int p = 0; p < 8; ++p) put_cursor(p, 0, 0);
    bda_wr16(bda_cursor_shape, mode == 7 ? 0x0B0C : 0x0607);
    bda_wr8(bda_active_page, 0);
    bda_wr16(bda_crtc_port, mode == 7 ? 0x3B4 : 0x3D4);
    bda_wr8(bda_mode_control, mode == 7 ? 0x29 : 0x29);
    // 25 rows whatever the scan lines: the BIOS picks the font to fit them.
    mode_scan_lines = mode == 7 ? 350 : next_scan_lines;
    bda_wr8(bda_rows_minus_one, 24);
    bda_wr8(bda_char_height, (uint8_t)(mode_scan_lines / 25));
    set_display_start(0);
    bda_wr8(bda_video_control, (uint8_t)((bda_rd8(bda_video_control) & 0x7F) | (requested & 0x80)));
    // Equipment word bits 4-5: the initial video mode (11b monochrome, 10b 80x25 colour).
    uint16_t equip = bda_rd16(bda_equipment) & ~0x30;
    bda_wr16(bda_equipment, (uint16_t)(equip | (mode == 7 ? 0x30 : 0x20)));
    if (requested & 0x80) return;  // bit 7: keep the video memory
    if (m->text) {
        uint32_t bytes = mode == 7 ? 0x1000 : 0x8000;
        for (uint32_t a = 0; a < bytes; a += 2) wr16(m->base + a, 0x0720);
    } else {
        memset(memory + m->base, 0, 0x10000);
    }
}

void reset_video() {
    crtc = {};
    adapter = sim_vga;
    next_scan_lines = 400;
    sim_attach_ports(crtc_mono_index, crtc_mono_index + 1, {crtc_read, crtc_write});
    sim_attach_ports(crtc_colour_index, crtc_colour_index + 1, {crtc_read, crtc_write});
    bda_wr8(bda_video_mode, 3);
    set_mode(3);
}

void teletype(uint8_t ch) {
    int page = bda_rd8(bda_active_page);
    const mode_info* m = current();
    uint16_t pos = cursor_word(page);
    int row = pos >> 8, col = pos & 0xFF;
    switch (ch) {
    case 7:
        beep();
        return;
    case 8:
        if (col > 0) --col;
        break;
    case '\r':
        col = 0;
        break;
    case '\n':
        ++row;
        break;
    case '\t':
        do teletype(' ');
        while ((cursor_word(page) & 0xFF) % 8);
        return;
    default:
        if (m->text && row < rows() && col < m->columns) wr8(cell_address(page, row, col), ch);
        ++col;
        break;
    }
    if (col >= m->columns) {
        col = 0;
        ++row;
    }
    if (row >= rows()) {
        scroll(true, 1, m->text ? teletype_scroll_attr : 0, 0, 0, rows() - 1, m->columns - 1, page);
        row = rows() - 1;
    }
    put_cursor(page, row, col);
}

}  // namespace sim

using namespace sim;

uint8_t bios_video_get_mode(uint8_t* cols, uint8_t* page) {
    program_call();
    *cols = (uint8_t)bda_rd16(bda_columns);
    *page = bda_rd8(bda_active_page);
    return (uint8_t)(bda_rd8(bda_video_mode) | (bda_rd8(bda_video_control) & 0x80));
}

void bios_video_set_mode(uint8_t mode) {
    program_call();
    set_mode(mode);
}

void bios_video_set_page(uint8_t page) {
    program_call();
    if (page > 7 || !current()->text) return;
    bda_wr8(bda_active_page, page);
    bda_wr16(bda_page_start, (uint16_t)(page * page_bytes()));
    set_display_start((uint16_t)(page * page_bytes() / 2));
}

void bios_video_set_cursor(uint8_t page, uint8_t row, uint8_t col) {
    program_call();
    if (page > 7) return;
    put_cursor(page, row, col);
}

void bios_video_get_cursor(uint8_t page, uint8_t* row, uint8_t* col, uint16_t* shape) {
    program_call();
    uint16_t pos = cursor_word(page);
    *row = (uint8_t)(pos >> 8);
    *col = (uint8_t)pos;
    *shape = bda_rd16(bda_cursor_shape);
}

void bios_video_set_cursor_shape(uint16_t shape) {
    program_call();
    bda_wr16(bda_cursor_shape, shape);
}

void bios_video_scroll_up(uint8_t lines, uint8_t attr, uint8_t top, uint8_t left, uint8_t bottom,
                          uint8_t right) {
    program_call();
    scroll(true, lines, attr, top, left, bottom, right, bda_rd8(bda_active_page));
}

void bios_video_scroll_down(uint8_t lines, uint8_t attr, uint8_t top, uint8_t left,
                            uint8_t bottom, uint8_t right) {
    program_call();
    scroll(false, lines, attr, top, left, bottom, right, bda_rd8(bda_active_page));
}

uint16_t bios_video_read_cell(uint8_t page) {
    program_call();
    if (page > 7 || !current()->text) return 0;
    uint16_t pos = cursor_word(page);
    int row = pos >> 8, col = pos & 0xFF;
    if (row >= rows() || col >= columns()) return 0;
    return rd16(cell_address(page, row, col));
}

void bios_video_write_cell(uint8_t page, uint8_t ch, uint8_t attr, uint16_t count) {
    program_call();
    if (page > 7 || !current()->text) return;
    uint16_t pos = cursor_word(page);
    // The cells follow each other in memory, row after row, up to the end
    // of the page; the cursor does not move.
    int cell = (pos >> 8) * columns() + (pos & 0xFF);
    for (int i = 0; i < count && cell < rows() * columns(); ++i, ++cell)
        wr16(cell_address(page, 0, 0) + (uint32_t)cell * 2, (uint16_t)(attr << 8 | ch));
}

void bios_video_teletype(uint8_t ch) {
    program_call();
    teletype(ch);
}

uint8_t far_read8(uint16_t segment, uint16_t offset) {
    program_call();
    uint32_t a = ((uint32_t)segment << 4) + offset;
    if (a >= bda + bda_ticks && a < bda + bda_ticks + 4) real_time_pause_if_polling();
    return rd8(a);
}

uint16_t far_read16(uint16_t segment, uint16_t offset) {
    program_call();
    uint32_t a = ((uint32_t)segment << 4) + offset;
    if (a >= bda + bda_ticks && a < bda + bda_ticks + 4) real_time_pause_if_polling();
    return (uint16_t)(rd8(a) | rd8(((uint32_t)segment << 4) + (uint16_t)(offset + 1)) << 8);
}

void far_write8(uint16_t segment, uint16_t offset, uint8_t value) {
    program_call();
    wr8(((uint32_t)segment << 4) + offset, value);
}

void far_write16(uint16_t segment, uint16_t offset, uint16_t value) {
    program_call();
    wr8(((uint32_t)segment << 4) + offset, (uint8_t)value);
    wr8(((uint32_t)segment << 4) + (uint16_t)(offset + 1), (uint8_t)(value >> 8));
}

void far_write_block(uint16_t segment, uint16_t offset, const void* data, uint16_t n) {
    program_call();
    const uint8_t* from = (const uint8_t*)data;
    for (uint16_t i = 0; i < n; ++i) wr8(((uint32_t)segment << 4) + (uint16_t)(offset + i), from[i]);
}

void far_read_block(uint16_t segment, uint16_t offset, void* data, uint16_t n) {
    program_call();
    uint8_t* to = (uint8_t*)data;
    for (uint16_t i = 0; i < n; ++i) to[i] = rd8(((uint32_t)segment << 4) + (uint16_t)(offset + i));
}

// ---- Control side ----------------------------------------------------------

uint8_t sim_char(int row, int col, int page) { return rd8(cell_address(page, row, col)); }
uint8_t sim_attr(int row, int col, int page) { return rd8(cell_address(page, row, col) + 1); }

void sim_set_cell(int row, int col, uint8_t ch, uint8_t attr, int page) {
    wr16(cell_address(page, row, col), (uint16_t)(attr << 8 | ch));
}

std::string sim_row_text(int row, int page) {
    std::string s;
    for (int c = 0; c < columns(); ++c) s += (char)sim_char(row, c, page);
    return s;
}

void sim_cursor(int* row, int* col, int page) {
    uint16_t pos = cursor_word(page);
    *row = pos >> 8;
    *col = pos & 0xFF;
}

uint8_t sim_video_mode() { return bda_rd8(bda_video_mode); }
uint8_t sim_active_page() { return bda_rd8(bda_active_page); }
void sim_set_video_mode(uint8_t mode) { set_mode(mode); }

void sim_video_load_rom_font(uint8_t function) {
    int height = function == 0x11 ? 14 : function == 0x12 ? 8 : function == 0x14 ? 16 : 0;
    if (height == 0 || !current()->text) return;
    int shown_rows = mode_scan_lines / height;
    bda_wr8(bda_rows_minus_one, (uint8_t)(shown_rows - 1));
    bda_wr8(bda_char_height, (uint8_t)height);
    bda_wr16(bda_page_size, (uint16_t)(shown_rows * columns() * 2 + 0x100));
    // The cursor on the font's last two lines but one for the taller fonts.
    int line = height >= 14 ? height - 1 : height;
    bda_wr16(bda_cursor_shape, (uint16_t)((line - 2) << 8 | (line - 1)));
}

void sim_video_select_scan_lines(int lines) {
    if (lines == 200 || lines == 350 || lines == 400) next_scan_lines = lines;
}

void sim_set_video_adapter(sim_adapter kind) { adapter = kind; }
uint16_t sim_display_start() { return display_start(); }
int sim_rows() { return rows(); }

static uint32_t shown_address(int row, int col) {
    return video_base() + ((uint32_t)display_start() + (uint32_t)(row * columns() + col)) * 2;
}

uint8_t sim_shown_char(int row, int col) { return rd8(shown_address(row, col)); }
uint8_t sim_shown_attr(int row, int col) { return rd8(shown_address(row, col) + 1); }

std::string sim_shown_row_text(int row) {
    std::string s;
    for (int c = 0; c < columns(); ++c) s += (char)sim_shown_char(row, c);
    return s;
}
