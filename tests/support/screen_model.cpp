/*
 * Draws an expected 80 by 25 text screen in memory, takes a snapshot of the simulated one and
 * compares the two by character and attribute. Callers of the drawing and comparing functions
 * count rows and columns from 1, while the arrays and the simulated PC count from 0, so the shift
 * by one is made here. The comparisons all end in area_matches, which also writes the failure
 * report.
 */
#include "tests/support/screen_model.h"

#include <stdio.h>

#include <sstream>

#include "platform/sim/sim_pc.h"

screen_model::screen_model(uint8_t fill_attr, uint8_t fill_char) {
    // Covers the whole screen, so no cell is left unset; note that fill takes the character before
    // the attribute, the reverse of this constructor.
    fill(1, 1, 80, 25, fill_char, fill_attr);
}

screen_model& screen_model::put(int row, int col, const std::string& text, uint8_t a) {
    // Text is cut at the right edge and doesn't wrap: "ABC" at column 79 writes only A and B. The
    // row isn't checked, so it must be 1 to 25.
    for (size_t i = 0; i < text.size() && col - 1 + (int)i < 80; ++i) {
        ch[row - 1][col - 1 + i] = (uint8_t)text[i];
        attr[row - 1][col - 1 + i] = a;
    }
    return *this;
}

screen_model& screen_model::fill(int row, int from_col, int to_col, uint8_t c, uint8_t a) {
    return fill(from_col, row, to_col, row, c, a);
}

screen_model& screen_model::fill(int left, int top, int right, int bottom, uint8_t c, uint8_t a) {
    for (int r = top; r <= bottom; ++r)
        for (int col = left; col <= right; ++col) {
            ch[r - 1][col - 1] = c;
            attr[r - 1][col - 1] = a;
        }
    return *this;
}

screen_model& screen_model::fill_rows(int from_row, int to_row, uint8_t c, uint8_t a) {
    return fill(1, from_row, 80, to_row, c, a);
}

// Cells keep their position: the rectangle, edges included, lands where it was in the source.
screen_model& screen_model::copy(const screen_model& from, int left, int top, int right, int bottom) {
    for (int r = top; r <= bottom; ++r)
        for (int col = left; col <= right; ++col) {
            ch[r - 1][col - 1] = from.ch[r - 1][col - 1];
            attr[r - 1][col - 1] = from.attr[r - 1][col - 1];
        }
    return *this;
}

screen_model screen_model::of_sim(int page) {
    screen_model m;
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) {
            m.ch[r][c] = sim_char(r, c, page);
            m.attr[r][c] = sim_attr(r, c, page);
        }
    return m;
}

static std::string describe_row(const uint8_t* chars, const uint8_t* attrs) {
    std::ostringstream out;
    out << '"';
    // Characters outside 20h-7Eh print as dots, so two different ones can look alike here; the
    // comparison itself uses the raw bytes.
    for (int c = 0; c < 80; ++c) out << (chars[c] >= 0x20 && chars[c] < 0x7F ? (char)chars[c] : '.');
    out << "\"\n    attrs";
    char hex[4];
    for (int c = 0; c < 80; ++c) {
        snprintf(hex, sizeof hex, " %02X", attrs[c]);
        out << hex;
    }
    return out.str();
}

::testing::AssertionResult area_matches(const screen_model& expected, const screen_model& actual,
                                        int left, int top, int right, int bottom) {
    std::ostringstream report;
    bool same = true;
    // Starting at top - 1 and stopping before bottom covers both edges: rows 1 to 25 become
    // indexes 0 to 24.
    for (int r = top - 1; r < bottom; ++r) {
        bool row_same = true;
        for (int c = left - 1; c < right; ++c)
            if (actual.ch[r][c] != expected.ch[r][c] || actual.attr[r][c] != expected.attr[r][c])
                row_same = false;
        if (!row_same) {
            same = false;
            // The report shows all 80 columns even when the area is narrower, so it may also show
            // differences that didn't count.
            report << "\nrow " << r + 1 << "\n  expected " << describe_row(expected.ch[r], expected.attr[r])
                   << "\n  actual   " << describe_row(actual.ch[r], actual.attr[r]);
        }
    }
    if (same) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "screen differs:" << report.str();
}

::testing::AssertionResult rows_match(const screen_model& expected, const screen_model& actual,
                                      int from_row, int to_row) {
    return area_matches(expected, actual, 1, from_row, 80, to_row);
}

::testing::AssertionResult screens_match(const screen_model& expected, const screen_model& actual) {
    return rows_match(expected, actual, 1, 25);
}

::testing::AssertionResult screen_matches(const screen_model& expected) {
    return screens_match(expected, screen_model::of_sim());
}

std::string row_text(int row) {
    std::string text = sim_row_text(row - 1);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

int cursor_row_now() {
    int row, col;
    sim_cursor(&row, &col);
    return row + 1;
}

int cursor_col_now() {
    int row, col;
    sim_cursor(&row, &col);
    return col + 1;
}
