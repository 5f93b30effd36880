// The video adapter and the BIOS's video services (interrupt 10h).
#pragma once
#include <stdint.h>

namespace sim {

// A VGA in mode 3, every page blank in attribute 0x07, cursors at 0,0,
// the CRT controller's ports claimed.
void reset_video();
bool text_mode(uint8_t mode);
uint32_t video_base();          // linear address of page 0 for the current mode
uint32_t page_bytes();
int columns();
int rows();                     // 0040:0084 plus one
uint32_t cell_address(int page, int row, int col);
// Teletype output as BIOS 0Eh does it on the active page: the cell keeps
// its attribute; CR, LF, BS and bell are controls; wrap and scroll.
void teletype(uint8_t ch);

}  // namespace sim
