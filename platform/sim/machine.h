// The simulated PC's own state and the helpers its parts share. Not for
// system code or tests: they use platform/pc.h and platform/sim/sim_pc.h.
#pragma once
#include <stdint.h>

#include <functional>
#include <string>

#include "platform/bios_data.h"
#include "platform/sim/sim_pc.h"

namespace sim {

extern uint8_t memory[0x100000];

inline uint8_t rd8(uint32_t a) { return memory[a & 0xFFFFF]; }
inline uint16_t rd16(uint32_t a) { return (uint16_t)(rd8(a) | rd8(a + 1) << 8); }
inline void wr8(uint32_t a, uint8_t v) { memory[a & 0xFFFFF] = v; }
inline void wr16(uint32_t a, uint16_t v) {
    wr8(a, (uint8_t)v);
    wr8(a + 1, (uint8_t)(v >> 8));
}

// The BIOS data area's fields (platform/bios_data.h) at their real address.
enum : uint32_t { bda = (uint32_t)bios_data_segment << 4 };
inline uint8_t bda_rd8(uint16_t field) { return rd8(bda + field); }
inline uint16_t bda_rd16(uint16_t field) { return rd16(bda + field); }
inline void bda_wr8(uint16_t field, uint8_t v) { wr8(bda + field, v); }
inline void bda_wr16(uint16_t field, uint16_t v) { wr16(bda + field, v); }

// Every program-side platform call costs this much virtual time.
enum { call_cost_us = 2 };
// The cost of a program-side call: virtual time, then the chip models.
void program_call();
void run_tick_hook();
void advance(uint64_t us);

// Time of day.
void reset_time();
void update_ticks();
uint32_t current_ticks();
void latch_channel0();
uint8_t read_channel0();
void real_time_pause_if_polling();

// Video.
void reset_video();
bool text_mode(uint8_t mode);
uint32_t video_base();          // linear address of page 0 for the current mode
uint32_t page_bytes();
int columns();
int rows();                     // 0040:0084 plus one
uint32_t cell_address(int page, int row, int col);
// The CRT controller's index and data ports (3D4h/3D5h, 3B4h/3B5h).
uint8_t crtc_port_in(uint16_t port, bool* handled);
bool crtc_port_out(uint16_t port, uint8_t value);
// Teletype output as BIOS 0Eh does it on the active page: the cell keeps
// its attribute; CR, LF, BS and bell are controls; wrap and scroll.
void teletype(uint8_t ch);

// Keyboard.
void reset_keyboard();
bool key_waiting(uint16_t* code);
uint16_t take_key();
// The program waits for a key: ask the idle hook; when there is none or it
// gives up, the run ends (throws).
void idle();

// Speaker and ports.
void reset_ports();
uint8_t builtin_port_in(uint16_t port, bool* handled);
bool builtin_port_out(uint16_t port, uint8_t value);
void reset_speaker();
uint8_t speaker_port_value();
void speaker_port_write(uint8_t value);
void pit_write(uint16_t port, uint8_t value);
void beep();

// Interrupts.
void reset_interrupts();
extern bool interrupts_enabled;

// DOS.
void reset_dos();
void reset_files();
void reset_console_io();
int console_line_read(void* buffer, uint16_t n);
int console_write(const void* buffer, uint16_t n);
void close_run_handles(int depth);
void reset_heap();
extern int run_depth;
// Deletes a file of the folder (41h); false when there is none.
bool delete_file(const std::string& dos_name);
// The memory chain, the XMS and EMS models and the program's image
// (platform/sim/swap.cpp).
void reset_swap();

// The processor (platform/sim/processor.cpp).
void reset_processor();
bool processor_is_386_or_later();

// How a run ends without returning from the program's entry.
struct exit_signal {
    int status;
};
struct stop_signal {};

}  // namespace sim
