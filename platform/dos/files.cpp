// DOS file handles and the directory search, interrupt 21h.
#include "platform/dos/biosregs.h"
#include "platform/dos/dos_internal.h"
#include "platform/pc.h"

// Wraps DOS file, directory and drive services as plain functions, nearly all through one
// register-loading call of interrupt 21h. Wrappers that need only the outcome pass null and get a
// scratch block; those that need CX, DX or AL hand in their own and read it afterwards. A search
// keeps its state in the caller's buffer, so the same one must go from the first call to the next.
int dos_call(biosregs* r, uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx, uint16_t di) {
    biosregs own;
    if (!r) r = &own;
    init_regs(r);
    r->ax = ax;
    r->bx = bx;
    r->cx = cx;
    r->dx = dx;
    r->di = di;
    intcall(0x21, r, r);
    // AX widens unsigned, so a successful FFFFh comes back as 65535, distinct from -1.
    return (r->flags & flag_carry) ? -1 : r->ax;
}

// -1 when DOS sets carry, else 0.
static int refused(int result) {
    return result < 0 ? -1 : 0;
}

int dos_open(const char* name, uint8_t access) {
    return dos_call(nullptr, 0x3D00 | access, 0, 0, near_offset(name));
}

// Function 3Ch empties an existing file of that name.
int dos_create(const char* name) {
    return dos_create_with(name, 0);
}

int dos_close(int handle) {
    return refused(dos_call(nullptr, 0x3E00, (uint16_t)handle, 0, 0));
}

int dos_read(int handle, void* buffer, uint16_t n) {
    return dos_call(nullptr, 0x3F00, (uint16_t)handle, n, near_offset(buffer));
}

int dos_write(int handle, const void* buffer, uint16_t n) {
    // A full disk shows as a count below n, not as -1.
    return dos_call(nullptr, 0x4000, (uint16_t)handle, n, near_offset(buffer));
}

int32_t dos_seek(int handle, int32_t offset, uint8_t whence) {
    biosregs r;
    if (dos_call(&r, 0x4200 | whence, (uint16_t)handle, (uint16_t)((uint32_t)offset >> 16), (uint16_t)offset) < 0)
        return -1;
    // The new position comes back in DX:AX: DX 1 and AX 2 make 65538.
    return (int32_t)((uint32_t)r.dx << 16 | r.ax);
}

static void set_dta(dos_find_data* data) {
    dos_call(nullptr, 0x1A00, 0, 0, near_offset(data));
}

int dos_find_first(const char* pattern, uint16_t attribute, dos_find_data* data) {
    set_dta(data);
    return refused(dos_call(nullptr, 0x4E00, 0, attribute, near_offset(pattern)));
}

int dos_find_next(dos_find_data* data) {
    // The search state lives in the DTA: point DOS at this one again, in
    // case something set another DTA in between.
    set_dta(data);
    return refused(dos_call(nullptr, 0x4F00, 0, 0, 0));
}

bool dos_disk_free(uint32_t* cluster_bytes, uint32_t* free_clusters) {
    biosregs r;
    dos_call(&r, 0x3600, 0, 0, 0);  // DL 0: the current drive
    // Function 36h reports a bad drive by AX = FFFFh, not by carry, so dos_call's result cannot
    // tell.
    if (r.ax == 0xFFFF) return false;
    *cluster_bytes = (uint32_t)r.ax * r.cx;  // sectors per cluster, bytes per sector
    *free_clusters = r.bx;
    return true;
}

int dos_get_attributes(const char* name) {
    biosregs r;
    return dos_call(&r, 0x4300, 0, 0, near_offset(name)) < 0 ? -1 : (int)(r.cx & 0xFF);
}

int dos_delete(const char* name) {
    return refused(dos_call(nullptr, 0x4100, 0, 0, near_offset(name)));
}

bool dos_is_device(int handle) {
    biosregs r;
    // Bit 7 of DX marks a character device; a refused call counts as no device.
    return dos_call(&r, 0x4400, (uint16_t)handle, 0, 0) >= 0 && (r.dx & 0x80);
}

uint8_t dos_get_drive() {
    biosregs r;
    dos_call(&r, 0x1900, 0, 0, 0);
    return r.al;
}

void dos_set_drive(uint8_t drive) {
    // Drives count from 0 for A here, while function 36h takes 0 as the current one.
    dos_call(nullptr, 0x0E00, 0, 0, drive);
}

bool dos_get_directory(char* path) {
    biosregs r;
    init_regs(&r);
    r.ah = 0x47;
    r.dl = 0;  // the current drive
    // The buffer goes in SI, which dos_call cannot set.
    r.si = near_offset(path);
    intcall(0x21, &r, &r);
    if (r.flags & flag_carry) {
        path[0] = 0;
        return false;
    }
    return true;
}

bool dos_set_directory(const char* path) {
    return dos_call(nullptr, 0x3B00, 0, 0, near_offset(path)) >= 0;
}
