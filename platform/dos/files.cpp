// DOS file handles and the directory search, interrupt 21h.
#include "platform/dos/biosregs.h"
#include "platform/pc.h"

static int handle_result(const biosregs& r) {
    return (r.flags & flag_carry) ? -1 : r.ax;
}

int dos_open(const char* name, uint8_t access) {
    biosregs r;
    init_regs(&r);
    r.ah = 0x3D;
    r.al = access;
    r.dx = near_offset(name);
    intcall(0x21, &r, &r);
    return handle_result(r);
}

int dos_create(const char* name) {
    return dos_create_with(name, 0);
}

int dos_close(int handle) {
    biosregs r;
    init_regs(&r);
    r.ah = 0x3E;
    r.bx = (uint16_t)handle;
    intcall(0x21, &r, &r);
    return (r.flags & flag_carry) ? -1 : 0;
}

int dos_read(int handle, void* buffer, uint16_t n) {
    biosregs r;
    init_regs(&r);
    r.ah = 0x3F;
    r.bx = (uint16_t)handle;
    r.cx = n;
    r.dx = near_offset(buffer);
    intcall(0x21, &r, &r);
    return handle_result(r);
}

int dos_write(int handle, const void* buffer, uint16_t n) {
    biosregs r;
    init_regs(&r);
    r.ah = 0x40;
    r.bx = (uint16_t)handle;
    r.cx = n;
    r.dx = near_offset(buffer);
    intcall(0x21, &r, &r);
    return handle_result(r);
}

int32_t dos_seek(int handle, int32_t offset, uint8_t whence) {
    biosregs r;
    init_regs(&r);
    r.ah = 0x42;
    r.al = whence;
    r.bx = (uint16_t)handle;
    r.cx = (uint16_t)((uint32_t)offset >> 16);
    r.dx = (uint16_t)offset;
    intcall(0x21, &r, &r);
    if (r.flags & flag_carry) return -1;
    return (int32_t)((uint32_t)r.dx << 16 | r.ax);
}

static void set_dta(dos_find_data* data) {
    biosregs r;
    init_regs(&r);
    r.ah = 0x1A;
    r.dx = near_offset(data);
    intcall(0x21, &r, nullptr);
}

int dos_find_first(const char* pattern, uint16_t attribute, dos_find_data* data) {
    set_dta(data);
    biosregs r;
    init_regs(&r);
    r.ah = 0x4E;
    r.cx = attribute;
    r.dx = near_offset(pattern);
    intcall(0x21, &r, &r);
    return (r.flags & flag_carry) ? -1 : 0;
}

int dos_find_next(dos_find_data* data) {
    // The search state lives in the DTA: point DOS at this one again, in
    // case something set another DTA in between.
    set_dta(data);
    biosregs r;
    init_regs(&r);
    r.ah = 0x4F;
    intcall(0x21, &r, &r);
    return (r.flags & flag_carry) ? -1 : 0;
}

bool dos_disk_free(uint32_t* cluster_bytes, uint32_t* free_clusters) {
    biosregs r;
    init_regs(&r);
    r.ah = 0x36;
    r.dl = 0;  // the current drive
    intcall(0x21, &r, &r);
    if (r.ax == 0xFFFF) return false;
    *cluster_bytes = (uint32_t)r.ax * r.cx;  // sectors per cluster, bytes per sector
    *free_clusters = r.bx;
    return true;
}

int dos_get_attributes(const char* name) {
    biosregs r;
    init_regs(&r);
    r.ax = 0x4300;
    r.dx = near_offset(name);
    intcall(0x21, &r, &r);
    return (r.flags & flag_carry) ? -1 : (int)(r.cx & 0xFF);
}

int dos_delete(const char* name) {
    biosregs r;
    init_regs(&r);
    r.ah = 0x41;
    r.dx = near_offset(name);
    intcall(0x21, &r, &r);
    return (r.flags & flag_carry) ? -1 : 0;
}

bool dos_is_device(int handle) {
    biosregs r;
    init_regs(&r);
    r.ax = 0x4400;
    r.bx = (uint16_t)handle;
    intcall(0x21, &r, &r);
    return !(r.flags & flag_carry) && (r.dx & 0x80);
}

uint8_t dos_get_drive() {
    biosregs r;
    init_regs(&r);
    r.ah = 0x19;
    intcall(0x21, &r, &r);
    return r.al;
}

void dos_set_drive(uint8_t drive) {
    biosregs r;
    init_regs(&r);
    r.ah = 0x0E;
    r.dl = drive;
    intcall(0x21, &r, nullptr);
}

bool dos_get_directory(char* path) {
    biosregs r;
    init_regs(&r);
    r.ah = 0x47;
    r.dl = 0;  // the current drive
    r.si = near_offset(path);
    intcall(0x21, &r, &r);
    if (r.flags & flag_carry) {
        path[0] = 0;
        return false;
    }
    return true;
}

bool dos_set_directory(const char* path) {
    biosregs r;
    init_regs(&r);
    r.ah = 0x3B;
    r.dx = near_offset(path);
    intcall(0x21, &r, &r);
    return !(r.flags & flag_carry);
}
