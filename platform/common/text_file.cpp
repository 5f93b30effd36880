// DOS text files over the DOS handle services, with a buffer of 512 bytes
// from the program's heap. Both platforms build this file; it uses nothing
// but platform/pc.h.
#include "platform/text_file.h"

#include "platform/common/text_file_reset.h"
#include "platform/file_checks.h"
#include "platform/pc.h"

#include <stddef.h>

// The system code has no C library: the DOS platform provides memchr over
// repne scasb.
extern "C" void* memchr(const void* s, int c, size_t n);

enum { buffer_size = 512, end_of_text = 0x1A };

enum direction { idle, reading, writing };

struct text_file {
    int handle;
    bool can_read, can_write;
    bool keep_cr;     // carriage returns are read like any byte
    direction dir;
    int length;       // bytes in the buffer: read from the file, or waiting to go out
    int position;     // next byte of the buffer when reading
    int pushed;       // the pushed-back byte, or -1
    int text_length;  // of the block read, the bytes before its first 0x1A; -1 until asked
    bool at_end;      // 0x1A seen or the file ended
    bool failed;
    text_file* next;  // the open files, for file_flush_all
    uint8_t buffer[buffer_size];
};

static text_file* open_files;

void text_files_reset() {
    open_files = 0;
}

static bool same(const char* a, const char* b) {
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}

// Puts out what waits in the buffer; a short write marks the file failed.
static int drain(text_file* f) {
    if (f->dir != writing) return 0;
    int done = 0;
    while (done < f->length) {
        int n = dos_write(f->handle, f->buffer + done, (uint16_t)(f->length - done));
        if (n <= 0) break;
        done += n;
    }
    bool short_write = done < f->length;
    f->length = 0;
    f->dir = idle;
    if (short_write) {
        f->failed = true;
        return -1;
    }
    return 0;
}

// Gives back what was read ahead, so that the handle's position is the
// file position the program sees.
static void unread(text_file* f) {
    if (f->dir != reading) return;
    int ahead = f->length - f->position;
    if (ahead > 0) dos_seek(f->handle, -ahead, dos_seek_current);
    f->length = f->position = 0;
    f->dir = idle;
}

// An append starts at the end of the file, over a closing 0x1A if there is
// one: text after it would never be read back.
static void seek_to_append(text_file* f) {
    int32_t end = dos_seek(f->handle, 0, dos_seek_end);
    if (end <= 0) return;
    uint8_t last = 0;
    dos_seek(f->handle, end - 1, dos_seek_start);
    if (dos_read(f->handle, &last, 1) == 1 && last == end_of_text) dos_seek(f->handle, end - 1, dos_seek_start);
    else dos_seek(f->handle, end, dos_seek_start);
}

static bool device_refused;

bool file_refused_device() {
    return device_refused;
}

text_file* file_open(const char* name, const char* mode) {
    int handle;
    bool can_read = false, can_write = false, append = false;
    device_refused = false;
    if (same(mode, "r")) {
        handle = dos_open(name, dos_open_read);
        can_read = true;
    } else if (same(mode, "r+")) {
        handle = file_may_be_written(name) ? dos_open(name, dos_open_read_write) : -1;
        can_read = can_write = true;
    } else if (same(mode, "w")) {
        handle = create_file_anew(name);
        can_write = true;
    } else if (same(mode, "a")) {
        if (!file_may_be_written(name)) return 0;
        handle = dos_open(name, dos_open_read_write);
        if (handle < 0) handle = dos_create(name);
        can_write = append = true;
    } else {
        return 0;
    }
    if (handle < 0) return 0;
    // A device (NUL, PRN, CON) opens like a file, but a read from NUL or
    // PRN gives zero bytes forever and one from CON takes the keyboard:
    // nothing a text file is.
    if (dos_is_device(handle)) {
        dos_close(handle);
        device_refused = true;
        return 0;
    }
    text_file* f = (text_file*)mem_alloc(sizeof(text_file));
    if (!f) {
        dos_close(handle);
        return 0;
    }
    f->handle = handle;
    f->can_read = can_read;
    f->can_write = can_write;
    f->keep_cr = false;
    f->dir = idle;
    f->length = f->position = 0;
    f->pushed = -1;
    f->text_length = -1;
    f->at_end = false;
    f->failed = false;
    if (append) seek_to_append(f);
    f->next = open_files;
    open_files = f;
    return f;
}

int file_flush(text_file* f) {
    return drain(f);
}

int file_close(text_file* f) {
    if (!f) return -1;
    drain(f);
    int result = f->failed ? -1 : 0;
    if (dos_close(f->handle) != 0) result = -1;
    for (text_file** p = &open_files; *p; p = &(*p)->next)
        if (*p == f) {
            *p = f->next;
            break;
        }
    mem_free(f);
    return result;
}

void file_flush_all() {
    for (text_file* f = open_files; f; f = f->next) drain(f);
}

bool file_failed(text_file* f) {
    return f->failed;
}

static int raw_byte(text_file* f) {
    if (f->dir == writing) drain(f);
    f->dir = reading;
    if (f->position >= f->length) {
        int n = dos_read(f->handle, f->buffer, buffer_size);
        f->position = 0;
        f->text_length = -1;
        f->length = n > 0 ? n : 0;
        if (f->length == 0) return -1;
    }
    return f->buffer[f->position++];
}

int file_getc(text_file* f) {
    if (f->pushed >= 0) {
        int c = f->pushed;
        f->pushed = -1;
        return c;
    }
    if (!f->can_read || f->at_end) return -1;
    for (;;) {
        int c = raw_byte(f);
        if (c == '\r' && !f->keep_cr) continue;
        if (c < 0 || c == end_of_text) {
            // The 0x1A stays in the file: stop in front of it.
            if (c == end_of_text) --f->position;
            f->at_end = true;
            return -1;
        }
        return c;
    }
}

void file_keep_carriage_returns(text_file* f) {
    if (f) f->keep_cr = true;
}

int file_ungetc(int c, text_file* f) {
    if (c < 0 || f->pushed >= 0) return -1;
    f->pushed = c & 0xFF;
    return f->pushed;
}

static int put_byte(text_file* f, uint8_t b) {
    if (f->dir == reading) unread(f);
    f->dir = writing;
    if (f->length >= buffer_size && drain(f) != 0) return -1;
    f->dir = writing;
    f->buffer[f->length++] = b;
    return 0;
}

int file_putc(int c, text_file* f) {
    if (!f->can_write || f->failed) return -1;
    if (f->pushed >= 0) {
        // The byte pushed back is given up: the write goes where it stood.
        f->pushed = -1;
        if (f->dir == reading) {
            unread(f);
            dos_seek(f->handle, -1, dos_seek_current);
        }
    }
    uint8_t b = (uint8_t)c;
    if (b == '\n' && put_byte(f, '\r') != 0) return -1;
    if (put_byte(f, b) != 0) return -1;
    f->at_end = false;
    return b;
}

int file_write(const void* data, int n, text_file* f) {
    const uint8_t* p = (const uint8_t*)data;
    int taken = 0;
    while (taken < n && file_putc(p[taken], f) >= 0) ++taken;
    return taken;
}

int file_puts(const char* s, text_file* f) {
    int n = 0;
    while (s[n]) ++n;
    return file_write(s, n, f) == n ? n : -1;
}

int file_read_line(char* buffer, int max, text_file* f) {
    int c = file_getc(f);
    if (c < 0) return -1;
    int n = 0;
    while (c >= 0 && c != '\n') {
        if (n < max - 1) buffer[n++] = (char)c;
        c = file_getc(f);
    }
    if (max > 0) buffer[n] = 0;
    return n;
}

int file_seek(text_file* f, int32_t offset) {
    if (drain(f) != 0) return -1;
    f->dir = idle;
    f->length = f->position = 0;
    f->pushed = -1;
    f->at_end = false;
    return dos_seek(f->handle, offset, dos_seek_start) == offset ? 0 : -1;
}

int32_t file_tell(text_file* f) {
    int32_t at = dos_seek(f->handle, 0, dos_seek_current);
    if (at < 0) return -1;
    if (f->dir == writing) return at + f->length;
    if (f->dir == reading) at -= f->length - f->position;
    return f->pushed >= 0 ? at - 1 : at;
}

int32_t file_size(text_file* f) {
    int32_t at = dos_seek(f->handle, 0, dos_seek_current);
    int32_t size = dos_seek(f->handle, 0, dos_seek_end);
    dos_seek(f->handle, at, dos_seek_start);
    return at < 0 ? -1 : size;
}

static uint8_t folded(uint8_t c) {
    return c >= 'a' && c <= 'z' ? (uint8_t)(c - 'a' + 'A') : c;
}

static const uint8_t* find_byte(const uint8_t* from, const uint8_t* end, uint8_t c) {
    const uint8_t* p = from < end ? (const uint8_t*)memchr(from, c, (size_t)(end - from)) : 0;
    return p ? p : end;
}

static bool matches(const uint8_t* p, const char* text, int length) {
    int k = 0;
    while (k < length && folded(p[k]) == folded((uint8_t)text[k])) ++k;
    return k >= length;
}

// The first place from `from` to `end` where text begins, by Horspool's
// rule: the window moves on by skip[] of the byte under its last character,
// which is 0 for that character itself (either case): there the text is
// compared, and the window moves on by shift. Null when there is none.
__attribute__((noinline)) static const uint8_t* horspool(const uint8_t* from, const uint8_t* end, const char* text,
                                                         int length, const uint8_t* skip, int shift) {
    // q: the byte under the text's last character.
    const uint8_t* last = end + length - 1;
    for (const uint8_t* q = from + length - 1; q < last;) {
        int step = skip[*q];
        if (step == 0) {
            if (matches(q - (length - 1), text, length)) return q - (length - 1);
            step = shift;
        }
        q += step;
    }
    return nullptr;
}

// file_find with the table of steps in the caller's frame: the locals
// here stay near the stack pointer, in short instructions.
__attribute__((noinline)) static int32_t find_with(text_file* f, const char* text, uint8_t* block, int block_size,
                                                   bool (*go_on)(int32_t offset), int32_t text_known,
                                                   void (*seen)(const uint8_t* bytes, int n, int32_t offset),
                                                   uint8_t* skip) {
    int length = 0;
    while (text[length]) ++length;
    int32_t at = file_tell(f);
    if (at < 0 || !f->can_read || f->at_end || length > block_size / 2) return -1;
    // The bad-character rule: how far the byte under the text's last
    // character lets the text move on.
    for (int c = 0; c < 256; ++c) skip[c] = (uint8_t)(length < 255 ? length : 255);
    for (int k = 0; k < length - 1; ++k) {
        uint8_t c = folded((uint8_t)text[k]);
        skip[c] = (uint8_t)(length - 1 - k);
        if (c >= 'A' && c <= 'Z') skip[c - 'A' + 'a'] = (uint8_t)(length - 1 - k);
    }
    uint8_t c = length ? folded((uint8_t)text[length - 1]) : 0;
    int shift = skip[c];
    skip[c] = 0;
    if (c >= 'A' && c <= 'Z') skip[c - 'A' + 'a'] = 0;
    int keep = length > 0 ? length - 1 : 0;
    for (;;) {
        if ((go_on && !go_on(at)) || file_seek(f, at) != 0) return -1;
        int n = dos_read(f->handle, block, (uint16_t)block_size);
        if (n < 0) n = 0;
        // Candidates begin where the whole text still fits; blocks overlap
        // by length - 1 bytes, so a text near the end of one is in the next.
        const uint8_t* end = n > keep ? block + n - keep : block;
        // A 0x1A ends the text: no candidate begins at it or after it. It is
        // looked for only where the caller does not know the text goes on,
        // and in the last block up to the file's end.
        int32_t known = text_known - at;
        const uint8_t* stop = find_byte(known <= 0 ? block : block + (known < n ? known : n),
                                        n < block_size ? block + n : end, end_of_text);
        // The empty text looks for that end itself.
        const uint8_t* p = length ? horspool(block, stop < end ? stop : end, text, length, skip, shift)
                                  : stop < end ? stop : nullptr;
        if (seen) seen(block, (int)(stop - block), at);
        if (p) {
            // A text that runs over a 0x1A (one holding it) ends there.
            const uint8_t* text_end = find_byte(p, p + length, end_of_text);
            at += (int32_t)(text_end - block);
            file_seek(f, at);
            if (text_end < p + length) {
                f->at_end = true;
                return -1;
            }
            // Read on after the text, as if it had come through file_getc.
            return at - length;
        }
        if (stop < end || n < block_size) {
            // The end of the text, or of the file: the file stands there.
            file_seek(f, at + (stop - block));
            f->at_end = true;
            return -1;
        }
        at += (int32_t)(end - block);
    }
}

int32_t file_find(text_file* f, const char* text, uint8_t* block, int block_size, bool (*go_on)(int32_t offset),
                  int32_t text_known, void (*seen)(const uint8_t* bytes, int n, int32_t offset)) {
    uint8_t skip[256];
    return find_with(f, text, block, block_size, go_on, text_known, seen, skip);
}

int file_buffered(text_file* f, const uint8_t** bytes) {
    if (f->pushed >= 0 || !f->keep_cr || !f->can_read || f->at_end) return 0;
    if (f->dir != reading || f->position >= f->length) {
        int c = raw_byte(f);
        if (c < 0) return 0;
        --f->position;
    }
    // The block's text ends at its first 0x1A, found once a block.
    if (f->text_length < 0) f->text_length = (int)(find_byte(f->buffer, f->buffer + f->length, end_of_text) - f->buffer);
    *bytes = f->buffer + f->position;
    return f->text_length - f->position;
}

void file_consume(text_file* f, int n) {
    f->position += n;
}

int file_read_bytes(text_file* f, uint8_t* block, int size) {
    int32_t at = file_tell(f);
    if (at < 0 || !f->can_read || f->at_end || file_seek(f, at) != 0) return 0;
    int n = dos_read(f->handle, block, (uint16_t)size);
    if (n < 0) n = 0;
    file_seek(f, at + n);
    return n;
}
