// Control side of the simulated PC: what tests and the host front end use
// to set the machine up, drive it and look at it. The program side is
// platform/pc.h, implemented over the same model.
#pragma once
#include <stdint.h>

#include "platform/pc.h"

#include <functional>
#include <string>
#include <vector>

// A fresh machine: 1 MB of memory with the BIOS data area, mode 3 with all
// pages blank in attribute 0x07, cursor at 0,0 of every page (shape
// 0x0607), empty key buffer, shift flags 0, virtual time 0 and the DOS
// clock at Sat Jul 01 13:05:09 1989, break checking off, switch character
// "/", no environment, no folder, no faults, no hooks. Every test starts
// with it.
void sim_reset();

// ---- Screen --------------------------------------------------------------
uint8_t* sim_memory();                                   // the 1 MB
uint8_t sim_char(int row, int col, int page = 0);        // 0-based
uint8_t sim_attr(int row, int col, int page = 0);
void sim_set_cell(int row, int col, uint8_t ch, uint8_t attr, int page = 0);
std::string sim_row_text(int row, int page = 0);         // 80 characters
void sim_cursor(int* row, int* col, int page = 0);
uint8_t sim_video_mode();
uint8_t sim_active_page();
void sim_set_video_mode(uint8_t mode);                   // as BIOS 00h would
// Int 10h AH=11h with BL=0, a ROM font loaded and the screen's rows set
// from it: AL=11h 8x14, 12h 8x8, 14h 8x16. The rows are the scan lines over
// the font's height (400 lines: 28, 50, 25; 350 lines: 25, 43, 21); the BIOS
// data follow (0040:0084 rows less one, 0085 the height, 004C the page
// size: rows x columns x 2 + 100h, the cursor shape), video memory stays.
void sim_video_load_rom_font(uint8_t function);
// Int 10h AH=12h BL=30h: the scan lines of the next text mode set, 200,
// 350 or 400 (400 after a reset; mode 3 then has the 8x16 font, on 350
// lines 8x14).
void sim_video_select_scan_lines(int lines);
// The adapter: a VGA, whose CRT controller registers read back (3D4h/3D5h,
// 3B4h/3B5h in mode 7), or an EGA, where they are write-only and read as
// FFh. A VGA after a reset.
enum sim_adapter { sim_vga, sim_ega };
void sim_set_video_adapter(sim_adapter adapter);
// The display start that the CRT controller holds (registers 0Ch/0Dh), in
// cells: the BIOS sets it with the page; a program may move it itself.
uint16_t sim_display_start();
// What the display shows: row and column (0-based) from the display start.
uint8_t sim_shown_char(int row, int col);
uint8_t sim_shown_attr(int row, int col);
std::string sim_shown_row_text(int row);
int sim_rows();                                          // 0040:0084 plus one

// ---- Keyboard --------------------------------------------------------------
// Puts a key code into the BIOS buffer (16-bit code, scan code high).
// False when the buffer (15 keys) is full.
bool sim_push_key(uint16_t code);
void sim_push_text(const char* text);                     // ASCII, with scan codes
int sim_keys_waiting();
void sim_set_shift_flags(uint8_t flags);                  // 0040:0017
// Called whenever the program waits for a key with the buffer empty (a key
// check that finds nothing, a blocking read). The hook may push keys, look
// at the screen, advance time. When it returns false, or no hook is set and
// the buffer stays empty, the run ends: sim_run returns sim_stopped.
void sim_set_idle_hook(std::function<bool()> hook);

// ---- Time ------------------------------------------------------------------
uint64_t sim_now_us();                                    // virtual time
void sim_advance_us(uint64_t us);
void sim_set_datetime(int year, int month, int day, int hour, int minute, int second);
// Host runs: virtual time follows the monotonic clock and the DOS clock the
// host's local time.
void sim_use_real_time(bool on);

// ---- Speaker ---------------------------------------------------------------
struct sim_tone {
    uint64_t start_us, end_us;  // end_us == 0 while it still sounds
    unsigned divisor;           // channel 2 divisor; 1193181 / divisor Hz
};
const std::vector<sim_tone>& sim_tones();
int sim_beeps();                                          // BIOS bells sounded
bool sim_speaker_on();

// ---- Ports, interrupts -----------------------------------------------------
// A device model claims a range of I/O ports.
struct sim_port_device {
    std::function<uint8_t(uint16_t port)> read;
    std::function<void(uint16_t port, uint8_t value)> write;
};
void sim_attach_ports(uint16_t first, uint16_t last, sim_port_device device);
bool sim_interrupts_enabled();
// Software side of the interrupt controller models: raise a hardware
// interrupt vector now if interrupts are enabled (used by the 8259 model).
// Handlers installed with dos_set_vector at an address made by
// sim_bind_handler run as C++ functions.
far_ptr sim_bind_handler(std::function<void()> handler);
void sim_call_vector(uint8_t vector);
// Called after every program-side platform call and every advance of
// virtual time: chip models deliver their interrupts from here.
void sim_set_tick_hook(std::function<void()> hook);
// Runs what the far address holds (a bound handler or one of the BIOS's
// own) with interrupts disabled for its duration, whatever the flag: what a
// handler's far call or jump to the one it replaced comes to.
void sim_call_address(far_ptr address);
// True when the address is one that sim_bind_handler made since the last
// reset (bindings do not survive sim_reset).
bool sim_address_bound(far_ptr address);
// A software interrupt (INT n): runs vector n's handler regardless of the
// interrupt flag.
void sim_software_interrupt(uint8_t vector);
// A key at the keyboard controller: the scan code (bit 7 set for a
// release) goes to port 0x60 and keyboard interrupt 9 is raised (when
// interrupts are enabled). The BIOS's own int 9 handler keeps the shift
// flags for Shift, Ctrl and Alt and stores the key code in the ring.
void sim_key_scan(uint8_t scan);

// ---- DOS ---------------------------------------------------------------
// The host folder that is the DOS current directory (drive C:), and its
// root: "C:", "\\" and "/" lead there. Names match host entries whatever
// their case; a host name that is not an 8.3 name shows under a short name
// as DOSBox gives it (my-capture-2024.txt is MY-CAP~1.TXT), the same for
// the whole run; names starting with a dot, and symbolic links that lead
// out of the folder, are not seen. A file that DOS creates gets a
// lower-case host name. Directory searches list entries
// sorted by name, in upper case, "." and ".." first in a subdirectory.
void sim_set_folder(const std::string& host_dir);
// DOS 4301h for tests: hidden (02h) and system (04h) are recorded by the
// simulation (a host file has no such bits); read-only (01h) clears the
// host file's owner write permission, and a host file without it is
// read-only in any case.
void sim_set_file_attributes(const std::string& dos_name, uint8_t attributes);
void sim_set_env(const std::string& name, const std::string& value);
// What program execution runs: (program, command tail text without its
// count byte and carriage return). Its result is the exit code.
void sim_set_exec_hook(std::function<int(const std::string& program, const std::string& tail)> hook);
// Where dos_find_program looks: by default as DOS does, in the folder and
// the directories of the environment's PATH; a host front end whose exec
// runs host programs answers for the host instead, and for a program it
// did not find may put into *missing what dos_program_missing_text gives.
void sim_set_program_lookup(std::function<bool(const std::string& name, std::string* missing)> lookup);
uint8_t sim_break_check();
// DOS 3701h for tests: the switch character that 3700h reports from then on
// (some users set "-").
void sim_set_switch_char(char c);
// Free conventional memory for the program's heap, in bytes (mem_alloc
// fails beyond it; 32768 after a reset).
void sim_set_heap_limit(size_t bytes);
// The heap as a DOS program of ours has it: a region of that many bytes,
// blocks placed in it by the DOS build's allocator (first fit, a 4-byte
// header each, sizes rounded up to 4). Set before the program allocates.
void sim_set_dos_heap(size_t bytes);

// ---- Conventional memory and the swapped exec -------------------------
// DOS's memory chain from segment 0800h to A000h: the program's block (its
// PSP at 0800h; the PSP, start-up code and swap stub, then the image the
// swap stores) and free memory above it. A reset gives the program
// about KELVOR's sizes, 1536 and 41472 bytes, and fills its image with a
// pattern. dos_exec_swapped stores the image in the XMS model, else the
// EMS model, else a file SWAPnnnn in the directory named by TEMP or TMP
// (else C:\), and a swapped child is loaded over the image's place.
void sim_set_program_memory(uint32_t stub_bytes, uint32_t image_bytes);
uint16_t sim_program_segment();
// The image holds what it held after the reset.
bool sim_program_image_intact();
// The largest free block in bytes: what EXEC gives a child; in an exec
// hook, what the running child got.
uint32_t sim_free_memory();
// In an exec hook: the child leaves a resident program of that many bytes
// at the start of the block it got.
void sim_leave_resident(uint32_t bytes);
// The drivers (a reset: both installed, 15360 KB of XMS and 945 pages of
// EMS free, as in DOSBox with 16 MB), and the blocks they hold for us.
void sim_set_xms(bool installed, uint32_t free_kb);
void sim_set_ems(bool installed, uint32_t free_pages);
int sim_xms_blocks();
int sim_ems_handles();
// In an exec hook: every XMS and EMS block is freed (a child that freed
// what it did not own).
void sim_lose_swap_blocks();
// Fills every XMS and EMS block a swap holds with the byte (a child that wrote over it).
void sim_write_over_swap_blocks(uint8_t value);

// Faults a test can inject.
// open/create of that name fails (a name without a directory fails in
// every directory); several names may be set.
void sim_fail_open(const std::string& dos_name);
// Off: a read-only file opens for writing and is written, and a create
// over it truncates it, as DOSBox's FAT code does on a mounted image
// (on by default, as DOS does).
void sim_enforce_read_only(bool on);
// Reads of this one file fail (carry set) once they reach `bytes` into it:
// a read across that point comes back short, the next one fails.
void sim_fail_reads_of(const std::string& dos_name, long bytes);
// Writes to files take n more bytes in all, then come up short (-1: no limit).
void sim_disk_full_after(long bytes);
// How the full disk shows. DOS on a FAT drive (and DOSBox on a disk image)
// gives a short count. DOSBox on a host folder mounted as a drive buffers
// the writes: each reports its full count, the file keeps only what fitted,
// and the handle's close fails (carry set). The short count after a reset.
// Function 36h (dos_disk_free) tells the room left in the first case,
// and a fixed large free space in the second, as DOSBox does.
enum sim_disk_full_style { sim_full_short_write, sim_full_fails_at_close };
void sim_set_disk_full_style(sim_disk_full_style style);
// Reads from files deliver n more bytes in all, then fail (-1: no fault).
void sim_fail_read_after(long bytes);
// A slow disk (a floppy): each read from a file takes the virtual time its
// bytes need at this many bytes a second (0: no time, the default).
void sim_set_read_rate(long bytes_per_second);
// How many reads of files (not of the console) the programs have made: a
// host front end tells a program that reads between its key checks (a
// long scan looking out for ESC) from one that only waits for a key.
uint64_t sim_file_reads();
// That many more allocations succeed, then every one fails (-1: no fault).
void sim_fail_alloc_after(int successful_allocations);
// A power cut: that many more DOS file calls (open, create, close, read,
// write, seek, search, free space, delete, rename, attributes) run, and
// the next one never happens: the run stops there and sim_run returns
// sim_stopped, the files as those calls left them on the disk (-1: none).
void sim_stop_at_file_call(long calls);

// ---- Running a program -------------------------------------------------
// The processor the programs run on (a 386 after a reset). Before a 386,
// each program's start-up refuses to run: it prints "<NAME> needs an 80386
// or later processor." and a line end on standard output and ends with
// status 1, the program's entry never called.
enum sim_processor { sim_processor_8086, sim_processor_80286, sim_processor_80386 };
void sim_set_processor(sim_processor processor);

enum { sim_stopped = -2 };
// Runs entry(argc, argv) with argv = args (args[0] the program's name;
// "PROGRAM" when args is empty), after the start-up's processor check,
// until it returns or ends through dos_exit;
// returns the exit status, or sim_stopped when the idle hook ended the run.
// As DOS does, the files the program left open are closed when it ends.
// Runs nest: an exec hook may sim_run a child program.
int sim_run(int (*entry)(int argc, char** argv), const std::vector<std::string>& args);
