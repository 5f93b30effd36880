/*
 * Writes the listing to a temporary file, has a Python script render it, and decodes the hex cells
 * it prints.
 */
#include "tests/picking/terminal_oracle.h"

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>

terminal_rows terminal_view(const std::string& listing, uint8_t clear_attr) {
    terminal_rows out = {screen_model(clear_attr), 0};
    char path[] = "/tmp/terminal-cells-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) return out;
    close(fd);
    // The unnamed stream closes at the semicolon, so the listing is flushed before the script
    // opens it.
    std::ofstream(path, std::ios::binary) << listing;
    char command[512];
    snprintf(command, sizeof command, "%s %s %s %02X", PYTE_PYTHON, TERMINAL_CELLS_SCRIPT, path, clear_attr);
    FILE* p = popen(command, "r");
    std::string text;
    if (p) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) text.append(buffer, n);
        // A failing script's partial output is dropped, leaving count 0.
        if (pclose(p) != 0) text.clear();
    }
    unlink(path);
    size_t at = 0;
    int row = 0;
    // A row is 80 cells of 4 hex digits, 320 characters, plus one separator; the last may lack it.
    while (at + 320 <= text.size() && row < 25) {
        for (int col = 0; col < 80; ++col) {
            out.screen.ch[row][col] = (uint8_t)strtoul(text.substr(at + col * 4, 2).c_str(), nullptr, 16);
            out.screen.attr[row][col] = (uint8_t)strtoul(text.substr(at + col * 4 + 2, 2).c_str(), nullptr, 16);
        }
        ++row;
        at += 321;
    }
    out.count = row;
    return out;
}
