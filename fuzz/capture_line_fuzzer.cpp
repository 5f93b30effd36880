// The capture interpreter over any byte sequence, as the list view drives
// it: rows of 80 cells, a row ended by a line end or by a byte that no
// longer fits, which then begins the next row. Input layout: the first
// byte chooses the listing's kind (bit 0: CR-only line ends, bit 1: @X
// codes, bit 2: pipe codes) and where the state is copied; the rest is the
// listing.
//
// Checked: no byte is written outside the row (ASan's red zones around the
// row buffer, and the column never past 80); every cell written shows a
// character, never a code byte (0x00-0x1F, 0x7F); a byte that did not fit
// always fits a fresh row, so every row takes at least one byte or ends
// the line (no endless loop); a line ends only at LF, at CR where CR ends
// lines, or at the end; and the state is a value: copied at any byte and
// put back, the same bytes draw the same rows again.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "fuzz/fuzz_folder.h"
#include "picking/capture_line.h"

namespace {

enum : uint8_t { untouched = 0x01 };  // a character the interpreter never writes

// Draws the bytes from `at` up to `size`, and then the end of the listing
// when `to_end`; the rows, each 160 bytes.
std::string draw_rows(const uint8_t* data, size_t size, size_t at, bool to_end) {
    std::string rows;
    bool fresh = interpreter.capture.column == 0;  // nothing drawn on the row yet
    auto new_row = [&] {
        rows.append((const char*)interpreter.row, sizeof interpreter.row);
        memset(interpreter.row, untouched, sizeof interpreter.row);
        capture_new_row();
        fresh = true;
    };
    while (at < size || (to_end && at == size)) {
        int byte = at < size ? data[at] : -1;
        capture_result r = capture_put(byte);
        FUZZ_CHECK(interpreter.capture.column <= capture_row_columns);
        if (r == capture_row_full) {
            FUZZ_CHECK(!fresh);
            new_row();
            continue;
        }
        fresh = false;
        if (r == capture_line_end) {
            FUZZ_CHECK(byte == -1 || byte == '\n' || (byte == '\r' && interpreter.format.cr_line_ends));
            new_row();
        }
        ++at;
    }
    for (size_t i = 0; i < rows.size(); i += 2) {
        uint8_t c = (uint8_t)rows[i];
        FUZZ_CHECK(c == untouched || (c >= 0x20 && c != 0x7F));
    }
    return rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The listing in a buffer of its own size, so that a read past its end
    // is caught.
    std::vector<uint8_t> listing(data + 1, data + size);
    interpreter.format.cr_line_ends = data[0] & 1;
    interpreter.format.pcboard_codes = data[0] & 2;
    interpreter.format.pipe_codes = data[0] & 4;
    size_t copy_at = listing.empty() ? 0 : (data[0] >> 3) % listing.size();

    capture_reset();
    memset(interpreter.row, untouched, sizeof interpreter.row);
    draw_rows(listing.data(), copy_at, 0, false);
    // The state at copy_at, and the row drawn so far.
    capture_state saved = interpreter.capture;
    std::vector<uint8_t> saved_row(interpreter.row, interpreter.row + sizeof interpreter.row);
    std::string first = draw_rows(listing.data(), listing.size(), copy_at, true);

    capture_reset();
    interpreter.capture = saved;
    memcpy(interpreter.row, saved_row.data(), sizeof interpreter.row);
    std::string again = draw_rows(listing.data(), listing.size(), copy_at, true);
    FUZZ_CHECK(first == again);
    return 0;
}
