// libvterm over the PC's text page.
#include "host/pc_terminal.h"

#include <stdio.h>
#include <vterm.h>

#include "host/cp437.h"
#include "host/emulator_cell.h"
#include "host/key_decoder.h"
#include "platform/sim/sim_pc.h"

namespace {

const int screen_rows = 25, screen_columns = 80;

// 0040:004A, the text mode's columns; 0040:0050, the cursor positions of the eight pages (column, row); 0040:0060,
// the cursor shape (end line, start line: bit 5 of the start line hides it).
const uint32_t bda_columns = 0x44A, bda_cursor_positions = 0x450, bda_cursor_shape = 0x460;

VTerm* terminal;
int page;
// The PC page and cursor as they were when the program switched to the
// alternate screen (xterm's 1049 mode: a full-screen program), put back
// when it switches back, as a terminal keeps its normal screen meanwhile.
uint8_t saved_cells[screen_rows][screen_columns][2];
bool alternate_screen;
uint16_t cursor_shape_at_start;
void (*send_bytes)(const char*, size_t);
void (*ring_bell)();
void (*follow_mouse)(pc_terminal_mouse);
// What the program asked for last: libvterm (0.1.4) goes on reporting
// after a program has turned its reports off, so the reports are passed
// to it only while they are on.
pc_terminal_mouse mouse_mode;

// In a 40-column mode the emulator's right half has no cells to go to.
int pc_columns() { return sim_memory()[bda_columns]; }

void put_cell(int row, int column) {
    if (column >= pc_columns()) return;
    VTermScreenCell cell;
    if (!vterm_screen_get_cell(vterm_obtain_screen(terminal), {row, column}, &cell)) return;
    pc_cell shown = pc_cell_of(cell);
    sim_set_cell(row, column, shown.ch, shown.attribute, page);
}

int on_damage(VTermRect rect, void*) {
    for (int row = rect.start_row; row < rect.end_row; ++row)
        for (int column = rect.start_col; column < rect.end_col; ++column) put_cell(row, column);
    return 1;
}

// The emulator's screen starts blank, the PC's does not: a scroll moves
// the PC's own cells, so that what was on the screen before the program
// started scrolls up with its output as on DOS.
int on_move_rect(VTermRect dest, VTermRect src, void*) {
    int height = dest.end_row - dest.start_row, width = dest.end_col - dest.start_col;
    bool down = dest.start_row > src.start_row;
    bool right = dest.start_col > src.start_col;
    for (int i = 0; i < height; ++i) {
        int r = down ? height - 1 - i : i;
        for (int j = 0; j < width; ++j) {
            int c = right ? width - 1 - j : j;
            if (dest.start_col + c >= pc_columns() || src.start_col + c >= pc_columns()) continue;
            int from_row = src.start_row + r, from_column = src.start_col + c;
            sim_set_cell(dest.start_row + r, dest.start_col + c, sim_char(from_row, from_column, page),
                         sim_attr(from_row, from_column, page), page);
        }
    }
    return 1;
}

int on_move_cursor(VTermPos pos, VTermPos, int, void*) {
    uint8_t* memory = sim_memory();
    memory[bda_cursor_positions + 2 * page] = (uint8_t)pos.col;
    memory[bda_cursor_positions + 2 * page + 1] = (uint8_t)pos.row;
    return 1;
}

// The emulator's own normal screen holds only what the program printed,
// not what the PC screen had: on leaving the alternate screen its repaint
// (which comes before this property) is replaced by the saved page.
void switch_screen(bool alternate) {
    if (alternate == alternate_screen) return;
    alternate_screen = alternate;
    for (int row = 0; row < screen_rows; ++row)
        for (int column = 0; column < pc_columns() && column < screen_columns; ++column) {
            uint8_t* saved = saved_cells[row][column];
            if (alternate) {
                saved[0] = sim_char(row, column, page);
                saved[1] = sim_attr(row, column, page);
            } else {
                sim_set_cell(row, column, saved[0], saved[1], page);
            }
        }
}

int on_property(VTermProp property, VTermValue* value, void*) {
    if (property == VTERM_PROP_MOUSE) {
        pc_terminal_mouse mode = value->number == VTERM_PROP_MOUSE_CLICK  ? pc_mouse_clicks
                                 : value->number == VTERM_PROP_MOUSE_DRAG ? pc_mouse_drags
                                 : value->number == VTERM_PROP_MOUSE_MOVE ? pc_mouse_motion
                                                                          : pc_mouse_none;
        mouse_mode = mode;
        if (follow_mouse) follow_mouse(mode);
        return 1;
    }
    if (property == VTERM_PROP_ALTSCREEN) {
        switch_screen(value->boolean);
        return 1;
    }
    if (property != VTERM_PROP_CURSORVISIBLE) return 0;
    uint8_t* start_line = sim_memory() + bda_cursor_shape + 1;
    uint8_t shown = (uint8_t)(cursor_shape_at_start >> 8) & ~0x20;
    *start_line = value->boolean ? shown : (uint8_t)(shown | 0x20);
    return 1;
}

int on_bell(void*) {
    if (ring_bell) ring_bell();
    return 1;
}

const VTermScreenCallbacks callbacks = {
    on_damage, on_move_rect, on_move_cursor, on_property, on_bell, nullptr, nullptr, nullptr,
};

void on_output(const char* bytes, size_t count, void*) {
    if (send_bytes) send_bytes(bytes, count);
}

struct special_key {
    uint8_t scan;
    VTermKey key;
    int modifiers;
};

// The keys without a character, by BIOS scan code.
const special_key special_keys[] = {
    {0x48, VTERM_KEY_UP, 0},          {0x50, VTERM_KEY_DOWN, 0},
    {0x4B, VTERM_KEY_LEFT, 0},        {0x4D, VTERM_KEY_RIGHT, 0},
    {0x47, VTERM_KEY_HOME, 0},        {0x4F, VTERM_KEY_END, 0},
    {0x49, VTERM_KEY_PAGEUP, 0},      {0x51, VTERM_KEY_PAGEDOWN, 0},
    {0x52, VTERM_KEY_INS, 0},         {0x53, VTERM_KEY_DEL, 0},
    {0x73, VTERM_KEY_LEFT, VTERM_MOD_CTRL}, {0x74, VTERM_KEY_RIGHT, VTERM_MOD_CTRL},
    {0x77, VTERM_KEY_HOME, VTERM_MOD_CTRL}, {0x75, VTERM_KEY_END, VTERM_MOD_CTRL},
    {0x84, VTERM_KEY_PAGEUP, VTERM_MOD_CTRL}, {0x76, VTERM_KEY_PAGEDOWN, VTERM_MOD_CTRL},
    {0x0F, VTERM_KEY_TAB, VTERM_MOD_SHIFT},
};

// F1-F10 and their Shift, Ctrl and Alt forms: four runs of ten scan codes.
bool function_key(uint8_t scan, VTermKey* key, VTermModifier* modifiers) {
    static const struct {
        uint8_t first;
        int modifiers;
    } runs[] = {{0x3B, 0}, {0x54, VTERM_MOD_SHIFT}, {0x5E, VTERM_MOD_CTRL}, {0x68, VTERM_MOD_ALT}};
    for (const auto& run : runs)
        if (scan >= run.first && scan < run.first + 10) {
            *key = (VTermKey)VTERM_KEY_FUNCTION(scan - run.first + 1);
            *modifiers = (VTermModifier)run.modifiers;
            return true;
        }
    return false;
}

}  // namespace

void pc_terminal_start(void (*send)(const char* bytes, size_t count), void (*bell)(),
                       void (*mouse)(pc_terminal_mouse mode)) {
    send_bytes = send;
    ring_bell = bell;
    follow_mouse = mouse;
    mouse_mode = pc_mouse_none;
    page = sim_active_page();
    const uint8_t* memory = sim_memory();
    cursor_shape_at_start = (uint16_t)(memory[bda_cursor_shape] | memory[bda_cursor_shape + 1] << 8);
    terminal = vterm_new(screen_rows, screen_columns);
    vterm_set_utf8(terminal, 1);
    vterm_output_set_callback(terminal, on_output, nullptr);
    VTermScreen* screen = vterm_obtain_screen(terminal);
    vterm_screen_set_damage_merge(screen, VTERM_DAMAGE_CELL);
    vterm_screen_enable_altscreen(screen, 1);
    vterm_screen_reset(screen, 1);
    alternate_screen = false;
    // Where the PC's cursor is, the program's output begins.
    int row = 0, column = 0;
    sim_cursor(&row, &column, page);
    if (row >= screen_rows) row = screen_rows - 1;
    if (column >= screen_columns) column = screen_columns - 1;
    char place[24];
    int length = snprintf(place, sizeof place, "\x1b[%d;%dH", row + 1, column + 1);
    vterm_input_write(terminal, place, (size_t)length);
    // Only now does the page follow the emulator: its reset and the
    // placing of the cursor must not blank the PC screen.
    vterm_screen_set_callbacks(screen, &callbacks, nullptr);
}

void pc_terminal_write(const char* bytes, size_t count) {
    if (!terminal) return;
    vterm_input_write(terminal, bytes, count);
    vterm_screen_flush_damage(vterm_obtain_screen(terminal));
}

namespace {

// xterm's button byte: 0-2 buttons 1-3 (3 a release in the X10 form),
// +4 Shift, +8 Meta, +16 Ctrl, +32 motion, +64 the wheel (buttons 4, 5).
void mouse_key(int code) {
    mouse_event event = mouse_event_of(code);
    if (mouse_mode == pc_mouse_none) return;
    if (mouse_mode == pc_mouse_clicks && (event.button_byte & 32)) return;
    if (event.row > screen_rows || event.column > pc_columns()) return;
    int modifiers = (event.button_byte & 4 ? VTERM_MOD_SHIFT : 0) | (event.button_byte & 8 ? VTERM_MOD_ALT : 0) |
                    (event.button_byte & 16 ? VTERM_MOD_CTRL : 0);
    VTermModifier mod = (VTermModifier)modifiers;
    vterm_mouse_move(terminal, event.row - 1, event.column - 1, mod);
    if (event.button_byte & 32) return;  // a motion only
    int button = (event.button_byte & 3) + 1 + (event.button_byte & 64 ? 3 : 0);
    if (!(event.button_byte & 64) && (event.button_byte & 3) == 3) {
        // The X10 form's release names no button: all of them are up.
        for (int up = 1; up <= 3; ++up) vterm_mouse_button(terminal, up, false, mod);
        return;
    }
    vterm_mouse_button(terminal, button, !event.released, mod);
}

}  // namespace

void pc_terminal_key(int code) {
    if (!terminal) return;
    if (is_mouse_report(code)) {
        mouse_key(code);
        return;
    }
    if (code >= typed_character) {
        vterm_keyboard_unichar(terminal, (uint32_t)(code - typed_character), VTERM_MOD_NONE);
        return;
    }
    uint8_t ch = (uint8_t)code, scan = (uint8_t)(code >> 8);
    if (ch == 0x0D) {
        vterm_keyboard_key(terminal, VTERM_KEY_ENTER, VTERM_MOD_NONE);
    } else if (ch == 0x08 && scan == 0x0E) {
        vterm_keyboard_key(terminal, VTERM_KEY_BACKSPACE, VTERM_MOD_NONE);
    } else if (ch == 0x09) {
        vterm_keyboard_key(terminal, VTERM_KEY_TAB, VTERM_MOD_NONE);
    } else if (ch == 0x1B) {
        vterm_keyboard_key(terminal, VTERM_KEY_ESCAPE, VTERM_MOD_NONE);
    } else if (ch != 0 && ch < 0x20) {
        // Ctrl+letter and the other control characters, as they are.
        char byte = (char)ch;
        if (send_bytes) send_bytes(&byte, 1);
    } else if (ch != 0) {
        vterm_keyboard_unichar(terminal, ch < 0x80 ? ch : cp437_to_unicode(ch), VTERM_MOD_NONE);
    } else {
        VTermKey key;
        VTermModifier modifiers;
        if (function_key(scan, &key, &modifiers)) {
            vterm_keyboard_key(terminal, key, modifiers);
            return;
        }
        for (const special_key& special : special_keys)
            if (special.scan == scan) {
                vterm_keyboard_key(terminal, special.key, (VTermModifier)special.modifiers);
                return;
            }
        // Alt+key: the key's own character with Alt, which an xterm sends
        // as ESC before the character.
        int plain = key_of_alt_scan(scan);
        if (plain > 0) vterm_keyboard_unichar(terminal, (uint32_t)plain, VTERM_MOD_ALT);
    }
}

void pc_terminal_stop() {
    if (!terminal) return;
    uint8_t* memory = sim_memory();
    memory[bda_cursor_shape] = (uint8_t)cursor_shape_at_start;
    memory[bda_cursor_shape + 1] = (uint8_t)(cursor_shape_at_start >> 8);
    vterm_free(terminal);
    terminal = nullptr;
    send_bytes = nullptr;
    ring_bell = nullptr;
    if (follow_mouse) follow_mouse(pc_mouse_none);
    follow_mouse = nullptr;
}
