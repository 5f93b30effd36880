// The globals that the menu shell shares with the picking dialogues and the
// start of a transfer. kelvor_main sets every one of them at start-up, so a
// second run in the same process starts as the first did.
#include "shell/shell.h"

int16_t port_number;
uint16_t line_speed;
uint8_t menu_area_buffer[rect_cells(menu_area) * 2];
int16_t clock_pass_count;
uint16_t last_key;
