// dos_exec: DOS 4B00h, load and run a child program, then 4Dh for its
// exit code. crt0 has given back all memory beyond our segment, so the
// child has room.
#include "platform/dos/biosregs.h"
#include "platform/dos/cpu.h"
#include "platform/dos/dos_internal.h"
#include "platform/pc.h"

namespace {

struct exec_parameters {
    uint16_t environment;  // 0: the child inherits a copy of ours
    far_ptr tail;
    far_ptr fcb1;
    far_ptr fcb2;
} __attribute__((packed));

// Unopened FCBs with blank names, which DOS copies to the child's PSP at
// 5Ch and 6Ch.
struct blank_fcb {
    uint8_t drive;
    char name[11];
    uint8_t rest[25];
};

blank_fcb fcbs[2];

far_ptr near_far(const void* p) {
    far_ptr f;
    f.offset = near_offset(p);
    f.segment = cpu_data_segment();
    return f;
}

}  // namespace

int dos_exec(const char* program, const uint8_t* tail) {
    for (blank_fcb& f : fcbs) {
        f.drive = 0;
        for (char& c : f.name) c = ' ';
        for (uint8_t& b : f.rest) b = 0;
    }
    exec_parameters block;
    block.environment = 0;
    block.tail = near_far(tail);
    block.fcb1 = near_far(&fcbs[0]);
    block.fcb2 = near_far(&fcbs[1]);

    if (dos_call(nullptr, 0x4B00, near_offset(&block), 0, near_offset(program)) < 0) return -1;
    biosregs r;
    dos_call(&r, 0x4D00, 0, 0, 0);
    return r.al;
}
