// DAYPROBE.COM: what a careful user would look at after a command, seen
// from a child of KELVOR. It stands in for BIPATH (E) and BIMODEM (S, C,
// O) in the day-of-use session and appends one line to C:\DAYLOG.TXT:
//   <first argument> psp <ours> <parent> <grandparent> child <paragraphs>
//   mcb <seg:owner:size ...> end <ok|broken>
//   vectors <offset:segment x 256> pth <length> <kind+name ...> swap <files>
// child: the largest free block plus our own block (what our parent's EXEC
// gave us); mcb: DOS's memory chain from the first block (52h) to the
// last ('Z'); pth: BIMODEM.PTH of the current directory, entry by entry;
// swap: the files KVSW*.* in TEMP's directory and in the current one.
// "DAYPROBE /STAY" instead stays resident with 1 KB (31h): the resident
// program a user loads from J's shell. "DAYPROBE /LONGER" and
// "DAYPROBE /CC" do to KELVOR's swap file (KVSW*.* in the current
// directory) what a child might: add 16 bytes at its end, or write it
// again as 70 KB of CCh.
#include "platform/dos/biosregs.h"
#include "platform/pc.h"

namespace {

int log_handle = -1;

void out(const char* s) {
    uint16_t n = 0;
    while (s[n]) ++n;
    dos_write(log_handle, s, n);
}

void out_hex(uint16_t v) {
    char h[5];
    for (int i = 0; i < 4; ++i) h[i] = "0123456789ABCDEF"[(v >> (12 - 4 * i)) & 15];
    h[4] = 0;
    out(h);
}

void out_number(uint32_t n) {
    char digits[12];
    int count = 0;
    do {
        digits[count++] = (char)('0' + n % 10);
        n /= 10;
    } while (n);
    char text[12];
    int at = 0;
    while (count) text[at++] = digits[--count];
    text[at] = 0;
    out(text);
}

uint16_t largest_free_paragraphs() {
    biosregs r;
    init_regs(&r);
    r.ah = 0x48;
    r.bx = 0xFFFF;
    intcall(0x21, &r, &r);
    return (r.flags & flag_carry) ? r.bx : 0xFFFF;
}

uint16_t own_psp() {
    biosregs r;
    init_regs(&r);
    r.ah = 0x62;
    intcall(0x21, &r, &r);
    return r.bx;
}

void memory_chain() {
    biosregs r;
    init_regs(&r);
    r.ah = 0x52;
    intcall(0x21, &r, &r);
    uint16_t seg = far_read16(r.es, (uint16_t)(r.bx - 2));
    bool whole = false;
    // Up to the 640 KB line: DOSBox links its upper memory blocks after it.
    for (int n = 0; n < 400 && seg < 0xA000; ++n) {
        uint8_t sig = far_read8(seg, 0);
        if (sig != 'M' && sig != 'Z') break;
        uint16_t owner = far_read16(seg, 1), size = far_read16(seg, 3);
        out(" ");
        out_hex(seg);
        out(":");
        out_hex(owner);
        out(":");
        out_hex(size);
        if (sig == 'Z') {
            whole = true;
            break;
        }
        seg = (uint16_t)(seg + size + 1);
    }
    out(whole ? " end ok" : " end broken");
}

void vectors() {
    for (uint16_t v = 0; v < 256; ++v) {
        out(" ");
        out_hex(far_read16(0, (uint16_t)(v * 4)));
        out(":");
        out_hex(far_read16(0, (uint16_t)(v * 4 + 2)));
    }
}

void path_file() {
    int h = dos_open("BIMODEM.PTH", dos_open_read);
    if (h < 0) {
        out(" missing");
        return;
    }
    int32_t length = dos_seek(h, 0, dos_seek_end);
    out(" ");
    out_number((uint32_t)length);
    dos_seek(h, 0, dos_seek_start);
    static char entry[248];
    while (dos_read(h, entry, sizeof entry) == (int)sizeof entry) {
        char shown[1 + 80 + 1];
        int n = 0;
        shown[n++] = entry[0];
        for (int i = 8; i < 88 && entry[i] != ' '; ++i) shown[n++] = entry[i];
        shown[n] = 0;
        out(" ");
        out(shown);
    }
    dos_close(h);
}

void swap_files_in(const char* dir) {
    char pattern[90];
    int n = 0;
    for (; dir[n] && n < 70; ++n) pattern[n] = dir[n];
    if (n && pattern[n - 1] != '\\' && pattern[n - 1] != ':') pattern[n++] = '\\';
    const char* mask = "KVSW*.*";
    for (int i = 0; mask[i]; ++i) pattern[n++] = mask[i];
    pattern[n] = 0;
    dos_find_data found;
    for (int r = dos_find_first(pattern, 0, &found); r == 0; r = dos_find_next(&found)) {
        out(" ");
        out(dir);
        out(":");
        out(found.name);
    }
}

bool same(const char* a, const char* b) {
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}

}  // namespace

// Lengthens or writes over the first swap file of the current directory.
int spoil(bool longer) {
    dos_find_data found;
    if (dos_find_first("KVSW*.*", 0, &found) != 0) return 1;
    int h = dos_open(found.name, dos_open_read_write);
    if (h < 0) return 1;
    static uint8_t fill[1024];
    for (uint8_t& b : fill) b = longer ? 0 : 0xCC;
    if (longer) {
        dos_seek(h, 0, dos_seek_end);
        dos_write(h, fill, 16);
    } else {
        for (int i = 0; i < 70; ++i) dos_write(h, fill, sizeof fill);
    }
    dos_close(h);
    return 0;
}

extern "C" int program_main(int argc, char** argv) {
    if (argc > 1 && (same(argv[1], "/LONGER") || same(argv[1], "/CC"))) return spoil(same(argv[1], "/LONGER"));
    if (argc > 1 && same(argv[1], "/STAY")) {
        biosregs r;
        init_regs(&r);
        r.ax = 0x3100;
        r.dx = 1024 / 16;
        intcall(0x21, &r, &r);
        return 1;
    }
    uint16_t child = (uint16_t)(largest_free_paragraphs() + far_read16((uint16_t)(own_psp() - 1), 3));
    log_handle = dos_open("C:\\DAYLOG.TXT", dos_open_read_write);
    if (log_handle < 0) log_handle = dos_create("C:\\DAYLOG.TXT");
    if (log_handle < 0) return 1;
    dos_seek(log_handle, 0, dos_seek_end);
    out(argc > 1 ? argv[1] : "-");
    // Who we are, our parent (the command interpreter KELVOR ran) and its
    // parent (KELVOR, which may have moved).
    uint16_t psp = own_psp(), parent = far_read16(psp, 0x16);
    out(" psp ");
    out_hex(psp);
    out(" ");
    out_hex(parent);
    out(" ");
    out_hex(far_read16(parent, 0x16));
    out(" child ");
    out_number(child);
    out(" mcb");
    memory_chain();
    out(" vectors");
    vectors();
    out(" pth");
    path_file();
    out(" swap");
    const char* temp = dos_getenv("TEMP");
    if (temp && *temp) swap_files_in(temp);
    swap_files_in(".");
    out("\r\n");
    dos_close(log_handle);
    return 0;
}
