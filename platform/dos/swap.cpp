// dos_exec_swapped: KELVOR's image leaves conventional memory while the
// child runs. The image is everything above the swap stub (the code after
// it, and the data segment's data, heap and stack); it goes to XMS when a
// driver answers, else to EMS 4.0, else to a file in the directory named
// by TEMP or TMP (else the current one), and the child gets all but the
// PSP and the stub. When none of them
// can take it, or something of ours would be left behind (an interrupt
// vector into the image, a name that does not fit), the child runs as
// dos_exec runs it, with us in memory.
#include <stddef.h>

#include "platform/dos/biosregs.h"
#include "platform/dos/cpu.h"
#include "platform/dos/psp.h"
#include "platform/dos/swap_stub.h"
#include "platform/pc.h"

// From the linker script: where the image starts in the code segment, the
// data segment's distance from the PSP, and the whole program's paragraphs.
extern "C" char __swap_image_start[], __data_paragraph[], __program_paragraphs[];

namespace {

struct xms_move {
    uint32_t bytes;
    uint16_t source_handle;   // 0: conventional memory, offset a seg:off
    uint32_t source_offset;
    uint16_t dest_handle;
    uint32_t dest_offset;
} __attribute__((packed));

struct ems_move {
    uint32_t bytes;
    uint8_t source_type;      // 0 conventional, 1 expanded
    uint16_t source_handle;
    uint16_t source_offset;
    uint16_t source_segment;  // or logical page
    uint8_t dest_type;
    uint16_t dest_handle;
    uint16_t dest_offset;
    uint16_t dest_segment;
} __attribute__((packed));

struct exec_parameters {
    uint16_t environment;
    far_ptr tail, fcb1, fcb2;
} __attribute__((packed));

struct stub_data {
    uint8_t target, spare_byte;
    far_ptr xms_entry;
    uint16_t handle;
    uint16_t image_offset, image_paragraphs;
    uint16_t keep_paragraphs, full_paragraphs;
    uint16_t saved_sp, status;
    far_ptr old_23, old_24;
    union {
        xms_move xms;
        ems_move ems;
    } move_out, move_in;
    exec_parameters exec;
    char program[SWAP_NAME_BYTES];
    char file_name[SWAP_NAME_BYTES];
    uint16_t data_paragraph;
    uint16_t cookie, cookie_at, checksum;
    uint16_t name_segment;
} __attribute__((packed));

static_assert(offsetof(stub_data, spare_byte) == SWAP_SPARE_BYTE, "");
static_assert(offsetof(stub_data, xms_entry) == SWAP_XMS_ENTRY, "");
static_assert(offsetof(stub_data, handle) == SWAP_HANDLE, "");
static_assert(offsetof(stub_data, image_offset) == SWAP_IMAGE_OFFSET, "");
static_assert(offsetof(stub_data, image_paragraphs) == SWAP_IMAGE_PARAGRAPHS, "");
static_assert(offsetof(stub_data, keep_paragraphs) == SWAP_KEEP_PARAGRAPHS, "");
static_assert(offsetof(stub_data, full_paragraphs) == SWAP_FULL_PARAGRAPHS, "");
static_assert(offsetof(stub_data, saved_sp) == SWAP_SAVED_SP, "");
static_assert(offsetof(stub_data, status) == SWAP_STATUS, "");
static_assert(offsetof(stub_data, old_23) == SWAP_OLD_23, "");
static_assert(offsetof(stub_data, old_24) == SWAP_OLD_24, "");
static_assert(offsetof(stub_data, move_out) == SWAP_MOVE_OUT, "");
static_assert(offsetof(stub_data, move_in) == SWAP_MOVE_IN, "");
static_assert(offsetof(stub_data, exec) == SWAP_EXEC_BLOCK, "");
static_assert(offsetof(stub_data, program) == SWAP_PROGRAM, "");
static_assert(offsetof(stub_data, file_name) == SWAP_FILE_NAME, "");
static_assert(offsetof(stub_data, data_paragraph) == SWAP_DATA_PARAGRAPH, "");
static_assert(offsetof(stub_data, cookie) == SWAP_COOKIE, "");
static_assert(offsetof(stub_data, cookie_at) == SWAP_COOKIE_AT, "");
static_assert(offsetof(stub_data, checksum) == SWAP_CHECKSUM, "");
static_assert(offsetof(stub_data, name_segment) == SWAP_NAME_SEGMENT, "");
static_assert(sizeof(stub_data) == SWAP_DATA_BYTES, "");
static_assert(offsetof(xms_move, dest_offset) + 2 == XMS_MOVE_DEST_SEGMENT, "");
static_assert(offsetof(ems_move, dest_segment) == EMS_MOVE_DEST_SEGMENT, "");

}  // namespace

// In the code segment: its address is an offset there, never a pointer
// into our data.
extern "C" char swap_stub[];
extern "C" int swap_stub_run();

namespace {

// Offsets from the PSP (the code segment's start) up to the top of the
// stack in the data segment, counted in bytes across both segments.
uint32_t image_start() { return (uint32_t)(uintptr_t)__swap_image_start; }
uint32_t image_end() { return (uint32_t)(uintptr_t)__program_paragraphs * 16; }

// What the stub is given is filled in on our stack (it is needed only
// while a swap is prepared) and put into the stub before it runs.
void put_stub_data(const stub_data& stub) {
    const uint8_t* from = (const uint8_t*)&stub;
    uint16_t at = (uint16_t)(uintptr_t)swap_stub;
    for (uint16_t i = 0; i < sizeof stub; ++i) poke8(cpu_code_segment(), (uint16_t)(at + i), from[i]);
}

// The run's cookie as the image keeps it: the stub finds the same value
// here when the image it loaded is the one that left in this run.
uint16_t image_cookie;

// An interrupt vector into the image would lead into the child's memory.
// The terminate address (22h) is none of ours: DOS sets it to the caller's
// return point at every EXEC (after a run with us in memory, into the
// image) and the child gets the stub's as its own. Ctrl-C and critical
// errors (23h, 24h) reach the stub's handlers, which pass the child's on
// to the handlers found here: those are checked like any other.
bool vectors_clear_of_image() {
    uint32_t base = (uint32_t)dos_psp_segment() << 4;
    for (uint16_t v = 0; v < 256; ++v) {
        if (v == 0x22) continue;
        uint32_t at = ((uint32_t)peek16(0, (uint16_t)(v * 4 + 2)) << 4) + peek16(0, (uint16_t)(v * 4));
        if (at >= base + image_start() && at < base + image_end()) return false;
    }
    return true;
}

bool copy_name(char* to, const char* from) {
    unsigned n = 0;
    while (from[n]) {
        if (n + 1 >= SWAP_NAME_BYTES) return false;
        to[n] = from[n];
        ++n;
    }
    to[n] = 0;
    return true;
}

uint16_t xms_call(const stub_data& stub, uint8_t function, uint16_t* dx) {
    uint16_t ax = (uint16_t)(function << 8);
    asm volatile("lcallw *%2" : "+a"(ax), "+d"(*dx) : "m"(stub.xms_entry) : "ebx", "ecx", "memory", "cc");
    return ax;
}

uint16_t image_kilobytes() { return (uint16_t)((image_end() - image_start() + 1023) / 1024); }

bool reserve_xms(stub_data& stub) {
    biosregs r;
    init_regs(&r);
    r.ax = 0x4300;
    intcall(0x2F, &r, &r);
    if (r.al != 0x80) return false;
    init_regs(&r);
    r.ax = 0x4310;
    intcall(0x2F, &r, &r);
    stub.xms_entry.offset = r.bx;
    stub.xms_entry.segment = r.es;
    uint16_t dx = image_kilobytes();
    if (xms_call(stub, 0x09, &dx) != 1) return false;
    stub.handle = dx;
    uint16_t cs = dos_psp_segment();
    xms_move m = {image_end() - image_start(), 0, (uint32_t)cs << 16 | image_start(), dx, 0};
    stub.move_out.xms = m;
    stub.move_in.xms = {m.bytes, dx, 0, 0, m.source_offset};
    return true;
}

bool reserve_ems(stub_data& stub) {
    // A driver shows its device name at offset 0Ah of its int 67h segment.
    const char name[] = "EMMXXXX0";
    uint16_t seg = peek16(0, 0x67 * 4 + 2);
    for (uint16_t i = 0; i < 8; ++i)
        if (peek8(seg, (uint16_t)(0x0A + i)) != (uint8_t)name[i]) return false;
    biosregs r;
    init_regs(&r);
    r.ah = 0x40;
    intcall(0x67, &r, &r);
    if (r.ah != 0) return false;
    init_regs(&r);
    r.ah = 0x46;  // 5700h (move a memory region) came with EMS 4.0
    intcall(0x67, &r, &r);
    if (r.ah != 0 || r.al < 0x40) return false;
    init_regs(&r);
    r.ah = 0x43;
    r.bx = (uint16_t)((image_end() - image_start() + 16383) / 16384);
    intcall(0x67, &r, &r);
    if (r.ah != 0) return false;
    stub.handle = r.dx;
    uint16_t cs = dos_psp_segment();
    uint32_t bytes = image_end() - image_start();
    stub.move_out.ems = {bytes, 0, 0, (uint16_t)image_start(), cs, 1, r.dx, 0, 0};
    stub.move_in.ems = {bytes, 1, r.dx, 0, 0, 0, 0, (uint16_t)image_start(), cs};
    return true;
}

// The swap file's directory as a full name ending in a backslash (the
// child may change the current drive and directory): TEMP, else TMP,
// else the current directory, made whole by DOS 60h.
bool swap_directory(char* out) {
    const char* dir = dos_getenv("TEMP");
    if (!dir || !*dir) dir = dos_getenv("TMP");
    if (!dir || !*dir) dir = ".";
    char given[SWAP_NAME_BYTES];
    if (!copy_name(given, dir)) return false;
    char full[128];
    biosregs r;
    init_regs(&r);
    r.ah = 0x60;
    r.si = near_offset(given);
    r.di = near_offset(full);
    intcall(0x21, &r, &r);
    if (r.flags & flag_carry) return false;
    unsigned n = 0;
    while (full[n]) ++n;
    if (n == 0) return false;
    if (full[n - 1] != '\\') full[n++] = '\\';
    // The name that follows takes 13 bytes with the NUL.
    if (n + 13 > SWAP_NAME_BYTES) return false;
    for (unsigned i = 0; i < n; ++i) out[i] = full[i];
    out[n] = 0;
    return true;
}

char hex_digit(unsigned v) { return "0123456789ABCDEF"[v & 15]; }

// KVSWssss.ccc: a fixed prefix, the stub's PSP segment and the low 12 bits
// of the run's cookie, so that a later KELVOR knows the file as a swap
// file and can ask whether its owner still runs.
void put_swap_name(char* at, uint16_t segment, uint16_t cookie) {
    const char prefix[] = "KVSW";
    for (int i = 0; i < 4; ++i) at[i] = prefix[i];
    for (int i = 0; i < 4; ++i) at[4 + i] = hex_digit(segment >> (12 - 4 * i));
    at[8] = '.';
    for (int i = 0; i < 3; ++i) at[9 + i] = hex_digit(cookie >> (8 - 4 * i));
    at[12] = 0;
}

// 36h for the drive of a full name ("X:\..."): whether it has the
// clusters the image needs. DOSBox's FAT code reports a write with no
// cluster to be had as complete and can put it over the directory, so the
// file is begun only where it fits. False for a drive DOS does not know.
// DOSBox 0.74 keeps one cache of FAT sectors, by sector number, for all
// its FAT images: after a look at one image's FAT, another image's next
// lookups of the same sector read the first image's bytes for their own
// (seen: BIMODEM.PTH read back with another file's bytes, 36h reporting a
// full floppy's clusters free and the swap file then written over its
// directory). 36h walks a drive's whole FAT, so a second 36h begins with
// that drive's own last sector in the cache and reads every one of its
// own sectors again: done before a drive's FAT is trusted, and for the
// current drive after another's was used. Returns the second answer.
void fat_refreshed(uint8_t drive, biosregs* r) {
    for (int pass = 0; pass < 2; ++pass) {
        init_regs(r);
        r->ah = 0x36;
        r->dl = drive;
        intcall(0x21, r, r);
    }
}

uint8_t drive_of(const char* name) {
    return name[0] && name[1] == ':' ? (uint8_t)((name[0] | 0x20) - 'a' + 1) : 0;
}

bool drive_has_room(const char* full_name, uint32_t bytes) {
    biosregs r;
    fat_refreshed(drive_of(full_name), &r);
    uint32_t cluster = (uint32_t)r.ax * r.cx;
    bool room = r.ax != 0xFFFF && cluster != 0 && (bytes + cluster - 1) / cluster <= r.bx;
    fat_refreshed(0, &r);
    return room;
}

bool reserve_file(stub_data& stub) {
    if (!swap_directory(stub.file_name)) return false;
    if (!drive_has_room(stub.file_name, image_end() - image_start())) return false;
    unsigned n = 0;
    while (stub.file_name[n]) ++n;
    put_swap_name(stub.file_name + n, dos_psp_segment(), stub.cookie);
    stub.name_segment = (uint16_t)(n + 4);  // the stub renames the file when it moves
    biosregs r;
    init_regs(&r);
    r.ah = 0x5B;  // a new file, refused when the name exists
    r.cx = 0;
    r.dx = near_offset(stub.file_name);
    intcall(0x21, &r, &r);
    if (r.flags & flag_carry) return false;
    stub.handle = r.ax;
    return true;
}

void release(const stub_data& stub, uint8_t target) {
    uint16_t dx = stub.handle;
    biosregs r;
    init_regs(&r);
    if (target == SWAP_TO_XMS) {
        xms_call(stub, 0x0A, &dx);
    } else if (target == SWAP_TO_EMS) {
        r.ah = 0x45;
        r.dx = dx;
        intcall(0x67, &r, nullptr);
    } else {
        // The stub deletes the file after loading it; this is for a file
        // that could not be written.
        r.ah = 0x41;
        r.dx = near_offset(stub.file_name);
        intcall(0x21, &r, nullptr);
    }
}

typedef bool (*reserve_function)(stub_data& stub);
struct swap_place {
    uint8_t target;
    reserve_function reserve;
};
const swap_place places[] = {
    {SWAP_TO_XMS, reserve_xms},
    {SWAP_TO_EMS, reserve_ems},
    {SWAP_TO_FILE, reserve_file},
};

}  // namespace

int dos_exec_swapped(const char* program, const uint8_t* tail) {
    stub_data stub;
    if (image_end() <= image_start() || !vectors_clear_of_image() || !copy_name(stub.program, program))
        return dos_exec(program, tail);
    // The PSP's FCBs and command tail take the child's parameters: we no
    // longer need our own once the start-up has read the tail.
    uint16_t psp = dos_psp_segment();
    unsigned tail_bytes = tail[0] + 2u;
    if (tail_bytes > psp_tail_bytes) tail_bytes = psp_tail_bytes;
    for (unsigned i = 0; i < tail_bytes; ++i) poke8(psp, (uint16_t)(psp_tail + i), tail[i]);
    const uint16_t fcbs[] = {psp_fcb1, psp_fcb2};
    for (uint16_t at : fcbs) {
        poke8(psp, at, 0);  // an unopened FCB with a blank name, as dos_exec passes
        for (uint16_t i = 1; i < 12; ++i) poke8(psp, (uint16_t)(at + i), ' ');
        for (uint16_t i = 12; i < psp_fcb_bytes; ++i) poke8(psp, (uint16_t)(at + i), 0);
    }
    stub.exec = {0, {psp_tail, psp}, {psp_fcb1, psp}, {psp_fcb2, psp}};
    stub.image_offset = (uint16_t)image_start();
    stub.image_paragraphs = (uint16_t)((image_end() - image_start()) / 16);
    stub.keep_paragraphs = (uint16_t)(image_start() / 16);
    stub.full_paragraphs = (uint16_t)(image_end() / 16);
    stub.data_paragraph = (uint16_t)(uintptr_t)__data_paragraph;
    stub.name_segment = 0;
    // A cookie of this run: a child cannot guess it, and a swap file or
    // block of another run does not hold it.
    static uint16_t runs;
    stub.cookie = (uint16_t)(bios_ticks() * 25173u + ++runs * 13849u) | 1;
    image_cookie = stub.cookie;
    stub.cookie_at = (uint16_t)(uintptr_t)&image_cookie;
    for (const swap_place& p : places) {
        stub.target = p.target;
        if (!p.reserve(stub)) continue;
        put_stub_data(stub);
        int result = swap_stub_run();
        // The stub deletes a file it has loaded the image from.
        if (p.target != SWAP_TO_FILE || result == SWAP_NOT_OUT) release(stub, p.target);
        if (result != SWAP_NOT_OUT) return result;
    }
    // The copy: program may be dos_getenv's buffer, which looking up TEMP
    // and TMP has used since.
    return dos_exec(stub.program, tail);
}


namespace {

// Whether the PSP at segment is a running program's (its block in DOS's
// memory chain, owned by itself) whose swap stub holds the cookie.
bool owner_runs(uint16_t segment, uint16_t cookie) {
    biosregs r;
    init_regs(&r);
    r.ah = 0x52;
    intcall(0x21, &r, &r);
    uint16_t block = peek16(r.es, (uint16_t)(r.bx - 2));
    uint16_t stub_at = (uint16_t)(uintptr_t)swap_stub;
    for (int n = 0; n < 1000 && block < 0xA000; ++n) {
        uint8_t kind = peek8(block, 0);
        if (kind != 'M' && kind != 'Z') return true;  // a chain we cannot read: keep the file
        uint16_t owner = peek16(block, 1), size = peek16(block, 3);
        if (block + 1 == segment && owner == segment && size > (uint16_t)((stub_at + SWAP_DATA_BYTES) / 16) &&
            (peek16(segment, (uint16_t)(stub_at + SWAP_COOKIE)) & 0xFFF) == cookie)
            return true;
        if (kind == 'Z') break;
        block = (uint16_t)(block + size + 1);
    }
    return false;
}

unsigned hex_value(const char* s, int digits, bool* ok) {
    unsigned v = 0;
    for (int i = 0; i < digits; ++i) {
        char c = s[i];
        unsigned d = c >= '0' && c <= '9' ? (unsigned)(c - '0') : c >= 'A' && c <= 'F' ? (unsigned)(c - 'A' + 10) : 16;
        if (d > 15) *ok = false;
        v = v << 4 | (d & 15);
    }
    return v;
}

}  // namespace

void dos_remove_stale_swap_files() {
    const char* const places[] = {"TEMP", "TMP", nullptr};
    for (const char* variable : places) {
        char dir[SWAP_NAME_BYTES];
        const char* given = variable ? dos_getenv(variable) : ".";
        if (!given || !*given || !copy_name(dir, given)) continue;
        char pattern[SWAP_NAME_BYTES + 16];
        unsigned n = 0;
        for (; dir[n]; ++n) pattern[n] = dir[n];
        if (n && pattern[n - 1] != '\\' && pattern[n - 1] != ':') pattern[n++] = '\\';
        unsigned name_at = n;
        put_swap_name(pattern + n, 0, 0);
        for (unsigned i = 4; i < 12; ++i)
            if (i != 8) pattern[n + i] = '?';
        // Collected first, deleted after: a search goes on through the
        // directory it reads.
        char stale[8][13];
        int count = 0;
        dos_find_data found;
        for (int r = dos_find_first(pattern, 0, &found); r == 0 && count < 8; r = dos_find_next(&found)) {
            bool ok = found.name[8] == '.' && found.name[12] == 0;
            uint16_t segment = (uint16_t)hex_value(found.name + 4, 4, &ok);
            uint16_t cookie = (uint16_t)hex_value(found.name + 9, 3, &ok);
            if (!ok || owner_runs(segment, cookie)) continue;
            for (int i = 0; i < 13; ++i) stale[count][i] = found.name[i];
            ++count;
        }
        biosregs r;
        if (count) fat_refreshed(drive_of(pattern), &r);
        for (int k = 0; k < count; ++k) {
            for (int i = 0; i < 13; ++i) pattern[name_at + i] = stale[k][i];
            dos_delete(pattern);
        }
        if (count) fat_refreshed(0, &r);
    }
}
