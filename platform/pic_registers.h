// The PC's master 8259A interrupt controller: its ports and the commands
// and register bits the programs and the simulated PC use, as the
// datasheet names them. The BIOS sets it to vectors 08h-0Fh for IRQ 0-7;
// IRQ 8-15 sit on a second 8259 (an AT's), which takes an end of interrupt
// of its own, at ports A0h/A1h.
//
// Also read by the assembly entries: plain numbers under the preprocessor
// there, the same names as constants in C++.
#pragma once

#define PIC_COMMAND_PORT 0x20   /* write: ICW1, OCW2, OCW3; read: IRR or ISR */
#define PIC_MASK_PORT 0x21      /* write after ICW1: ICW2-4; else OCW1, the IMR */
#define PIC_EOI 0x20            /* OCW2: non-specific end of interrupt */

#ifndef __ASSEMBLER__
#include <stdint.h>

enum pic_port : uint16_t {
    pic_command_port = PIC_COMMAND_PORT,
    pic_mask_port = PIC_MASK_PORT,
};

enum : uint8_t {
    // ICW1, written to the command port: starts the initialisation.
    pic_icw1 = 0x10,
    pic_icw1_needs_icw4 = 0x01,
    pic_icw1_single = 0x02,       // no second 8259 cascaded: no ICW3
    // OCW2: end of interrupt, non-specific or for the IRQ in bits 2-0.
    pic_eoi = PIC_EOI,
    pic_eoi_specific = 0x40,
    // OCW3 (bits 4-3 = 01): which register the command port reads.
    pic_ocw3 = 0x08,
    pic_ocw3_read_register = 0x02,
    pic_ocw3_read_isr = 0x01,
    pic_read_irr = pic_ocw3 | pic_ocw3_read_register,                      // 0Ah
    pic_read_isr = pic_ocw3 | pic_ocw3_read_register | pic_ocw3_read_isr,  // 0Bh
};

// The vectors of the master's IRQ 0-7 as the BIOS programs it.
enum : uint8_t {
    pic_first_vector = 0x08,
    pic_last_vector = 0x0F,
};
#endif
