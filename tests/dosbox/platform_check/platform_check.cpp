// Exercises the DOS platform layer on its own: a BIOS call, video memory,
// the heap, a file written and read back, the environment, the command
// tail, a child program run through EXEC and its exit code. Writes what it
// saw to PLATFORM.TXT and ends with status 42.
#include "platform/pc.h"

namespace {

// Calls the platform layer one area after another and gathers the results as text lines in a fixed
// buffer. add appends a string, add_number turns a value into digits for it, and add_line joins a
// label and a number. The buffer goes to disk in the last step, so a run that hangs earlier leaves
// no new report. CHILD.COM has to be in the current directory for the search and the EXEC steps.
char report[1024];
int report_length;

// Text beyond 1023 characters is dropped without a sign, so the buffer is never overrun.
void add(const char* s) {
    while (*s && report_length < (int)sizeof report - 1) report[report_length++] = *s++;
}

void add_number(long n) {
    char digits[12];
    int i = 0;
    if (n < 0) {
        add("-");
        n = -n;
    }
    // The digits come out last first, 305 as 5, 0, 3, and the loop below adds them from the end.
    // Testing after the first digit makes 0 print as "0".
    do {
        digits[i++] = (char)('0' + n % 10);
        n /= 10;
    } while (n);
    while (i) {
        char c[2] = {digits[--i], 0};
        add(c);
    }
}

void add_line(const char* label, long n) {
    add(label);
    add(" ");
    add_number(n);
    add("\r\n");
}

// Static constructors are run by the start-up code before program_main.
struct constructed {
    int value;
    constructed() : value(1234) {}
};
constructed constructed_object;
int zero_initialised;

// Serves for its address alone, as something to put into a vector.
void far_handler() {
}

}  // namespace

extern "C" int program_main(int argc, char** argv) {
    report_length = 0;
    add_line("argc", argc);
    for (int i = 0; i < argc; ++i) {
        add("arg ");
        add(argv[i]);
        add("\r\n");
    }

    add_line("constructor ran", constructed_object.value);
    add_line("bss zero", zero_initialised);

    uint8_t columns, page;
    uint8_t mode = bios_video_get_mode(&columns, &page);
    add_line("mode", mode);
    add_line("columns", columns);

    bios_video_set_cursor(0, 3, 7);
    uint8_t row, col;
    uint16_t shape;
    bios_video_get_cursor(0, &row, &col, &shape);
    add_line("cursor row", row);
    add_line("cursor col", col);

    // The same cell as the cursor set above, at offset 494, because the BIOS reads the cell under
    // the cursor. 1E41h is an A in attribute 1Eh, reported as 7745.
    far_write16(0xB800, (uint16_t)((3 * 80 + 7) * 2), 0x1E41);
    add_line("cell read back", bios_video_read_cell(0));

    void* a = mem_alloc(1000);
    void* b = mem_alloc(2000);
    mem_free(a);
    // 500 bytes fit in the block of 1000 just freed, so the same address is expected.
    void* c = mem_alloc(500);
    add_line("heap reuses freed block", a == c);
    add_line("heap distinct blocks", a != b && b != nullptr);
    mem_free(b);
    mem_free(c);
    add_line("heap refuses more than it has", mem_alloc(60000) == nullptr);
    // Comes after both blocks are freed.
    void* all = mem_alloc(40000);
    add_line("heap merges freed blocks", all != nullptr);
    mem_free(all);

    int h = dos_create("OUT.TXT");
    add_line("create ok", h >= 0);
    add_line("write", dos_write(h, "written by dos_write\r\n", 22));
    dos_close(h);
    h = dos_open("OUT.TXT", 0);
    char back[32];
    // Asks for 32 bytes where the file has 22, so the line shows what a short read reports.
    add_line("read back", dos_read(h, back, sizeof back));
    add_line("seek end", dos_seek(h, 0, 2));
    dos_close(h);
    add_line("open missing", dos_open("MISSING.TXT", 0));

    dos_find_data found;
    add_line("find child", dos_find_first("CHI*.COM", 0, &found));
    add("found ");
    add(found.name);
    add("\r\n");
    add_line("find more", dos_find_next(&found));

    const char* comspec = dos_getenv("COMSPEC");
    add("comspec ");
    add(comspec ? comspec : "(none)");
    add("\r\n");
    add_line("switch char", dos_switch_char());

    // A DOS command tail: the length, the text, then a CR that the length does not count. " from
    // me " is 9 characters.
    static const uint8_t tail[] = {9, ' ', 'f', 'r', 'o', 'm', ' ', 'm', 'e', ' ', '\r'};
    add_line("child status", dos_exec("CHILD.COM", tail));
    add_line("missing child", dos_exec("NOCHILD.COM", tail));

    dos_set_break_check(1);
    add_line("break check on", dos_get_break_check());
    dos_set_break_check(0);
    add_line("break check off", dos_get_break_check());

    // Kept so that the vector can be put back before the program ends.
    far_ptr old_vector = dos_get_vector(0x66);
    far_ptr ours = {(uint16_t)(uintptr_t)far_handler, 0};
    // A function pointer here gives just the offset, so the segment is taken from CS.
    asm("movw %%cs, %0" : "=r"(ours.segment));
    dos_set_vector(0x66, ours);
    far_ptr read_back = dos_get_vector(0x66);
    add_line("vector set and read back", read_back.offset == ours.offset && read_back.segment == ours.segment);
    dos_set_vector(0x66, old_vector);

    uint32_t flags = cpu_disable_interrupts();
    // 200h is the interrupt flag, as it stood before the call turned interrupts off.
    add_line("interrupts were on", (flags & 0x200) != 0);
    cpu_restore_flags(flags);

    dos_datetime now;
    dos_get_datetime(&now);
    add_line("date plausible", now.year >= 1980 && now.month >= 1 && now.month <= 12 && now.day >= 1 &&
                                   now.day <= 31 && now.hour < 24 && now.minute < 60);

    uint32_t t0 = bios_ticks();
    // Needs interrupts on again, since the timer interrupt moves the count.
    while (bios_ticks() == t0) {
    }
    add_line("ticks advance", bios_ticks() != t0);

    h = dos_create("PLATFORM.TXT");
    dos_write(h, report, (uint16_t)report_length);
    dos_close(h);
    return 42;
}
