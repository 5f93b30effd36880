// The BIOS data area at segment 0040h: the fields the programs and the
// simulated PC's BIOS use, by their offsets in that segment, and the
// program side's way to them through the far-memory calls of platform/pc.h.
// The simulated PC's BIOS keeps the same fields through its own memory
// access (platform/sim/machine.h); real-mode code that reads a field inline
// (the tick count, which must come in one instruction) uses the offsets with
// its own far access.
#pragma once
#include <stdint.h>

#include "platform/pc.h"

enum : uint16_t { bios_data_segment = 0x0040 };

enum bios_data_field : uint16_t {
    bda_equipment = 0x10,         // word; bits 4-5 the display adapter at start-up
    bda_shift_flags = 0x17,       // Right Shift bit 0, Left Shift 1, Ctrl 2, Alt 3
    bda_shift_flags2 = 0x18,      // the keys held down
    bda_key_head = 0x1A,          // word: offset of the next key in the ring
    bda_key_tail = 0x1C,          // word: offset of the next free slot
    bda_key_ring = 0x1E,          // 16 words of keys up to bda_key_ring_end
    bda_key_ring_end = 0x3E,
    bda_video_mode = 0x49,
    bda_columns = 0x4A,           // word
    bda_page_size = 0x4C,         // word, bytes
    bda_page_start = 0x4E,        // word: offset of the visible page in video memory
    bda_cursor_pos = 0x50,        // 8 words, one a page: column low, row high
    bda_cursor_shape = 0x60,      // word: end line low, start line high
    bda_active_page = 0x62,
    bda_crtc_port = 0x63,         // word: 3D4h colour, 3B4h monochrome
    bda_mode_control = 0x65,      // the last value of the mode-control register
    bda_palette = 0x66,
    bda_ticks = 0x6C,             // dword: timer ticks since midnight
    bda_midnight = 0x70,          // set when the tick count passes midnight
    bda_break_flag = 0x71,
    bda_key_buffer_start = 0x80,  // word: where the key ring starts
    bda_key_buffer_end = 0x82,    // word: where it ends
    bda_rows_minus_one = 0x84,
    bda_char_height = 0x85,       // word, scan lines
    bda_video_control = 0x87,     // bit 7: the last mode set kept video memory
};

// The cursor word of a video page (0-7).
constexpr uint16_t bda_cursor_of_page(int page) {
    return (uint16_t)(bda_cursor_pos + 2 * (page & 7));
}

// The tick counter goes back to 0 after this many ticks.
enum : uint32_t { bios_ticks_per_day = 0x1800B0 };

// Just past the data area, 0050:0000 holds the print-screen status: 1
// while a print screen is under way.
enum : uint16_t { print_screen_status_segment = 0x0050 };

inline uint8_t bda_read8(uint16_t field) {
    return far_read8(bios_data_segment, field);
}

inline uint16_t bda_read16(uint16_t field) {
    return far_read16(bios_data_segment, field);
}

inline void bda_write8(uint16_t field, uint8_t value) {
    far_write8(bios_data_segment, field, value);
}

inline void bda_write16(uint16_t field, uint16_t value) {
    far_write16(bios_data_segment, field, value);
}
