// BIOS keyboard (interrupt 16h) over the key ring in the BIOS data area:
// head at 0040:001A, tail at 0040:001C, the words from 0040:0080 up to
// 0040:0082 as an AT BIOS keeps them (16 words from 0040:001E after reset,
// which hold 15 keys: one slot stays free to tell full from empty); shift
// flags at 0040:0017.
#include "platform/sim/keyboard.h"

#include "platform/sim/keyboard_codes.h"
#include "platform/sim/machine.h"
#include "platform/sim/virtual_time.h"

namespace sim {

static std::function<bool()> idle_hook;

void reset_keyboard() {
    idle_hook = nullptr;
    bda_wr16(bda_key_head, bda_key_ring);
    bda_wr16(bda_key_tail, bda_key_ring);
    bda_wr16(bda_key_buffer_start, bda_key_ring);
    bda_wr16(bda_key_buffer_end, bda_key_ring_end);
    bda_wr8(bda_shift_flags, 0);
    bda_wr8(bda_shift_flags2, 0);
}

static uint16_t next_slot(uint16_t offset) {
    offset = (uint16_t)(offset + 2);
    return offset >= bda_rd16(bda_key_buffer_end) ? bda_rd16(bda_key_buffer_start) : offset;
}

bool key_waiting(uint16_t* code) {
    uint16_t head = bda_rd16(bda_key_head), tail = bda_rd16(bda_key_tail);
    if (head == tail) return false;
    *code = bda_rd16(head);
    return true;
}

uint16_t take_key() {
    uint16_t head = bda_rd16(bda_key_head);
    uint16_t code = bda_rd16(head);
    bda_wr16(bda_key_head, next_slot(head));
    return code;
}

bool store_key(uint16_t code) {
    uint16_t tail = bda_rd16(bda_key_tail);
    uint16_t next = next_slot(tail);
    if (next == bda_rd16(bda_key_head)) return false;
    bda_wr16(tail, code);
    bda_wr16(bda_key_tail, next);
    return true;
}

void idle() {
    if (!idle_hook) throw stop_signal{};
    std::function<bool()> hook = idle_hook;
    if (!hook()) throw stop_signal{};
}

// Blocks until a key is in the ring; the idle hook is the only way on.
void wait_for_key() {
    uint16_t code;
    while (!key_waiting(&code)) {
        idle();
        advance(call_cost_us);
    }
}

}  // namespace sim

using namespace sim;

bool bios_key_check(uint16_t* code) {
    program_call();
    if (key_waiting(code)) return true;
    idle();
    return key_waiting(code);
}

uint16_t bios_key_read() {
    program_call();
    wait_for_key();
    return take_key();
}

uint8_t bios_key_shift_flags() {
    program_call();
    return bda_rd8(bda_shift_flags);
}

bool sim_push_key(uint16_t code) { return store_key(code); }

void sim_push_text(const char* text) {
    for (const char* p = text; *p; ++p) store_key(key_code_of_ascii((uint8_t)*p));
}

int sim_keys_waiting() {
    int head = bda_rd16(bda_key_head), tail = bda_rd16(bda_key_tail);
    int n = (tail - head) / 2;
    if (n < 0) n += (bda_rd16(bda_key_buffer_end) - bda_rd16(bda_key_buffer_start)) / 2;
    return n;
}

void sim_set_shift_flags(uint8_t flags) { bda_wr8(bda_shift_flags, flags); }

void sim_set_idle_hook(std::function<bool()> hook) { idle_hook = std::move(hook); }
