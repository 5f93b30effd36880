// KEYFEED.COM, the DOSBox rig's key feeder: loaded resident before the
// program under test, it hooks interrupt 16h and, each time a program
// checks for or waits on a key while the BIOS buffer is empty, carries out
// the next step of the compiled key script (script_ops.h) with real BIOS
// services: keys go into the BIOS buffer with int 16h function 05h,
// captures of the screen are written to files through DOS.
//
//   KEYFEED D:\KEYS.BIN
//   KEYFEED /T D:\KEYS.BIN   types the script's keys ahead into the BIOS
//                            buffer (at most 15) and ends, leaving nothing
//                            resident; the other steps are passed over
//
// Captures (CAPnn.BIN) and STOPPED.TXT are written into the script's
// folder.
//
// Calls made while the command shell that loaded us is the current
// process are passed on untouched, so the batch file around the program
// is never fed. DOSBox's DOS is safe to enter from within int 16h (its
// console reads call int 16h from inside DOS); real DOS would not be.
#include "platform/bios_data.h"
#include "platform/dos/biosregs.h"
#include "platform/dos/cpu.h"
#include "platform/pc.h"
#include "platform/resident_services.h"
#include "tools/dosbox/keyfeed/script_ops.h"
#include "tools/figures/pit_clock.h"

extern "C" far_ptr keyfeed_old_int16;
extern "C" uint16_t keyfeed_saved_ss, keyfeed_saved_sp;
extern "C" void keyfeed_int16_entry();
extern "C" char __stack_end[];

namespace {

enum { script_max = 12 * 1024 };

uint8_t script[script_max];
uint16_t script_length;
uint16_t script_at;
uint16_t idle_left;        // of the op_idle in progress
bool stopped;              // op_end reached and announced
uint16_t shell_psp;        // the process that loaded us
uint16_t our_psp;
uint8_t capture[capture_bytes];
uint8_t stamps[stamps_max * stamp_bytes];
uint16_t stamps_taken;
bool reads_only;           // op_reads_only reached: checks are not fed
// Checks for a key within the current timer tick. A scan that checks for
// ESC between its reads makes a few a tick; a wait that only checks (a
// message that leaves its key to the next read) makes hundreds.
enum { busy_checks = 64 };
uint32_t checks_tick;
uint16_t checks_in_tick;
char out_path[80];         // the script's folder, then the file name
unsigned out_folder_length;

// Our files go next to the script, whatever the current directory.
const char* out_name(const char* name) {
    unsigned n = out_folder_length;
    while (*name && n < sizeof out_path - 1) out_path[n++] = *name++;
    out_path[n] = 0;
    return out_path;
}

// Writes a file under our own PSP, so that its handle comes from our
// table and not from the interrupted program's.
void write_file(const char* name, const void* data, uint16_t n) {
    uint16_t theirs = dos_get_psp();
    dos_set_psp(our_psp);
    int h = dos_create(name);
    if (h >= 0) {
        dos_write(h, data, n);
        dos_close(h);
    }
    dos_set_psp(theirs);
}

void fill_capture() {
    uint8_t mode = peek8(bios_data_segment, bda_video_mode);
    uint8_t page = peek8(bios_data_segment, bda_active_page) & 7;
    uint16_t segment = mode == 7 ? 0xB000 : 0xB800;
    uint16_t start = peek16(bios_data_segment, bda_page_start);
    for (uint16_t i = 0; i < capture_cells_bytes; ++i) capture[i] = peek8(segment, (uint16_t)(start + i));
    capture[4000] = peek8(bios_data_segment, (uint16_t)(bda_cursor_of_page(page) + 1));  // row
    capture[4001] = peek8(bios_data_segment, bda_cursor_of_page(page));  // column
    capture[4002] = mode;
    capture[4003] = page;
}

void take_capture(uint8_t number) {
    fill_capture();
    char name[] = "CAP00.BIN";
    name[3] = (char)('0' + number / 10 % 10);
    name[4] = (char)('0' + number % 10);
    write_file(out_name(name), capture, capture_bytes);
}

void take_stamp() {
    pit_clock::reading r = pit_clock::now();
    uint32_t ticks = r.ticks;
    uint16_t count = r.count;
    if (stamps_taken >= stamps_max) return;
    uint8_t* at = stamps + stamps_taken++ * stamp_bytes;
    for (int i = 0; i < 4; ++i) at[i] = (uint8_t)(ticks >> (8 * i));
    at[4] = (uint8_t)count;
    at[5] = (uint8_t)(count >> 8);
    write_file(out_name("STAMPS.BIN"), stamps, (uint16_t)(stamps_taken * stamp_bytes));
}

bool script_has_stamps() {
    for (uint16_t at = 0; at < script_length;) {
        uint8_t op = script[at++];
        if (op == op_stamp) return true;
        if (op == op_key || op == op_idle || op == op_ticks) at = (uint16_t)(at + 2);
        else if (op == op_capture || op == op_shift) ++at;
        else if (op != op_reads_only) break;
    }
    return false;
}

uint16_t operand16() {
    uint16_t v = (uint16_t)(script[script_at] | script[script_at + 1] << 8);
    script_at = (uint16_t)(script_at + 2);
    return v;
}

void stuff_key(uint16_t code) {
    biosregs r;
    init_regs(&r);
    r.ah = 0x05;
    r.cx = code;
    intcall_far(&keyfeed_old_int16, &r, nullptr);
}

void wait_ticks(uint16_t n) {
    cpu_enable_interrupts();
    uint32_t last = bios_ticks();
    while (n) {
        asm volatile("hlt");
        uint32_t now = bios_ticks();
        if (now != last) {
            last = now;
            --n;
        }
    }
}

// One wait with an empty buffer: carries out steps until one of them
// (a key, a step of an idle count, the end) uses this wait up.
void on_idle() {
    if (stopped) return;
    for (;;) {
        if (idle_left) {
            --idle_left;
            return;
        }
        if (script_at >= script_length) {
            stopped = true;
            write_file(out_name("STOPPED.TXT"), "stopped\r\n", 9);
            return;
        }
        uint8_t op = script[script_at++];
        switch (op) {
        case op_key:
            stuff_key(operand16());
            return;
        case op_capture:
            take_capture(script[script_at++]);
            break;
        case op_idle:
            idle_left = operand16();
            break;
        case op_ticks:
            wait_ticks(operand16());
            break;
        case op_shift:
            poke8(bios_data_segment, bda_shift_flags, script[script_at++]);
            break;
        case op_stamp:
            take_stamp();
            break;
        case op_reads_only:
            reads_only = true;
            break;
        default:  // op_end, or a damaged script
            script_at = script_length;
            break;
        }
    }
}

// KEYFEED /T: the keys of the script, at once, for a run that must not
// have the feeder in memory (what a program leaves for its children).
void type_ahead() {
    keyfeed_old_int16 = dos_get_vector(0x16);
    while (script_at < script_length) {
        uint8_t op = script[script_at++];
        if (op == op_key) {
            stuff_key(operand16());
        } else if (op == op_idle || op == op_ticks) {
            script_at = (uint16_t)(script_at + 2);
        } else if (op == op_capture || op == op_shift) {
            ++script_at;
        } else if (op == op_stamp || op == op_reads_only) {
        } else {
            break;
        }
    }
}

bool key_waiting(bool enhanced, uint16_t* code) {
    biosregs r;
    init_regs(&r);
    r.ah = enhanced ? 0x11 : 0x01;
    intcall_far(&keyfeed_old_int16, &r, &r);
    *code = r.ax;
    return !(r.flags & flag_zero);
}

}  // namespace

// Called from keyfeed_entry.S with the caller's registers; what it leaves
// in *r goes back to the caller, flags included.
extern "C" void keyfeed_int16(biosregs* r) {
    uint8_t function = r->ah;
    bool enhanced = (function & 0x10) != 0;
    bool read = (function & 0x0F) == 0;
    // The caller's own flags, from the INT's return frame, with ZF and IF
    // set as the BIOS would return them.
    uint32_t flags = peek16(keyfeed_saved_ss, (uint16_t)(keyfeed_saved_sp + 48));
    flags |= flag_interrupt;
    // Asked only when the buffer is empty: a menu loop polls without pause.
    int feeding = -1;
    for (;;) {
        uint16_t code;
        bool waiting = key_waiting(enhanced, &code);
        if (waiting && !read) {
            r->ax = code;
            r->eflags = flags & ~(uint32_t)flag_zero;
            return;
        }
        if (!waiting && feeding < 0) {
            bool busy = false;
            if (!read && reads_only) {
                uint32_t now = bios_ticks();
                if (now != checks_tick) {
                    checks_tick = now;
                    checks_in_tick = 0;
                }
                busy = ++checks_in_tick > busy_checks;
            }
            feeding = dos_get_psp() != shell_psp && (read || !reads_only || busy);
        }
        if (waiting || !feeding) {
            if (read) {
                biosregs in = *r;
                intcall_far(&keyfeed_old_int16, &in, &in);
                r->ax = in.ax;
                r->eflags = flags;
                return;
            }
            r->eflags = flags | flag_zero;
            return;
        }
        on_idle();
        if (stopped && !key_waiting(enhanced, &code)) {
            if (!read) {
                r->eflags = flags | flag_zero;
                return;
            }
            // Nothing will come: wait here until the runner ends DOSBox.
            wait_ticks(0xFFFF);
        }
        if (!read && !key_waiting(enhanced, &code)) {
            r->eflags = flags | flag_zero;
            return;
        }
    }
}

extern "C" int program_main(int argc, char** argv) {
    script_length = 0;
    script_at = 0;
    idle_left = 0;
    stopped = false;
    our_psp = cpu_code_segment();
    shell_psp = peek16(our_psp, 0x16);
    // KEYFEED /S FILE: the screen as the program left it, after its end.
    if (argc >= 3 && argv[1][0] == '/' && (argv[1][1] | 0x20) == 's' && !argv[1][2]) {
        fill_capture();
        write_file(argv[2], capture, capture_bytes);
        return 0;
    }
    bool ahead = argc >= 3 && argv[1][0] == '/' && (argv[1][1] | 0x20) == 't' && !argv[1][2];
    if (ahead) {
        --argc;
        ++argv;
    }
    int n = -1;
    if (argc >= 2) {
        int h = dos_open(argv[1], 0);
        if (h >= 0) {
            n = dos_read(h, script, script_max);
            dos_close(h);
        }
    }
    out_folder_length = 0;
    if (n > 0) {
        unsigned i = 0;
        for (; argv[1][i] && i < sizeof out_path - 16; ++i) {
            out_path[i] = argv[1][i];
            if (argv[1][i] == '\\' || argv[1][i] == ':') out_folder_length = i + 1;
        }
        if (argv[1][i]) n = -1;
    }
    if (n <= 0) {
        dos_write(1, "usage: KEYFEED [/T] KEYS.BIN\r\n", 30);
        return 1;
    }
    script_length = (uint16_t)n;
    if (ahead) {
        type_ahead();
        return 0;
    }

    stamps_taken = 0;
    reads_only = false;
    checks_in_tick = 0;
    if (script_has_stamps()) pit_clock::use_rate_generator();
    keyfeed_old_int16 = dos_get_vector(0x16);
    far_ptr entry;
    entry.offset = near_offset((const void*)keyfeed_int16_entry);
    entry.segment = our_psp;
    dos_set_vector(0x16, entry);

    // Stay resident with everything up to the end of our stack (31h).
    biosregs r;
    init_regs(&r);
    r.ax = 0x3100;
    r.dx = (uint16_t)(((uint32_t)(uintptr_t)__stack_end + 15) >> 4);
    intcall(0x21, &r, nullptr);
    return 0;
}
