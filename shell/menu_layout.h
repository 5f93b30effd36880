// Where the menu shell draws: the rectangles of the screen its menus,
// their saved areas and their clocks take.
#pragma once
#include "console/console.h"

// The main menu's double box, and the window of its items. A command's
// screen is drawn over the menu area, which is saved first.
constexpr screen_rect menu_area = {5, 2, 49, 18};
constexpr screen_rect menu_inside = {7, 3, 46, 17};
// The main menu's clock row is the first of these.
constexpr screen_rect menu_clock_rows = {1, 17, 80, 19};
// Row 25 of the full screen, where a not-saved message stands.
constexpr screen_rect message_row = {1, 25, 80, 25};

// The options box stands over the lower right of the main menu; an options
// command saves both boxes together.
constexpr screen_rect options_box = {9, 4, 51, 19};
constexpr screen_rect options_inside = {11, 5, 48, 18};
constexpr screen_rect options_area = {5, 2, 51, 19};
constexpr screen_rect options_clock_rows = {1, 18, 80, 20};
