// The list view's keys beyond ENTER and R: PgUp, End and find ("/"). Each
// shows its page and returns true (the key loop then starts again on row
// 1), or returns false with the page, the cursor and the window as they
// were.
#pragma once

bool show_page_before();
bool show_last_page();
bool find_and_show();
