// The interrupt flag, the vector table at 0000:0000 and interrupt
// handlers. A handler is a far address: either one made by sim_bind_handler
// (segment F000, offsets from 0x1000 up), which runs a C++ function, or one
// of the BIOS's own entry points below, which the machine runs itself.
// Anything else does nothing, as an IRET would.
#include <map>
#include <vector>

#include "platform/sim/interrupts.h"

#include "platform/sim/keyboard_codes.h"
#include "platform/sim/keyboard_controller.h"
#include "platform/sim/machine.h"
#include "platform/sim/speaker.h"
#include "platform/sim/virtual_time.h"

namespace sim {

bool interrupts_enabled;

namespace {

const uint16_t bios_segment = 0xF000;
// Entry points of the BIOS's own handlers (those of the IBM PC BIOS).
enum : uint16_t {
    bios_iret = 0xFF53,
    bios_timer = 0xFEA5,     // int 8: counts time and calls int 1Ch
    bios_keyboard = 0xE987,  // int 9: reads port 0x60, stores the key
};
const uint16_t bound_first = 0x1000;

std::vector<std::function<void()>> bound;

void set_shift_bit(uint8_t bit, bool down) {
    uint8_t f = bda_rd8(bda_shift_flags);
    bda_wr8(bda_shift_flags, down ? (uint8_t)(f | bit) : (uint8_t)(f & ~bit));
}

// What int 9 does with the scan code it reads from the keyboard controller.
void bios_keyboard_interrupt() {
    uint8_t scan = keyboard_controller_data();
    bool down = !(scan & 0x80);
    switch (scan & 0x7F) {
    case 0x2A:
        set_shift_bit(0x02, down);
        return;
    case 0x36:
        set_shift_bit(0x01, down);
        return;
    case 0x1D:
        set_shift_bit(0x04, down);
        return;
    case 0x38:
        set_shift_bit(0x08, down);
        return;
    default:
        break;
    }
    if (!down) return;
    uint16_t code = key_code_of_scan(scan, bda_rd8(bda_shift_flags));
    if (code && !store_key(code)) beep();  // a full buffer beeps
}

void run_address(far_ptr address) {
    if (address.segment != bios_segment) return;
    if (address.offset >= bound_first && address.offset < bound_first + bound.size() * 4 &&
        (address.offset - bound_first) % 4 == 0) {
        std::function<void()> f = bound[(address.offset - bound_first) / 4];
        if (f) f();
        return;
    }
    switch (address.offset) {
    case bios_keyboard:
        bios_keyboard_interrupt();
        break;
    case bios_timer:
        sim_call_address({rd16(0x1C * 4), rd16(0x1C * 4 + 2)});
        break;
    default:
        break;
    }
}

}  // namespace

void reset_interrupts() {
    interrupts_enabled = true;
    bound.clear();
    for (int v = 0; v < 256; ++v) {
        wr16((uint32_t)v * 4, bios_iret);
        wr16((uint32_t)v * 4 + 2, bios_segment);
    }
    wr16(8 * 4, bios_timer);
    wr16(9 * 4, bios_keyboard);
}

}  // namespace sim

using namespace sim;

uint32_t cpu_disable_interrupts() {
    program_call();
    uint32_t flags = interrupts_enabled ? 0x0202 : 0x0002;
    interrupts_enabled = false;
    return flags;
}

void cpu_restore_flags(uint32_t flags) {
    program_call();
    interrupts_enabled = (flags & 0x0200) != 0;
    if (interrupts_enabled) run_tick_hook();
}

void cpu_enable_interrupts() {
    program_call();
    interrupts_enabled = true;
    run_tick_hook();
}

far_ptr dos_get_vector(uint8_t vector) {
    program_call();
    return {rd16((uint32_t)vector * 4), rd16((uint32_t)vector * 4 + 2)};
}

void dos_set_vector(uint8_t vector, far_ptr handler) {
    program_call();
    wr16((uint32_t)vector * 4, handler.offset);
    wr16((uint32_t)vector * 4 + 2, handler.segment);
}

bool sim_interrupts_enabled() { return interrupts_enabled; }

far_ptr sim_bind_handler(std::function<void()> handler) {
    bound.push_back(std::move(handler));
    return {(uint16_t)(bound_first + (bound.size() - 1) * 4), bios_segment};
}

void sim_call_address(far_ptr address) {
    // An interrupt handler runs with interrupts disabled; its IRET gives
    // the flags back.
    bool was = interrupts_enabled;
    interrupts_enabled = false;
    try {
        run_address(address);
    } catch (...) {
        interrupts_enabled = was;
        throw;
    }
    interrupts_enabled = was;
}

bool sim_address_bound(far_ptr a) {
    return a.segment == bios_segment && a.offset >= bound_first &&
           a.offset < bound_first + bound.size() * 4 && (a.offset - bound_first) % 4 == 0;
}

void sim_call_vector(uint8_t vector) {
    if (!interrupts_enabled) return;
    sim_call_address({rd16((uint32_t)vector * 4), rd16((uint32_t)vector * 4 + 2)});
}

void sim_key_scan(uint8_t scan) {
    keyboard_controller_receive(scan);
    sim_call_vector(9);
}

void sim_software_interrupt(uint8_t vector) {
    sim_call_address({rd16((uint32_t)vector * 4), rd16((uint32_t)vector * 4 + 2)});
}
