// Get-Pick and Put-Pick with their shared list view.
#pragma once

// Each runs until the user leaves it and returns with the whole screen
// cleared; the caller then puts its own screen back.
void get_pick();
void put_pick();
