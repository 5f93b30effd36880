// Where the screen the user sees lies: its rows and columns from the BIOS,
// the display page and its offset, and the display start that the CRT
// controller really uses, which a program that scrolls its terminal in
// hardware moves without telling the BIOS.
#include "console/console.h"
#include "platform/bios_data.h"
#include "platform/pc.h"
#include "tagger/orblax.h"

namespace {

enum : uint8_t { crtc_start_high = 0x0C, crtc_start_low = 0x0D };
// The text buffer at B800 (B000 in mode 7) is 32 KB long; the display
// start and the cells shown must lie inside it.
enum : uint32_t { text_buffer_bytes = 0x8000 };
// A BIOS cursor row is one byte.
enum { highest_cursor_row = 255 };

// On a VGA the CRT controller's index and data registers read back; on an
// EGA and the adapters before it they are write-only, and a read gives
// whatever the bus holds. An index that reads back as written, twice,
// tells them apart. The index the interrupted program left is put back:
// it may be between choosing a register and writing it.
bool crtc_register(uint16_t port, uint8_t index, uint8_t* value) {
    port_out(port, index);
    if (port_in(port) != index) return false;
    *value = port_in((uint16_t)(port + 1));
    return true;
}

bool crtc_start_bytes(uint16_t* start) {
    uint16_t port = bda_read16(bda_crtc_port);
    if (port != 0x3D4 && port != 0x3B4) return false;
    uint8_t left_index = port_in(port);
    uint8_t high, low;
    bool readable = crtc_register(port, crtc_start_high, &high) &&
                    crtc_register(port, crtc_start_low, &low);
    if (!readable) return false;
    port_out(port, left_index);
    // In the text modes the controller counts the start in cells of two bytes.
    *start = (uint16_t)((high << 8 | low) * 2);
    return true;
}

}  // namespace

bool find_shown_screen(shown_screen* shown) {
    int rows = bda_read8(bda_rows_minus_one) + 1;
    if (rows == 1) rows = 25;  // a BIOS before the EGA's keeps no row count
    int columns = bda_read16(bda_columns);
    uint16_t page_start = bda_read16(bda_page_start);
    uint16_t start = page_start;
    uint16_t crtc_start;
    if (crtc_start_bytes(&crtc_start) && crtc_start != page_start) start = crtc_start;

    if (rows < 2 || rows > most_screen_rows || columns != 80) return false;
    // The BIOS puts the cursor at its page's start plus whole rows; the rows
    // shown must lie whole rows after that start for the row cursor to
    // stand in column 1 of a shown row.
    uint16_t row_bytes = (uint16_t)(columns * 2);
    if (start < page_start || (start - page_start) % row_bytes != 0) return false;
    int row_shift = (start - page_start) / row_bytes;
    if (row_shift + rows - 1 > highest_cursor_row) return false;
    if ((uint32_t)start + (uint32_t)rows * row_bytes > text_buffer_bytes) return false;

    shown->rows = rows;
    shown->start = start;
    shown->page = bda_read8(bda_active_page);
    shown->row_shift = (uint8_t)row_shift;
    return true;
}
