// DOS file handles and directory search over the host folder.
//
// Names: see dos_names.h; new files get lower-case host names. Handles
// 0-4 are the standard devices (0 and 1 and 2 the console, 3 AUX and 4 PRN
// swallowing output); files get handles 5-19. Attributes: a directory is
// 10h, a file 20h (archive), plus read-only (01h) when the host file lacks
// the owner's write permission; hidden (02h) and system (04h) exist only
// as the simulation records them (sim_set_file_attributes).
#include "platform/sim/dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <string.h>

#include <algorithm>
#include <map>
#include <set>

#include "platform/sim/dos_console.h"
#include "platform/sim/dos_names.h"
#include "platform/sim/machine.h"
#include "platform/sim/time_of_day.h"
#include "platform/sim/virtual_time.h"

namespace sim {

std::string folder;

namespace {

enum { first_file_handle = 5, handle_count = 20 };
enum : uint8_t {
    // What a host file cannot hold, so the simulation records it.
    recorded_bits = dos_attr_hidden | dos_attr_system,
    // What an entry shows only to a search that names it.
    searched_bits = dos_attr_hidden | dos_attr_system | dos_attr_directory,
};

// A character device opened by name, as DOS finds them before any file:
// CON reads the keyboard (line input) and writes the screen; the others
// swallow what is written, and a read gets the full count of zero bytes,
// every time (what DOSBox's NUL and PRN give).
enum device_kind : uint8_t { no_device, console_device, null_device };

struct open_file {
    int fd = -1;
    int depth = 0;        // the run that opened it
    bool lost_bytes = false;  // a write reported whole that the disk did not hold
    device_kind device = no_device;
    std::string name;     // joined upper-case path, for a fault of one file's reads
};

open_file handles[handle_count];
std::set<std::string> failing_names;       // joined upper-case paths
std::map<std::string, uint8_t> recorded_attributes;  // hidden and system bits
long disk_left;                              // -1: no limit
sim_disk_full_style full_style;
long read_left;                              // -1: no read fault
long read_rate;                              // bytes a second, 0: reads take no time
std::string read_fault_name;                 // one file whose reads fail
long read_fault_left;
bool read_only_enforced;
long calls_before_stop;                      // -1: no stop
uint64_t files_read;                         // reads of files (not of the console) since the start

struct search {
    std::vector<dos_find_data> matches;
    size_t next;
};
std::vector<search> searches;

std::string joined(const std::vector<std::string>& parts) {
    std::string s;
    for (const std::string& p : parts) s += (s.empty() ? "" : "\\") + p;
    return s;
}

bool has_wildcard(const std::vector<std::string>& parts) {
    for (const std::string& p : parts)
        if (p.find_first_of("*?") != std::string::npos) return true;
    return false;
}

bool fails(const std::vector<std::string>& parts) {
    return failing_names.count(joined(parts)) || failing_names.count(parts.back());
}

// A file call costs what every program call does; the one a power cut
// was set for never happens: the run stops there (sim_stop_at_file_call).
void file_call() {
    program_call();
    if (calls_before_stop < 0) return;
    if (calls_before_stop-- == 0) {
        calls_before_stop = -1;
        throw stop_signal{};
    }
}

int free_handle() {
    for (int h = first_file_handle; h < handle_count; ++h)
        if (handles[h].fd < 0) return h;
    return -1;
}

int take_handle(int fd) {
    int h = free_handle();
    if (h < 0) {
        close(fd);
        return -1;
    }
    handles[h].fd = fd;
    handles[h].depth = run_depth;
    return h;
}

open_file* file_of(int handle) {
    if (handle < first_file_handle || handle >= handle_count || handles[handle].fd < 0) return nullptr;
    return &handles[handle];
}

// DOS's device names match in any directory and with any extension
// (C:\SUB\NUL.TXT is NUL).
device_kind device_named(const std::vector<std::string>& parts) {
    std::string base = parts.back().substr(0, parts.back().find('.'));
    if (base == "CON") return console_device;
    static const char* const others[] = {"NUL", "PRN", "AUX", "LPT1", "LPT2", "LPT3",
                                         "COM1", "COM2", "COM3", "COM4", "CLOCK$"};
    for (const char* name : others)
        if (base == name) return null_device;
    return no_device;
}

int open_device(device_kind kind) {
    int h = free_handle();
    if (h < 0) return -1;
    // A descriptor that is never read or written: it only marks the slot.
    int fd = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (fd < 0) return -1;
    handles[h].fd = fd;
    handles[h].depth = run_depth;
    handles[h].device = kind;
    return h;
}

uint8_t attributes_of(const struct stat& st, const std::string& joined_name) {
    uint8_t a = S_ISDIR(st.st_mode) ? dos_attr_directory : dos_attr_archive;
    if (!(st.st_mode & S_IWUSR)) a |= dos_attr_read_only;
    auto it = recorded_attributes.find(joined_name);
    if (it != recorded_attributes.end()) a |= it->second & recorded_bits;
    return a;
}

void dos_stamp(time_t t, uint16_t* time, uint16_t* date) {
    struct tm lt;
    localtime_r(&t, &lt);
    int year = lt.tm_year + 1900;
    if (year < 1980) year = 1980;
    *time = (uint16_t)(lt.tm_hour << 11 | lt.tm_min << 5 | lt.tm_sec / 2);
    *date = (uint16_t)((year - 1980) << 9 | (lt.tm_mon + 1) << 5 | lt.tm_mday);
}

int open_host(const char* name, int flags, bool create) {
    std::vector<std::string> parts;
    if (!split_dos_path(name, &parts) || has_wildcard(parts) || fails(parts)) return -1;
    if (device_kind kind = device_named(parts)) return open_device(kind);
    std::string path;
    bool exists;
    if (!host_path(parts, &path, &exists)) return -1;
    if (!exists && !create) return -1;
    struct stat st;
    if (exists && stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return -1;
        // DOS refuses to write a read-only file (checked here, not left to
        // the host, which lets root write anything); DOSBox's FAT code on
        // a mounted image opens it all the same.
        bool read_only = (flags & (O_WRONLY | O_RDWR)) && !(st.st_mode & S_IWUSR);
        if (read_only && read_only_enforced) return -1;
        if (read_only) {
            chmod(path.c_str(), (st.st_mode | S_IWUSR) & 07777);
            int fd = open(path.c_str(), flags | O_CLOEXEC, 0644);
            chmod(path.c_str(), st.st_mode & 07777);
            return fd < 0 ? -1 : take_handle(fd);
        }
    }
    int fd = open(path.c_str(), flags | O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    int h = take_handle(fd);
    if (h >= 0) handles[h].name = joined(parts);
    return h;
}

void fill_entry(dos_find_data* d, const std::string& dos_name, uint8_t attr, const struct stat& st) {
    *d = dos_find_data{};
    d->attribute = attr;
    uint16_t time, date;
    dos_stamp(st.st_mtime, &time, &date);
    d->time = time;
    d->date = date;
    d->size = S_ISDIR(st.st_mode) ? 0 : (uint32_t)st.st_size;
    size_t n = dos_name.size() < 12 ? dos_name.size() : 12;
    for (size_t i = 0; i < n; ++i) d->name[i] = dos_name[i];
    d->name[n] = 0;
}

// The search's number lives in the DTA's reserved bytes, as DOS keeps its
// own search state there.
void mark(dos_find_data* d, uint32_t id) {
    d->reserved[0] = 3;  // drive C:
    d->reserved[17] = (uint8_t)id;
    d->reserved[18] = (uint8_t)(id >> 8);
    d->reserved[19] = (uint8_t)(id >> 16);
    d->reserved[20] = (uint8_t)(id >> 24);
}

uint32_t mark_of(const dos_find_data* d) {
    return d->reserved[17] | d->reserved[18] << 8 | d->reserved[19] << 16 | (uint32_t)d->reserved[20] << 24;
}

int deliver(uint32_t id, dos_find_data* data) {
    if (id == 0 || id > searches.size()) return -1;
    search& s = searches[id - 1];
    if (s.next >= s.matches.size()) return -1;
    *data = s.matches[s.next++];
    mark(data, id);
    return 0;
}

}  // namespace

bool delete_file(const std::string& dos_name) {
    std::vector<std::string> parts;
    std::string path;
    bool exists;
    if (!split_dos_path(dos_name, &parts) || has_wildcard(parts) || !host_path(parts, &path, &exists) || !exists)
        return false;
    return unlink(path.c_str()) == 0;
}

void reset_files() {
    for (int h = 0; h < handle_count; ++h) {
        if (handles[h].fd >= 0) close(handles[h].fd);
        handles[h] = open_file{};
    }
    folder.clear();
    reset_short_names();
    failing_names.clear();
    recorded_attributes.clear();
    disk_left = -1;
    full_style = sim_full_short_write;
    read_left = -1;
    read_rate = 0;
    read_only_enforced = true;
    read_fault_name.clear();
    calls_before_stop = -1;
    searches.clear();
}

void close_run_handles(int depth) {
    for (int h = first_file_handle; h < handle_count; ++h)
        if (handles[h].fd >= 0 && handles[h].depth >= depth) {
            close(handles[h].fd);
            handles[h] = open_file{};
        }
}

}  // namespace sim

using namespace sim;

int dos_open(const char* name, uint8_t access) {
    file_call();
    static const int flags[] = {O_RDONLY, O_WRONLY, O_RDWR};  // by dos_open_mode
    if (access > dos_open_read_write) return -1;
    return open_host(name, flags[access], false);
}

int dos_create(const char* name) {
    file_call();
    return open_host(name, O_RDWR | O_CREAT | O_TRUNC, true);
}

int dos_close(int handle) {
    file_call();
    if (handle >= 0 && handle < first_file_handle) return 0;
    open_file* f = file_of(handle);
    if (!f) return -1;
    bool lost = f->lost_bytes;
    close(f->fd);
    *f = open_file{};
    // DOS reports the disk full with carry set on function 3Eh, after it
    // has given the handle back.
    return lost ? -1 : 0;
}

int dos_read(int handle, void* buffer, uint16_t n) {
    file_call();
    if (handle == 0) return console_line_read(buffer, n);
    ++files_read;
    open_file* f = file_of(handle);
    if (!f) return -1;
    if (f->device == console_device) return console_line_read(buffer, n);
    if (f->device == null_device) {
        memset(buffer, 0, n);
        return n;
    }
    // One file's reads fail after so many bytes: each open reads again up to
    // there (a bad sector in the same place).
    if (!read_fault_name.empty() && f->name == read_fault_name) {
        off_t at = lseek(f->fd, 0, SEEK_CUR);
        if (at >= read_fault_left) return -1;
        if (at + n > read_fault_left) n = (uint16_t)(read_fault_left - at);
    }
    // A read error (a bad sector): DOS returns with carry set.
    if (read_left == 0) return -1;
    if (read_left > 0 && n > read_left) n = (uint16_t)read_left;
    ssize_t got = read(f->fd, buffer, n);
    if (got > 0 && read_left > 0) read_left -= got;
    if (got > 0 && read_rate > 0) sim::advance((uint64_t)got * 1000000 / (uint64_t)read_rate);
    sim::note_file_read();
    return got < 0 ? -1 : (int)got;
}

int dos_write(int handle, const void* buffer, uint16_t n) {
    file_call();
    if (handle >= 0 && handle <= 2) return console_write(buffer, n);
    if (handle == 3 || handle == 4) return n;
    open_file* f = file_of(handle);
    if (!f) return -1;
    if (f->device == console_device) return console_write(buffer, n);
    if (f->device == null_device) return n;
    if (n == 0) {
        // Writing 0 bytes sets the file's size to the current position.
        off_t at = lseek(f->fd, 0, SEEK_CUR);
        return ftruncate(f->fd, at) == 0 ? 0 : -1;
    }
    uint16_t fits = n;
    if (disk_left >= 0 && (long)fits > disk_left) fits = (uint16_t)disk_left;
    bool reports_whole = full_style == sim_full_fails_at_close;
    if (fits < n && reports_whole) f->lost_bytes = true;
    if (fits == 0) return reports_whole ? n : 0;
    ssize_t put = write(f->fd, buffer, fits);
    if (put < 0) return -1;
    if (disk_left >= 0) disk_left -= put;
    return reports_whole ? n : (int)put;
}

int32_t dos_seek(int handle, int32_t offset, uint8_t whence) {
    file_call();
    if (handle >= 0 && handle < first_file_handle) return 0;
    open_file* f = file_of(handle);
    if (!f || whence > dos_seek_end) return -1;
    if (f->device) return 0;
    off_t now = lseek(f->fd, 0, SEEK_CUR);
    off_t end = lseek(f->fd, 0, SEEK_END);
    off_t base = whence == dos_seek_start ? 0 : whence == dos_seek_current ? now : end;
    if (base + offset < 0) {
        lseek(f->fd, now, SEEK_SET);
        return -1;
    }
    return (int32_t)lseek(f->fd, base + offset, SEEK_SET);
}

// Function 36h. Without a disk-full fault, and on a full disk that fails
// at the close (DOSBox on a host folder, which reports a fixed free space
// whatever the host has), as many 512-byte clusters as BX can hold. On a
// full disk that gives short counts, what is left exactly, as clusters of
// one byte each (at most BX's 65535).
bool dos_disk_free(uint32_t* cluster_bytes, uint32_t* free_clusters) {
    file_call();
    enum { folder_cluster = 512, most_clusters = 0xFFFF };
    if (disk_left < 0 || full_style == sim_full_fails_at_close) {
        *cluster_bytes = folder_cluster;
        *free_clusters = most_clusters;
    } else {
        *cluster_bytes = 1;
        *free_clusters = disk_left < most_clusters ? (uint32_t)disk_left : (uint32_t)most_clusters;
    }
    return true;
}

int dos_find_first(const char* pattern, uint16_t attribute, dos_find_data* data) {
    file_call();
    std::vector<std::string> parts;
    if (!split_dos_path(pattern, &parts)) return -1;
    std::string last = parts.back();
    parts.pop_back();
    if (has_wildcard(parts)) return -1;
    std::string dir;
    if (parts.empty()) {
        dir = folder.empty() ? "." : folder;
    } else {
        bool exists;
        if (!host_path(parts, &dir, &exists) || !exists) return -1;
    }
    // Attribute 08h alone asks for the volume label, which drive C: has none of.
    if (attribute == dos_attr_volume_label) return -1;
    std::string want = fcb_form(last);
    search s;
    s.next = 0;
    std::vector<std::pair<std::string, dos_find_data>> found;
    struct stat dir_st;
    if (stat(dir.c_str(), &dir_st) != 0 || !S_ISDIR(dir_st.st_mode)) return -1;
    for (const dos_entry& e : dos_entries(dir)) {
        const std::string& dos_name = e.dos_name;
        std::string host = dir + "/" + e.host_name;
        struct stat st;
        if (stat(host.c_str(), &st) != 0) continue;
        if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) continue;
        std::vector<std::string> full = parts;
        full.push_back(dos_name);
        uint8_t a = attributes_of(st, joined(full));
        // Hidden, system and directory entries need their bit in the
        // search attribute; read-only and archive ones always match.
        if (a & searched_bits & ~attribute) continue;
        if (!fcb_match(want, fcb_form(dos_name))) continue;
        dos_find_data entry;
        fill_entry(&entry, dos_name, a, st);
        found.push_back({dos_name, entry});
    }
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    // A subdirectory starts with its "." and ".." entries.
    if (!parts.empty() && (attribute & dos_attr_directory)) {
        struct stat st;
        stat(dir.c_str(), &st);
        for (const char* dots : {"..", "."}) {
            if (!fcb_match(want, fcb_form(dots))) continue;
            dos_find_data entry;
            fill_entry(&entry, dots, dos_attr_directory, st);
            found.insert(found.begin(), {dots, entry});
        }
    }
    for (auto& f : found) s.matches.push_back(f.second);
    if (s.matches.empty()) return -1;
    searches.push_back(s);
    return deliver((uint32_t)searches.size(), data);
}

int dos_find_next(dos_find_data* data) {
    file_call();
    return deliver(mark_of(data), data);
}

void sim_set_folder(const std::string& host_dir) { folder = host_dir; }

void sim_fail_open(const std::string& dos_name) {
    std::vector<std::string> parts;
    if (split_dos_path(dos_name, &parts)) failing_names.insert(joined(parts));
}

void sim_disk_full_after(long bytes) { disk_left = bytes; }

void sim_set_disk_full_style(sim_disk_full_style style) { full_style = style; }

void sim_fail_read_after(long bytes) { read_left = bytes; }
void sim_set_read_rate(long bytes_per_second) { read_rate = bytes_per_second; }

void sim_enforce_read_only(bool on) { read_only_enforced = on; }

void sim_fail_reads_of(const std::string& dos_name, long bytes) {
    std::vector<std::string> parts;
    if (split_dos_path(dos_name, &parts)) read_fault_name = joined(parts);
    read_fault_left = bytes;
}

uint64_t sim_file_reads() { return files_read; }

void sim_set_file_attributes(const std::string& dos_name, uint8_t attributes) {
    std::vector<std::string> parts;
    if (!split_dos_path(dos_name, &parts)) return;
    recorded_attributes[joined(parts)] = attributes & recorded_bits;
    std::string path;
    bool exists;
    if (host_path(parts, &path, &exists) && exists) {
        struct stat st;
        if (stat(path.c_str(), &st) == 0) {
            mode_t m = (attributes & dos_attr_read_only) ? (st.st_mode & ~S_IWUSR) : (st.st_mode | S_IWUSR);
            chmod(path.c_str(), m & 07777);
        }
    }
}

int dos_get_attributes(const char* name) {
    file_call();
    std::vector<std::string> parts;
    if (!split_dos_path(name, &parts) || has_wildcard(parts)) return -1;
    std::string path;
    bool exists;
    struct stat st;
    if (!host_path(parts, &path, &exists) || !exists || stat(path.c_str(), &st) != 0) return -1;
    return attributes_of(st, joined(parts));
}

// DOS deletes neither a directory nor a read-only file (access denied).
int dos_delete(const char* name) {
    file_call();
    std::vector<std::string> parts;
    if (!split_dos_path(name, &parts) || fails(parts)) return -1;
    int attributes = dos_get_attributes(name);
    if (attributes < 0 || (attributes & (dos_attr_directory | dos_attr_read_only))) return -1;
    return delete_file(name) ? 0 : -1;
}

// The standard handles are the console, AUX and PRN.
bool dos_is_device(int handle) {
    file_call();
    if (handle >= 0 && handle < first_file_handle) return true;
    open_file* f = file_of(handle);
    return f && f->device != no_device;
}

// Drive C: is the only drive; 0Eh to another leaves it current.
uint8_t dos_get_drive() {
    file_call();
    return 2;
}

void dos_set_drive(uint8_t) { file_call(); }

bool dos_get_directory(char* path) {
    file_call();
    std::string s = joined(current_directory);
    size_t n = s.size() < 64 ? s.size() : 64;
    memcpy(path, s.data(), n);
    path[n] = 0;
    return true;
}

bool dos_set_directory(const char* path) {
    file_call();
    std::string s = path;
    if (s.size() >= 2 && s[1] == ':') s = s.substr(2);
    std::vector<std::string> parts;
    if (s == "\\" || s == "/") {
        current_directory.clear();
        return true;
    }
    std::string host;
    bool exists;
    struct stat st;
    if (!split_dos_path(path, &parts) || has_wildcard(parts) || !host_path(parts, &host, &exists) || !exists ||
        stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    current_directory = parts;
    return true;
}

void sim_stop_at_file_call(long calls) { calls_before_stop = calls; }

namespace {

// The entry a name leads to: its host path, whether it exists and its
// stat; false when the name is no DOS name of a single entry, or a fault
// was set for it.
bool named_entry(const char* name, std::vector<std::string>* parts, std::string* path, bool* exists) {
    if (!split_dos_path(name, parts) || has_wildcard(*parts) || fails(*parts)) return false;
    return host_path(*parts, path, exists);
}

}  // namespace

int dos_rename(const char* from, const char* to) {
    file_call();
    std::vector<std::string> from_parts, to_parts;
    std::string from_path, to_path;
    bool from_exists, to_exists;
    if (!named_entry(from, &from_parts, &from_path, &from_exists) || !from_exists) return -1;
    if (!named_entry(to, &to_parts, &to_path, &to_exists) || to_exists) return -1;
    // A new name gets a lower-case host name, like a created file.
    if (rename(from_path.c_str(), to_path.c_str()) != 0) return -1;
    auto it = recorded_attributes.find(joined(from_parts));
    if (it != recorded_attributes.end()) {
        uint8_t bits = it->second;
        recorded_attributes.erase(it);
        recorded_attributes[joined(to_parts)] = bits;
    }
    return 0;
}

int dos_create_with(const char* name, uint8_t attributes) {
    int handle = dos_create(name);
    std::vector<std::string> parts;
    if (handle >= 0 && split_dos_path(name, &parts)) recorded_attributes[joined(parts)] = attributes & recorded_bits;
    return handle;
}
