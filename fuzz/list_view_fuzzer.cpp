// Get-Pick's list view over any listing and any keys. The listing comes
// from a remote board, so its bytes are outside input. Input layout: the
// first byte gives the number of keys, each following byte chooses one
// (an unknown selector takes a raw key code from the next two bytes), the
// rest is the listing. After the keys come ESCs until the view is left.
//
// Checked: no fault; the help bar stays on row 25 (but for find's prompt
// and its message, and the price after a tag, while they wait for a key); the tag file is empty
// whenever the view waits for a key; the list window never shows a code
// byte (0x00-0x1F, 0x7F), whatever the listing holds; for a listing of
// plain text, every page shows its lines one a row, each line in pieces of
// 80, nothing scrolled, each row whose name is picked marked (while only
// known keys were pressed); BIMODEM.PTH ends up with one whole 248-byte
// entry per name picked, in the order picked, each naming what the tagged
// row showed, up to the blank after the name: a tag of a picked name takes
// its entries back.
#include <stddef.h>
#include <stdint.h>
#include <string.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "fuzz/fuzz_folder.h"
#include "picking/pick.h"
#include "platform/sim/sim_pc.h"

namespace {

enum : uint16_t {
    key_enter = 0x1C0D, key_escape = 0x011B, key_space = 0x3920, key_down = 0x5000,
    key_up = 0x4800, key_r = 0x1372, key_insert = 0x5200, key_x = 0x2D78, key_p = 0x1950,
};
const uint16_t known_keys[] = {key_enter, key_down, key_up, key_space,
                               key_r, key_insert, key_x, key_p};

const char help_bar[] =
    "===>> \x19 \x18 <<=>> [spacebar] tags <<=>> ESC-EXITS <<=>> R)ewind <<=>> ENTER <<===";

// The listing as show_page reads it, with its one byte of pushback.
struct reference_reader {
    std::string text;
    size_t at = 0;
    int pushed = -1;
    int get() {
        if (pushed >= 0) {
            int c = pushed;
            pushed = -1;
            return c;
        }
        return at < text.size() ? (unsigned char)text[at++] : -1;
    }
    void rewind() {
        at = 0;
        pushed = -1;
    }
};

// The list window, rows 1-24: each line shown has a row of its own.
struct reference_window {
    std::vector<std::string> rows;
    int row = 0;
    void clear() {
        rows.assign(24, std::string(80, ' '));
        row = 0;
    }
    void text(const std::string& s) {
        rows[row].replace(0, s.size(), s);
        ++row;
    }
};

struct session {
    std::vector<uint16_t> keys;
    size_t next_key = 0;
    bool name_typed = false;
    bool oracle = true;       // false once a raw key code was pressed
    bool plain_text = true;   // no codes: the screen can be predicted
    bool page_fresh = false;
    int cursor_row = 0;
    reference_reader reader;
    reference_window window;
    std::vector<std::string> picks;  // the names in BIMODEM.PTH, in order
};

// The name a tag of a row with these first 12 characters gives: upper
// case, 21h-7Eh kept, up to the first blank after its first character.
std::string tag_name(const std::string& cells) {
    std::string name;
    for (char ch : cells) {
        unsigned char c = (unsigned char)ch;
        if (c >= 'a' && c <= 'z') c = (unsigned char)(c - 'a' + 'A');
        if (c == ' ' && !name.empty()) break;
        if (c > 0x20 && c <= 0x7E) name.push_back((char)c);
    }
    if (name.size() > 12) name.resize(12);
    return name;
}

bool picked(const session& s, const std::string& name) {
    for (const std::string& p : s.picks)
        if (p == name) return true;
    return false;
}

session* now;

// show_page on the reference side.
void reference_page(session& s) {
    s.window.clear();
    int lines = 0, line_rows = 0;
    bool more = true;
    while (more && lines < 23) {
        int c = s.reader.get();
        if (c == -1) {
            // The end message takes the line's row; the row below stays empty.
            s.window.text("end of file");
            more = false;
            --line_rows;
        } else {
            std::string line;
            while ((int)line.size() < 80 && c != '\n' && c != -1) {
                line.push_back((char)c);
                c = s.reader.get();
            }
            if (c == -1)
                more = false;
            else if (c != '\n')
                s.reader.pushed = c;
            s.window.text(line);
        }
        ++lines;
        ++line_rows;
    }
    // A picked row's mark: the name over 12 columns and a check mark.
    for (int r = 0; r < line_rows; ++r) {
        std::string name = tag_name(s.window.rows[r].substr(0, 12));
        if (name.empty() || !picked(s, name)) continue;
        std::string mark = name + std::string(12 - name.size(), ' ') + "\xFB";
        s.window.rows[r].replace(0, 13, mark);
    }
    s.cursor_row = 0;
    s.page_fresh = true;
}

void next_cursor_row(session& s) {
    if (s.cursor_row < 24) ++s.cursor_row;
}

// What a tag of the row under the cursor does: the characters of its 12
// captured cells, filtered, up to the first blank after the name's first
// character (the attributes never count), are appended as a name, or,
// when the name is picked, taken back. Nothing when the cells show only
// blanks (a blank, a zero byte or FFh): the row has no name.
void expect_tag(session& s) {
    std::string cells;
    bool blank = true;
    for (int col = 0; col < 12; ++col) {
        unsigned char c = sim_char(s.cursor_row - 1, col);
        blank = blank && (c == ' ' || c == 0 || c == 0xFF);
        cells.push_back((char)c);
    }
    if (blank) return;
    std::string name = tag_name(cells);
    if (!picked(s, name)) {
        s.picks.push_back(name);
        return;
    }
    std::vector<std::string> kept;
    for (const std::string& p : s.picks)
        if (p != name) kept.push_back(p);
    s.picks = kept;
}

std::string expected_path_file(const session& s) {
    std::string file;
    for (const std::string& name : s.picks) {
        std::string entry = "D       " + name;
        entry.resize(248, ' ');
        file += entry;
    }
    return file;
}

// Row 25 after a pick or a take-back: "<n> file(s), <bytes> bytes...".
bool price_on_bar_row(const uint8_t* screen) {
    std::string row;
    for (int col = 0; col < 79; ++col) row.push_back((char)screen[(24 * 80 + col) * 2]);
    size_t digits = row.find_first_not_of("0123456789");
    return digits > 0 && digits != std::string::npos &&
           (row.compare(digits, 7, " file, ") == 0 || row.compare(digits, 8, " files, ") == 0);
}

// Mode 3, page 0: the text buffer at B800:0000.
const uint8_t* screen() { return sim_memory() + 0xB8000; }

bool bar_row_starts(const char* text, int n) {
    for (int col = 0; col < n; ++col)
        if (screen()[(24 * 80 + col) * 2] != (uint8_t)text[col]) return false;
    return true;
}

void check_waiting_view(session& s) {
    // Row 25 holds the help bar, drawn once, or while find asks for its
    // text (a raw key may be /) or says that it found none, the prompt or
    // that message, or after a tag of a row without a name, that message.
    FUZZ_CHECK(bar_row_starts(help_bar, 79) || bar_row_starts("Find ==>> ", 10) ||
               bar_row_starts("===>> not found", 15) || bar_row_starts("No file name on this row", 24) ||
               price_on_bar_row(screen()));
    struct stat tag_file;
    if (stat((fuzz_folder() + "/kelvor0.lst").c_str(), &tag_file) == 0) FUZZ_CHECK(tag_file.st_size == 0);
    // Whatever the listing holds, no code byte reaches the list window.
    for (int r = 0; r < 24; ++r)
        for (int c = 0; c < 80; ++c) {
            uint8_t ch = screen()[(r * 80 + c) * 2];
            FUZZ_CHECK(ch >= 0x20 && ch != 0x7F);
        }
    if (!s.oracle) return;
    int row, col;
    sim_cursor(&row, &col);
    FUZZ_CHECK(row == s.cursor_row - 1 && col == 0);
    if (!s.page_fresh || !s.plain_text) return;
    for (int r = 0; r < 24; ++r)
        for (int c = 0; c < 80; ++c) FUZZ_CHECK(screen()[(r * 80 + c) * 2] == (uint8_t)s.window.rows[r][c]);
}

bool press_next_key() {
    session& s = *now;
    if (!s.name_typed) {
        s.name_typed = true;
        sim_push_text("L.TXT");
        sim_push_key(key_enter);
        reference_page(s);
        next_cursor_row(s);
        return true;
    }
    check_waiting_view(s);
    // Then up to three ESCs: a raw key may have left find asking for its
    // text or saying that it found none, and each of those takes one.
    if (s.next_key > s.keys.size() + 2) return false;
    uint16_t key = s.next_key < s.keys.size() ? s.keys[s.next_key] : key_escape;
    ++s.next_key;
    sim_push_key(key);
    if (!s.oracle) return true;
    switch (key) {
    case key_enter:
        reference_page(s);
        next_cursor_row(s);
        break;
    case key_down:
    case key_p:
        next_cursor_row(s);
        break;
    case key_up:
        if (s.cursor_row > 1) --s.cursor_row;
        break;
    case key_space:
        expect_tag(s);
        next_cursor_row(s);
        s.page_fresh = false;
        break;
    case key_r:
    case key_insert:
        s.reader.rewind();
        reference_page(s);
        next_cursor_row(s);
        break;
    case key_x:
    case key_escape:
        break;
    default:
        s.oracle = false;
        break;
    }
    return true;
}

// The work area the shell would hand Get-Pick.
uint8_t pick_work_area[view_work_area_bytes];

int run_get_pick(int, char**) {
    console_start();
    get_pick(pick_work_area);
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    session s;
    size_t at = 1;
    int key_count = data[0] % 40;
    for (int i = 0; i < key_count && at < size; ++i) {
        uint8_t selector = data[at++];
        if (selector < 8 * 28) {
            s.keys.push_back(known_keys[selector % 8]);
        } else if (at + 1 < size) {
            s.keys.push_back((uint16_t)(data[at] | data[at + 1] << 8));
            at += 2;
        }
    }
    s.reader.text = dos_text_read(data + at, size - at);
    // Plain text: no control byte but LF and the CR of a CR LF, no DEL, no
    // "@X", up to the 0x1A that ends the listing.
    for (size_t i = at; i < size && data[i] != 0x1A; ++i) {
        uint8_t c = data[i];
        bool cr_lf = c == '\r' && i + 1 < size && data[i + 1] == '\n';
        if ((c < 0x20 && c != '\n' && !cr_lf) || c == 0x7F) s.plain_text = false;
        if (c == '@' && i + 1 < size && data[i + 1] == 'X') s.plain_text = false;
    }

    sim_reset();
    fuzz_clear_folder();
    sim_set_folder(fuzz_folder());
    fuzz_put_file("L.TXT", data + at, size - at);
    now = &s;
    sim_set_idle_hook(press_next_key);
    int status = sim_run(run_get_pick, {"KELVOR"});
    // The ESCs always leave the view (a raw key may have been ESC already).
    FUZZ_CHECK(status == 0);

    std::string path_file;
    if (fuzz_file_bytes("bimodem.pth", &path_file)) {
        FUZZ_CHECK(path_file.size() % 248 == 0);
        for (size_t e = 0; e < path_file.size(); e += 248) {
            FUZZ_CHECK(path_file.compare(e, 8, "D       ") == 0);
            FUZZ_CHECK(path_file.find_first_not_of(' ', e + 20) >= e + 248);
        }
        if (s.oracle) FUZZ_CHECK(path_file == expected_path_file(s));
    } else {
        FUZZ_CHECK(s.picks.empty());
    }
    return 0;
}
