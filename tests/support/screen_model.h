// An expected screen, 25 rows of 80 cells, and its cell-by-cell comparison
// with the simulated one. Rows and columns are 1-based, as the console
// counts them.
#pragma once
#include <stdint.h>

#include <string>

#include <gtest/gtest.h>

struct screen_model {
    uint8_t ch[25][80];
    uint8_t attr[25][80];
    explicit screen_model(uint8_t fill_attr = 0x07, uint8_t fill_char = ' ');
    screen_model& put(int row, int col, const std::string& text, uint8_t a);
    // Columns from_col to to_col of one row.
    screen_model& fill(int row, int from_col, int to_col, uint8_t c, uint8_t a);
    // A rectangle.
    screen_model& fill(int left, int top, int right, int bottom, uint8_t c, uint8_t a);
    screen_model& fill_rows(int from_row, int to_row, uint8_t c, uint8_t a);
    // Copies the rectangle from another model (a restore of a saved area).
    screen_model& copy(const screen_model& from, int left, int top, int right, int bottom);
    static screen_model of_sim(int page = 0);  // what a simulated page holds now
};

// Lists the rows that differ, with their characters and attributes: the
// simulated screen now against the expected one, or two models, whole, rows
// from_row to to_row, or a rectangle.
::testing::AssertionResult screen_matches(const screen_model& expected);
::testing::AssertionResult screens_match(const screen_model& expected, const screen_model& actual);
::testing::AssertionResult rows_match(const screen_model& expected, const screen_model& actual,
                                      int from_row, int to_row);
::testing::AssertionResult area_matches(const screen_model& expected, const screen_model& actual,
                                        int left, int top, int right, int bottom);

// The 80 characters of a screen row without trailing blanks, and the
// cursor of page 0, all 1-based.
std::string row_text(int row);
int cursor_row_now();
int cursor_col_now();
