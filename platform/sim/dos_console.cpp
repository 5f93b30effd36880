// DOS console input and output: function 07h, reading handle 0 (DOS's
// buffered line input with its echo) and writing to the console device.
// The echo and the output go through the BIOS teletype on the active page,
// so each cell keeps its attribute, the cursor wraps at the right edge and
// the whole screen scrolls at the bottom.
#include "platform/sim/dos_console.h"

#include "platform/sim/machine.h"
#include "platform/sim/keyboard.h"
#include "platform/sim/speaker.h"
#include "platform/sim/video.h"
#include "platform/sim/virtual_time.h"

namespace sim {

void wait_for_key();

namespace {

bool extended_pending;
uint8_t pending_scan;
std::string line_left;  // what a short read left of the last line

// DOS keeps a line of 127 characters and its carriage return.
const size_t line_capacity = 127;

// The scan code that function 07h keeps after handing over the 0 of a key
// without a character. DOS's console device holds it for its next read of
// any kind, so a line read takes it as its first character.
bool take_pending_scan(uint8_t* ch) {
    if (!extended_pending) return false;
    extended_pending = false;
    *ch = pending_scan;
    return true;
}

void read_console_line() {
    std::string line;
    for (;;) {
        uint8_t ch;
        if (!take_pending_scan(&ch)) {
            wait_for_key();
            ch = (uint8_t)take_key();
        }
        if (ch == '\r') {
            teletype('\r');
            teletype('\n');
            line_left = line + "\r\n";
            return;
        }
        if (ch == 8) {
            if (!line.empty()) {
                line.pop_back();
                teletype(8);
                teletype(' ');
                teletype(8);
            }
            continue;
        }
        // Keys without a character (arrows, function keys) and other
        // control keys do not edit the line here.
        if (ch < 0x20 && ch != '\t') continue;
        if (line.size() >= line_capacity) {
            beep();
            continue;
        }
        line += (char)ch;
        teletype(ch);
    }
}

}  // namespace

void reset_console_io() {
    extended_pending = false;
    pending_scan = 0;
    line_left.clear();
}

int console_line_read(void* buffer, uint16_t n) {
    if (line_left.empty()) read_console_line();
    size_t count = n < line_left.size() ? n : line_left.size();
    for (size_t i = 0; i < count; ++i) ((uint8_t*)buffer)[i] = (uint8_t)line_left[i];
    line_left.erase(0, count);
    return (int)count;
}

int console_write(const void* buffer, uint16_t n) {
    for (uint16_t i = 0; i < n; ++i) teletype(((const uint8_t*)buffer)[i]);
    return n;
}

}  // namespace sim

using namespace sim;

uint8_t dos_console_input() {
    program_call();
    uint8_t scan;
    if (take_pending_scan(&scan)) return scan;
    wait_for_key();
    uint16_t code = take_key();
    if ((code & 0xFF) == 0) {
        extended_pending = true;
        pending_scan = (uint8_t)(code >> 8);
        return 0;
    }
    return (uint8_t)code;
}
