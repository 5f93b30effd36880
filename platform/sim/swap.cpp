// The swapped exec on the simulated PC, as the DOS build does it
// (platform/dos/swap.cpp and swap_stub.S): the program's image, the bytes
// of its block above the swap stub, goes to the XMS driver's model, else
// the EMS driver's, else a file in the directory named by TEMP or TMP
// (else C:\), and the block shrinks to the stub while the child runs; the
// child is loaded where the image was. Coming back, the block grows again,
// or moves to another free block large enough when a program the child
// left resident sits above it; when the image cannot come back the
// program prints one line and ends with status 0. When nothing can take
// the image, or an interrupt vector points into it, the child runs with
// the program in memory.
#include "platform/sim/swap.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/sim/machine.h"
#include "platform/sim/dos_console.h"
#include "platform/sim/dos_files.h"
#include "platform/sim/dos_process.h"
#include "platform/sim/virtual_time.h"
#include "platform/sim/memory_chain.h"

namespace sim {

namespace {

// A driver's blocks by handle, and what it has left.
struct swap_store {
    bool installed;
    uint32_t free_units;                      // KB for XMS, 16 KB pages for EMS
    std::map<uint16_t, std::vector<uint8_t>> blocks;
    uint16_t next_handle;
};

enum : uint32_t { ems_page_bytes = 16384 };

// DOSBox's defaults with 16 MB of memory: 15 MB of XMS, 945 EMS pages.
const uint32_t default_xms_kb = 15360, default_ems_pages = 945;
// About KELVOR's sizes: the PSP, start-up code and stub; the image above them.
const uint32_t default_stub_bytes = 1536, default_image_bytes = 41472;

swap_store xms, ems;
uint32_t stub_bytes, image_bytes;
std::vector<uint8_t> image_at_start;

const char place_lost_text[] = "KELVOR could not come back: a resident program took its memory.\r\n";
const char image_lost_text[] = "KELVOR could not come back: its swapped-out image is lost.\r\n";

uint16_t paragraphs(uint32_t bytes) { return (uint16_t)((bytes + 15) / 16); }
uint32_t image_address() { return ((uint32_t)program_segment() << 4) + stub_bytes; }

// Where an EXEC returns to: in the image (dos_exec), or in the stub below
// it (dos_exec_swapped).
far_ptr stub_return_point() { return {(uint16_t)(stub_bytes - 0x40), program_segment()}; }

void place_program() {
    reset_memory_chain();
    set_image_return_point({(uint16_t)(stub_bytes + 0x100), program_segment()});
    resize_program_block(paragraphs(stub_bytes + image_bytes));
    // Something of each byte value, so that an image put back wrong shows.
    image_at_start.resize(image_bytes);
    for (uint32_t i = 0; i < image_bytes; ++i) image_at_start[i] = (uint8_t)(i * 131 + i / 256 + 7);
    memcpy(memory + image_address(), image_at_start.data(), image_bytes);
}

// An interrupt vector into the image would lead into the child's memory.
// The terminate address (22h) is DOS's, set at every EXEC to the caller's
// return point (after an unswapped run, into the image); the child gets
// the stub's own as its return point.
bool vectors_clear_of_image() {
    for (uint32_t v = 0; v < 256; ++v) {
        if (v == 0x22) continue;
        uint32_t at = ((uint32_t)rd16(v * 4 + 2) << 4) + rd16(v * 4);
        if (at >= image_address() && at < image_address() + image_bytes) return false;
    }
    return true;
}

enum target { to_none, to_xms, to_ems, to_file };

uint16_t reserve(swap_store* s, uint32_t units) {
    if (!s->installed || s->free_units < units) return 0;
    s->free_units -= units;
    uint16_t h = ++s->next_handle;
    s->blocks[h].assign(memory + image_address(), memory + image_address() + image_bytes);
    return h;
}

void release(swap_store* s, uint32_t units, uint16_t handle) {
    if (s->blocks.erase(handle)) s->free_units += units;
}

uint32_t xms_units() { return (image_bytes + 1023) / 1024; }
uint32_t ems_units() { return (image_bytes + ems_page_bytes - 1) / ems_page_bytes; }

// The run's cookie: it names the swap file with the stub's PSP segment,
// and the stub keeps it, so that KELVOR knows its own files and whether
// their owner still runs. A new one for every swapped run.
uint16_t cookie;
std::vector<uint16_t> running;  // the cookies of the runs whose child runs now

// Fletcher's sum over the image, as the stub checks it coming back.
uint32_t image_sum() {
    uint32_t a = 0, b = 0;
    for (uint32_t i = 0; i < image_bytes; ++i) {
        a = (a + memory[image_address() + i]) % 65535;
        b = (b + a) % 65535;
    }
    return b << 16 | a;
}

std::string swap_directory() {
    const char* dir = dos_getenv("TEMP");
    if (!dir || !*dir) dir = dos_getenv("TMP");
    std::string d = dir && *dir ? dir : "C:\\";
    if (d.back() != '\\') d += '\\';
    return d;
}

// KVSWssss.ccc: the stub's PSP segment and the low 12 bits of the cookie.
std::string swap_file_name(const std::string& dir, uint16_t segment, uint16_t run_cookie) {
    char name[16];
    snprintf(name, sizeof name, "KVSW%04X.%03X", segment, run_cookie & 0xFFF);
    return dir + name;
}

// The swap file, written only when the drive has the clusters it needs
// (36h): DOSBox's FAT code reports a write with no free cluster as whole
// and can put it over the directory.
std::string write_swap_file() {
    uint32_t cluster = 0, free_clusters = 0;
    if (dos_disk_free(&cluster, &free_clusters) && cluster != 0 &&
        (image_bytes + cluster - 1) / cluster > free_clusters)
        return "";
    std::string name = swap_file_name(swap_directory(), program_segment(), cookie);
    int h = dos_create(name.c_str());
    if (h < 0) return "";
    bool whole = dos_write(h, memory + image_address(), (uint16_t)image_bytes) == (int)image_bytes;
    if (dos_close(h) != 0 || !whole) {
        delete_file(name);
        return "";
    }
    return name;
}

// Whole, and ending where the image ends: a file a child lengthened or
// wrote over is not the image.
bool read_swap_file(const std::string& name) {
    int h = dos_open(name.c_str(), dos_open_read);
    if (h < 0) return false;
    std::vector<uint8_t> back(image_bytes + 1);
    bool whole = dos_read(h, back.data(), (uint16_t)image_bytes) == (int)image_bytes &&
                 dos_read(h, back.data() + image_bytes, 1) == 0;
    dos_close(h);
    delete_file(name);
    if (whole) memcpy(memory + image_address(), back.data(), image_bytes);
    return whole;
}

}  // namespace


void reset_swap() {
    xms = {true, default_xms_kb, {}, 0};
    ems = {true, default_ems_pages, {}, 0};
    cookie = 0x2A5;
    running.clear();
    stub_bytes = default_stub_bytes;
    image_bytes = default_image_bytes;
    place_program();
}

}  // namespace sim

using namespace sim;

int dos_exec_swapped(const char* program, const uint8_t* tail) {
    program_call();
    std::string name = program;  // dos_getenv's value may be replaced below
    target t = to_none;
    uint16_t handle = 0;
    std::string file;
    cookie = (uint16_t)(cookie * 25173 + 13849);
    if (!vectors_clear_of_image())
        t = to_none;
    else if ((handle = reserve(&xms, xms_units())) != 0)
        t = to_xms;
    else if ((handle = reserve(&ems, ems_units())) != 0)
        t = to_ems;
    else if (!(file = write_swap_file()).empty())
        t = to_file;
    if (t == to_none) return dos_exec(name.c_str(), tail);
    uint32_t sum = image_sum();
    uint16_t run_cookie = cookie;

    auto release_store = [&] {
        if (t == to_xms) release(&xms, xms_units(), handle);
        if (t == to_ems) release(&ems, ems_units(), handle);
        if (t == to_file) delete_file(file);
    };
    auto lost = [&](const char* text) {
        release_store();
        console_write(text, (uint16_t)strlen(text));
        dos_set_break_check(1);
        throw exit_signal{0};
    };

    resize_program_block(paragraphs(stub_bytes));
    // The child is loaded where the image was.
    memset(memory + image_address(), 0xF6, image_bytes);
    running.push_back(run_cookie);
    int status = exec_child(name.c_str(), tail, stub_return_point());
    running.pop_back();

    uint32_t old_base = (uint32_t)program_segment() << 4;
    uint16_t full = paragraphs(stub_bytes + image_bytes);
    if (!resize_program_block(full)) {
        if (!move_program_block(full)) lost(place_lost_text);
        set_image_return_point({(uint16_t)(stub_bytes + 0x100), program_segment()});
        memmove(memory + ((uint32_t)program_segment() << 4), memory + old_base, stub_bytes);
    }
    bool back = false;
    if (t == to_file) {
        back = read_swap_file(file);
    } else {
        swap_store& s = t == to_xms ? xms : ems;
        auto it = s.blocks.find(handle);
        if (it != s.blocks.end()) {
            memcpy(memory + image_address(), it->second.data(), image_bytes);
            back = true;
        }
    }
    // The image is the one that left: its sum.
    if (!back || image_sum() != sum) lost(image_lost_text);
    release_store();
    return status;
}

void sim_set_xms(bool installed, uint32_t free_kb) {
    xms.installed = installed;
    xms.free_units = free_kb;
}

void sim_set_ems(bool installed, uint32_t free_pages) {
    ems.installed = installed;
    ems.free_units = free_pages;
}

int sim_xms_blocks() { return (int)xms.blocks.size(); }
int sim_ems_handles() { return (int)ems.blocks.size(); }

void sim_write_over_swap_blocks(uint8_t value) {
    for (swap_store* s : {&xms, &ems})
        for (auto& b : s->blocks) std::fill(b.second.begin(), b.second.end(), value);
}

void sim_lose_swap_blocks() {
    for (swap_store* s : {&xms, &ems}) s->blocks.clear();
}

void sim_set_program_memory(uint32_t stub, uint32_t image) {
    stub_bytes = stub;
    image_bytes = image;
    place_program();
}

uint32_t sim_free_memory() {
    uint16_t at;
    return (uint32_t)largest_free_block(&at) * 16;
}

void sim_leave_resident(uint32_t bytes) {
    uint16_t at;
    largest_free_block(&at);
    take_block(at, paragraphs(bytes), owner_resident);
}

uint16_t sim_program_segment() { return program_segment(); }

// The owner of KVSWssss.ccc runs when the PSP at ssss is a swapped run's
// whose child runs now, holding that cookie; the simulated PC's one
// program block is the only PSP there is.
void dos_remove_stale_swap_files() {
    program_call();
    for (const std::string& dir : {swap_directory(), std::string("C:\\")}) {
        dos_find_data found;
        std::vector<std::string> stale;
        for (int r = dos_find_first((dir + "KVSW????.???").c_str(), 0, &found); r == 0; r = dos_find_next(&found)) {
            unsigned segment = 0, run_cookie = 0;
            if (sscanf(found.name, "KVSW%4X.%3X", &segment, &run_cookie) != 2) continue;
            bool alive = false;
            for (uint16_t c : running)
                alive = alive || (segment == program_segment() && (c & 0xFFF) == run_cookie);
            if (!alive) stale.push_back(dir + found.name);
        }
        for (const std::string& name : stale) dos_delete(name.c_str());
    }
}

bool sim_program_image_intact() {
    return memcmp(memory + image_address(), image_at_start.data(), image_bytes) == 0;
}
