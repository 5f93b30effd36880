// Get-Pick and Put-Pick with their shared list view.
#pragma once

void get_pick();   // ends through restore_main_menu
void put_pick();   // ends through restore_main_menu
