// The list view's open listing, read one shown line at a time.
#include "picking/listing_reader.h"

#include "picking/capture_line.h"
#include "platform/text_file.h"

#include <stddef.h>

// The system code has no C library: the DOS platform provides memchr over
// repne scasb.
extern "C" void* memchr(const void* s, int c, size_t n);

list_view_state view;

namespace {

enum { format_sample = 4096 };

bool hex_digit(uint8_t c) {
    return (uint8_t)(c - '0') < 10 || (uint8_t)((c | 0x20) - 'a') < 6;
}

// The kind of listing, from its first 4 KB: CR-only line ends when they
// hold CRs and no LF; @X codes when they hold one ("@X" and two hex
// digits); pipe codes when they hold at least two ("|" and two digits,
// 00-23), so that a "|" in a plain listing stays text. A listing without
// codes of a kind is then never searched for them: End and find pass over
// it the fewer times.

capture_format format_of(const uint8_t* p, int n, int* text) {
    capture_format format = {};
    bool cr = false, lf = false;
    int pipes = 0;
    // The text ends at its first 0x1A.
    int i = 0;
    for (; i < n && p[i] != 0x1A; ++i) {
        uint8_t c = p[i];
        cr = cr || c == '\r';
        lf = lf || c == '\n';
        if (c == '|' && i + 2 < n && (uint8_t)(p[i + 1] - '0') < 3 && (uint8_t)(p[i + 2] - '0') < 10 &&
            (p[i + 1] - '0') * 10 + (p[i + 2] - '0') < 24)
            ++pipes;
        if (c == '@' && i + 3 < n && p[i + 1] == 'X' && hex_digit(p[i + 2]) && hex_digit(p[i + 3]))
            format.pcboard_codes = true;
    }
    *text = i;
    format.cr_line_ends = cr && !lf;
    format.pipe_codes = pipes >= 2;
    return format;
}

}  // namespace

void listing_reader_start(list_view_owner owner, uint8_t* work_area) {
    view = {};
    view.owner = owner;
    view.work_area = work_area;
    capture_start_listing();
}

void open_listing(const char* name) {
    view.listing_file = file_open(name, "r");
    file_keep_carriage_returns(view.listing_file);
    int n = view.listing_file ? file_read_bytes(view.listing_file, view.work_area, format_sample) : 0;
    int text;
    capture_format format = format_of(view.work_area, n, &text);
    // Put-Pick's lines are DOS paths, where "@X1F" or "|15" is part of a name.
    if (view.owner != get_pick_view) format.pcboard_codes = format.pipe_codes = false;
    interpreter.format = format;
    // The sample's text: up to its first 0x1A, which, like a file shorter
    // than the sample, ends the listing's text.
    view.text_known = text;
    view.text_ends_there = text < format_sample;
    view.plain_to = next_code_byte(view.work_area, view.work_area + text) - view.work_area;
    rewind_listing_file();
}

void rewind_listing_file() {
    if (view.listing_file) file_seek(view.listing_file, 0);
    capture_reset();
}

void close_listing_file() {
    if (view.listing_file) file_close(view.listing_file);
    // With the handle null, a second close does nothing and next_listing_char returns -1.
    view.listing_file = nullptr;
}

int next_listing_char() {
    return view.listing_file ? file_getc(view.listing_file) : -1;
}

bool read_row(int c) {
    capture_new_row();
    for (;;) {
        capture_result r = capture_put(c);
        if (r == capture_row_full) {
            // A line longer than the row: the byte begins the next row.
            if (c >= 0) file_ungetc(c, view.listing_file);
            return true;
        }
        if (r == capture_line_end) return c >= 0;
        // Plain text straight from the file's buffer: a page costs what
        // its bytes do, not a call for each.
        const uint8_t* text;
        int n = view.listing_file ? file_buffered(view.listing_file, &text) : 0;
        if (n > 0) {
            int taken = capture_put_text(text, n);
            file_consume(view.listing_file, taken);
            // The CR LF after the text, in hand: the CR that only goes to
            // column 1, then the line end.
            if (taken + 1 < n && text[taken] == '\r' && text[taken + 1] == '\n' && capture_idle() &&
                !interpreter.format.cr_line_ends) {
                file_consume(view.listing_file, 2);
                capture_put('\r');
                capture_put('\n');
                return true;
            }
        }
        c = next_listing_char();
    }
}

bool skip_shown_line() {
    int c = next_listing_char();
    // Text the interpreter still holds at the end makes one more row; show_page tests the same, so
    // counted and drawn rows agree.
    if (c == -1 && !capture_holds_text()) return false;
    read_row(c);
    return true;
}

const uint8_t* next_byte(const uint8_t* from, const uint8_t* end, uint8_t c) {
    const uint8_t* p = from < end ? (const uint8_t*)memchr(from, c, (size_t)(end - from)) : 0;
    return p ? p : end;
}

const uint8_t* next_code_byte(const uint8_t* p, const uint8_t* end) {
    end = next_byte(p, end, 27);
    if (interpreter.format.pcboard_codes) end = next_byte(p, end, '@');
    if (interpreter.format.pipe_codes) end = next_byte(p, end, '|');
    return end;
}

char listing_line_end() {
    return interpreter.format.cr_line_ends ? '\r' : '\n';
}

int text_length(const char* s) {
    int n = 0;
    while (s[n]) ++n;
    return n;
}

bool append_to_field(char* field, int size, const char* text) {
    int at = text_length(field);
    int n = text_length(text);
    // size leaves out the closing zero: with size 8, a field of 5 characters takes 3 more but
    // refuses 4.
    if (at + n > size) return false;
    for (int i = 0; i <= n; ++i) field[at + i] = text[i];
    return true;
}
