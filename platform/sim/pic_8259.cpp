// 8259A model: IRR, IMR and ISR as in the datasheet, fully nested
// priority (IRQ 0 highest), non-specific and specific EOI, OCW3 register
// read select and the ICW initialisation sequence.
#include "platform/sim/pic_8259.h"

#include "platform/pic_registers.h"
#include "platform/sim/io_trace.h"
#include "platform/sim/sim_pc.h"

namespace {

// Requests latch in irr on a line's rising edge, and pic_8259_deliver moves the best unmasked one
// to isr and runs its handler. The bit stays in isr, holding back equal and lower priorities,
// until the program writes an EOI to the command port. All of this shares the one chip record,
// which pic_8259_reset fills and connects to the ports.
enum {
    bios_imr = 0xB8,        // timer, keyboard, cascade and IRQ 6 open
};

struct pic {
    uint8_t irr, imr, isr;
    uint8_t lines;          // current IR input levels
    uint8_t vector_base;
    bool read_isr;
    int init_step;          // 0 none; 2, 3, 4: the ICW expected next
    bool needs_icw3, needs_icw4;
    int eoi_count;
    int delivered[8];
} chip;

uint8_t read(uint16_t port) {
    uint8_t value;
    if (port == pic_mask_port)
        value = chip.imr;
    else
        value = chip.read_isr ? chip.isr : chip.irr;
    sim_io_trace_record(false, port, value);
    return value;
}

// Lowest set bit is the highest priority.
int highest(uint8_t bits) {
    for (int irq = 0; irq < 8; ++irq)
        if (bits & (1 << irq)) return irq;
    // 8 ranks below every real IRQ, so an empty isr holds nothing back.
    return 8;
}

void write_command(uint8_t value) {
    if (value & pic_icw1) {
        chip.init_step = 2;
        chip.needs_icw3 = !(value & pic_icw1_single);
        chip.needs_icw4 = (value & pic_icw1_needs_icw4) != 0;
        // Starting the sequence unmasks every IRQ and drops those in service, but pending requests
        // and line levels stay.
        chip.imr = 0;
        chip.isr = 0;
        chip.read_isr = false;
        return;
    }
    if (value & pic_ocw3) {
        if (value & pic_ocw3_read_register) chip.read_isr = (value & pic_ocw3_read_isr) != 0;
        return;
    }
    if (value & pic_eoi) {
        ++chip.eoi_count;
        // With nothing in service a non-specific EOI gives 8: it is counted but clears no bit.
        int irq = (value & pic_eoi_specific) ? (value & 7) : highest(chip.isr);
        if (irq < 8) chip.isr &= (uint8_t)~(1 << irq);
    }
}

void write_data(uint8_t value) {
    switch (chip.init_step) {
    case 2:
        // The low three bits are left for the IRQ: base 8 and IRQ 4 give vector 12.
        chip.vector_base = value & 0xF8;
        chip.init_step = chip.needs_icw3 ? 3 : chip.needs_icw4 ? 4 : 0;
        return;
    case 3:
        chip.init_step = chip.needs_icw4 ? 4 : 0;
        return;
    case 4:
        chip.init_step = 0;
        return;
    }
    // Reached only outside initialisation; until then data writes are taken as ICWs and leave the
    // mask alone.
    chip.imr = value;
}

void write(uint16_t port, uint8_t value) {
    sim_io_trace_record(true, port, value);
    if (port == pic_command_port)
        write_command(value);
    else
        write_data(value);
}

}  // namespace

void pic_8259_reset() {
    chip = pic{};
    chip.imr = bios_imr;
    chip.vector_base = 8;
    sim_attach_ports(pic_command_port, pic_mask_port, {read, write});
}

void pic_8259_set_line(int irq, bool high) {
    uint8_t bit = (uint8_t)(1 << irq);
    bool was_high = (chip.lines & bit) != 0;
    if (high) {
        chip.lines |= bit;
        // A line held high requests only once; it must drop and rise again for another.
        if (!was_high) chip.irr |= bit;
    } else {
        chip.lines &= (uint8_t)~bit;
        chip.irr &= (uint8_t)~bit;
    }
}

bool pic_8259_deliver() {
    if (!sim_interrupts_enabled()) return false;
    int irq = highest((uint8_t)(chip.irr & ~chip.imr));
    // With IRQ 4 in service, IRQ 3 may interrupt it, while 4 and 5 wait.
    if (irq >= 8 || irq >= highest(chip.isr)) return false;
    uint8_t bit = (uint8_t)(1 << irq);
    chip.irr &= (uint8_t)~bit;
    // Set before the handler runs, so that the handler's own EOI finds the bit to clear.
    chip.isr |= bit;
    ++chip.delivered[irq];
    sim_call_vector((uint8_t)(chip.vector_base + irq));
    return true;
}

uint8_t pic_8259_imr() { return chip.imr; }
uint8_t pic_8259_irr() { return chip.irr; }
uint8_t pic_8259_isr() { return chip.isr; }
int pic_8259_eoi_count() { return chip.eoi_count; }
int pic_8259_delivered(int irq) { return irq >= 0 && irq < 8 ? chip.delivered[irq] : 0; }
