// The PC services that the system code calls. One interface, two
// implementations chosen at link time: platform/dos (real mode, the real
// BIOS and DOS) and platform/sim (the simulated PC used by tests and the host
// front end). System code includes this header and nothing platform-specific.
//
// Numbers are BIOS numbers here: rows and columns count from 0.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "platform/dos_codes.h"

// A real-mode far address, offset first as it lies in the vector table.
struct far_ptr {
    uint16_t offset;
    uint16_t segment;
};

// ---- BIOS video, interrupt 10h ------------------------------------------
uint8_t bios_video_get_mode(uint8_t* columns, uint8_t* page);   // 0Fh
void bios_video_set_mode(uint8_t mode);                         // 00h
void bios_video_set_page(uint8_t page);                         // 05h
void bios_video_set_cursor(uint8_t page, uint8_t row, uint8_t col);  // 02h
// 03h: position and shape (CH start line in the high byte, CL end line low)
void bios_video_get_cursor(uint8_t page, uint8_t* row, uint8_t* col, uint16_t* shape);
void bios_video_set_cursor_shape(uint16_t shape);               // 01h
// 06h / 07h: lines == 0 clears the rectangle; rows and columns inclusive
void bios_video_scroll_up(uint8_t lines, uint8_t attr, uint8_t top, uint8_t left,
                          uint8_t bottom, uint8_t right);
void bios_video_scroll_down(uint8_t lines, uint8_t attr, uint8_t top, uint8_t left,
                            uint8_t bottom, uint8_t right);
uint16_t bios_video_read_cell(uint8_t page);                    // 08h: AH attr, AL char
void bios_video_write_cell(uint8_t page, uint8_t ch, uint8_t attr, uint16_t count);  // 09h
void bios_video_teletype(uint8_t ch);                           // 0Eh (used for the bell)

// ---- Far memory (video memory at B800/B000, the BIOS data area at 0040) --
uint8_t far_read8(uint16_t segment, uint16_t offset);
uint16_t far_read16(uint16_t segment, uint16_t offset);
void far_write8(uint16_t segment, uint16_t offset, uint8_t value);
void far_write16(uint16_t segment, uint16_t offset, uint16_t value);
// n bytes from data to segment:offset in one move (a row of cells).
void far_write_block(uint16_t segment, uint16_t offset, const void* data, uint16_t n);
// n bytes from segment:offset to data in one move.
void far_read_block(uint16_t segment, uint16_t offset, void* data, uint16_t n);

// The BIOS tick counter at 0040:006C, 18.2 ticks a second.
uint32_t bios_ticks();

// ---- BIOS keyboard, interrupt 16h ---------------------------------------
// 01h: true when a key waits (its code, which may be 0 after Ctrl-Break,
// goes to *code); the key stays in the buffer.
bool bios_key_check(uint16_t* code);
uint16_t bios_key_read();                                       // 00h
uint8_t bios_key_shift_flags();                                 // 02h

// ---- I/O ports and the interrupt flag -----------------------------------
uint8_t port_in(uint16_t port);
void port_out(uint16_t port, uint8_t value);
// Returns the flags as they were (to hand back to cpu_restore_flags) and
// disables interrupts.
uint32_t cpu_disable_interrupts();
void cpu_restore_flags(uint32_t flags);
void cpu_enable_interrupts();

// ---- DOS, interrupt 21h --------------------------------------------------
far_ptr dos_get_vector(uint8_t vector);                          // 35h
void dos_set_vector(uint8_t vector, far_ptr handler);           // 25h

uint8_t dos_console_input();   // 07h: no echo; an extended key comes as 0, then its scan code

// Handles: 0 standard input, 1 standard output. All return -1 on failure.
int dos_open(const char* name, uint8_t access);     // 3Dh: a dos_open_mode
int dos_create(const char* name);                   // 3Ch, attribute 0: created or truncated
int dos_close(int handle);                          // 3Eh
int dos_read(int handle, void* buffer, uint16_t n); // 3Fh: bytes read (0 at end)
int dos_write(int handle, const void* buffer, uint16_t n);  // 40h: bytes written (short when full)
int32_t dos_seek(int handle, int32_t offset, uint8_t whence);  // 42h: a dos_seek_origin

// The disk transfer area as functions 4Eh/4Fh fill it (43 bytes).
struct dos_find_data {
    uint8_t reserved[21];
    uint8_t attribute;
    uint16_t time;
    uint16_t date;
    uint32_t size;
    char name[13];  // NAME.EXT, upper case, NUL-terminated
} __attribute__((packed));
// Sets the DTA to *data, then 4Eh / 4Fh. 0 on a match, -1 when none is left.
int dos_find_first(const char* pattern, uint16_t attribute, dos_find_data* data);
int dos_find_next(dos_find_data* data);

// 4300h: the attribute byte of a file or directory (a dos_attribute), or
// -1 when DOS finds no such entry.
int dos_get_attributes(const char* name);
int dos_delete(const char* name);                   // 41h: 0, or -1
// 4400h: true when the handle is a device (DX bit 7), not a file.
bool dos_is_device(int handle);

// The current drive (19h, 0 = A:) and directory (47h: the path without
// drive and leading backslash, 64 bytes at most), and their setters (0Eh,
// 3Bh with a full name). A child can change both: they are DOS's, not
// the program's.
uint8_t dos_get_drive();
void dos_set_drive(uint8_t drive);
bool dos_get_directory(char* path);                 // path holds 65 bytes
bool dos_set_directory(const char* path);

struct dos_datetime {
    uint16_t year;
    uint8_t month, day, weekday;                // weekday 0 = Sunday
    uint8_t hour, minute, second, hundredths;
};
void dos_get_datetime(dos_datetime* now);           // 2Ah then 2Ch

// 36h for the current drive: the bytes of one cluster and the clusters
// free. False when DOS does not know the drive.
bool dos_disk_free(uint32_t* cluster_bytes, uint32_t* free_clusters);

// Directory entries by name. Each returns 0, or -1 when DOS refuses.
// 56h: DOS never replaces a file: a `to` that exists is refused.
int dos_rename(const char* from, const char* to);
// 3Ch with CX = the attributes (hidden, system): DOSBox 0.74's 4301h
// changes no attribute, its create gives the new file the ones asked for.
int dos_create_with(const char* name, uint8_t attributes);

// The value of a variable of our environment, or a null pointer.
const char* dos_getenv(const char* name);
char dos_switch_char();                             // 3700h, normally '/'

// 4B00h: runs program with the command tail in DOS form (count byte, text,
// carriage return; 128 bytes at most) and our environment. Returns the
// child's exit code (4Dh) or -1 when it could not be started.
int dos_exec(const char* program, const uint8_t* tail);
// The same with the program's image swapped out while the child runs (to
// XMS, else EMS, else a file in TEMP, TMP or the current directory), so
// that the child gets nearly all memory; unswapped when none can take it.
// If the image cannot come back, it says so in one line and ends the
// program with status 0.
int dos_exec_swapped(const char* program, const uint8_t* tail);

// Deletes the swap files of dos_exec_swapped (in TEMP, TMP or the current
// directory) whose owner no longer runs: left by a PC reset or a drive that
// went away during a child. Another KELVOR's, swapped out while this one
// runs as its child's child, stays.
void dos_remove_stale_swap_files();

// Whether the command interpreter would find the command `name` (no
// extension): NAME.COM, NAME.EXE or NAME.BAT in the current directory, then
// in each directory of PATH. What exec runs on the simulated PC's host
// front end are host programs: there it asks the host.
bool dos_find_program(const char* name);
// After dos_find_program said no, where the commands are not DOS files
// (the simulated PC's host front end): the lines, '\n' between them, that
// say what was looked for and where. Null on DOS, whose search the caller
// tells in DOS's terms.
const char* dos_program_missing_text();

void dos_set_break_check(uint8_t on);               // 3301h
uint8_t dos_get_break_check();                      // 3300h

[[noreturn]] void dos_exit(uint8_t status);          // 4Ch

// ---- The line beyond a serial port -----------------------------------------
// On DOS a port's line is the modem's, which the program does not see: both
// are null. Where the line is the host's (the simulated PC's host front end:
// a TCP peer), serial_line_call makes the call when there is none (the first
// time, and again after one that failed or dropped) and holds it; null when
// the line is up, else why not ("no answer at 127.0.0.1:2323: connection
// refused"). serial_line_lost says once why a line that was up has gone
// since, else null.
const char* serial_line_call(int port);
const char* serial_line_lost(int port);

// ---- Memory --------------------------------------------------------------
// The program's heap: open files' buffers, the serial driver's blocks.
void* mem_alloc(size_t bytes);    // null when short
void mem_free(void* block);
