// The master 8259A interrupt controller of the PC: IRQ 0-7, command port
// 0x20, mask port 0x21, vectors 8-15 as the BIOS programs it.
#pragma once
#include <stdint.h>

// Power-on state as the BIOS leaves it, ports claimed.
void pic_8259_reset();

// The level of an IR input. The PC runs the 8259 edge-triggered: a rising
// edge latches the request; it goes away again if the line drops before
// the CPU acknowledges it.
void pic_8259_set_line(int irq, bool high);

// Hands the highest-priority unmasked request to the CPU if the interrupt
// flag is set and nothing of equal or higher priority is in service: the
// request moves from IRR to ISR and its vector runs. True when one ran.
bool pic_8259_deliver();

uint8_t pic_8259_imr();
uint8_t pic_8259_irr();
uint8_t pic_8259_isr();
int pic_8259_eoi_count();       // end-of-interrupt commands received
int pic_8259_delivered(int irq); // interrupts handed to the CPU per IRQ
