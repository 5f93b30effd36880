// A fresh simulated PC with the console layer started on it, and a way to
// look at a screen region as text: one string of characters per row, and
// one of attribute marks per row.
#pragma once
#include <string>
#include <vector>

#include "console/console.h"
#include "tests/support/sim_fixture.h"

class console_fixture : public sim_fixture {
protected:
    void SetUp() override {
        sim_fixture::SetUp();
        console_start();
    }

    // Fills the whole screen with c in attribute a.
    static void fill_screen(char c, uint8_t a) {
        for (int r = 0; r < 25; ++r)
            for (int col = 0; col < 80; ++col) sim_set_cell(r, col, (uint8_t)c, a);
    }

    // Rows top..bottom, columns left..right, 1-based screen coordinates.
    static std::vector<std::string> chars(int left, int top, int right, int bottom) {
        std::vector<std::string> rows;
        for (int y = top; y <= bottom; ++y) {
            std::string s;
            for (int x = left; x <= right; ++x) s += (char)sim_char(y - 1, x - 1);
            rows.push_back(s);
        }
        return rows;
    }

    // The same region's attributes, each shown by its mark in marks
    // ("attribute:mark" pairs, e.g. {{0x07, '.'}, {0x1E, '#'}}); '?' for
    // any other attribute.
    static std::vector<std::string> attrs(int left, int top, int right, int bottom,
                                          const std::vector<std::pair<uint8_t, char>>& marks) {
        std::vector<std::string> rows;
        for (int y = top; y <= bottom; ++y) {
            std::string s;
            for (int x = left; x <= right; ++x) {
                char m = '?';
                for (auto& p : marks)
                    if (p.first == sim_attr(y - 1, x - 1)) m = p.second;
                s += m;
            }
            rows.push_back(s);
        }
        return rows;
    }

    // The display cursor of page 0, 1-based absolute.
    static std::pair<int, int> cursor() {
        int r, c;
        sim_cursor(&r, &c, 0);
        return {c + 1, r + 1};
    }
};
