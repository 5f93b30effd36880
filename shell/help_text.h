// The text of the five help pages: for each page its border title and the
// lines inside the box that are not blank.
#pragma once

enum { help_page_lines = 25, help_line_width = 78, help_text_width = 76 };

struct help_line {
    int line;          // 2-24: the screen line inside the box
    const char* text;  // at most help_text_width characters
};

struct help_page {
    const char* title;        // in the top border, or null
    const help_line* lines;   // ends with a null text
};

enum { command_summary_pages = 4 };
extern const help_page command_summary[command_summary_pages];
extern const help_page setup_help;
