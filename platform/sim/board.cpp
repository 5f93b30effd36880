// The PC as a whole: which chips it holds and the order a reset brings
// them up in. The machine's own state first; the port claims cleared
// before the chips claim theirs; the interrupt controller before the
// UARTs, whose reset sets their IRQ lines; the serial chips' tick last.
#include "platform/common/text_file_reset.h"
#include "platform/sim/dos_console.h"
#include "platform/sim/dos_files.h"
#include "platform/sim/dos_process.h"
#include "platform/sim/heap.h"
#include "platform/sim/interrupts.h"
#include "platform/sim/io_trace.h"
#include "platform/sim/irq_entry_sim.h"
#include "platform/sim/keyboard.h"
#include "platform/sim/keyboard_controller.h"
#include "platform/sim/machine.h"
#include "platform/sim/pic_8259.h"
#include "platform/sim/pit_8253.h"
#include "platform/sim/ports.h"
#include "platform/sim/processor.h"
#include "platform/sim/speaker.h"
#include "platform/sim/swap.h"
#include "platform/sim/time_of_day.h"
#include "platform/sim/uart_8250.h"
#include "platform/sim/video.h"

using namespace sim;

void sim_reset() {
    machine_reset();
    reset_time();
    reset_interrupts();
    reset_ports();
    pit_8253_reset();
    speaker_reset();
    keyboard_controller_reset();
    reset_video();
    reset_keyboard();
    reset_dos();
    reset_files();
    reset_console_io();
    reset_heap();
    reset_swap();
    reset_processor();
    text_files_reset();
    update_ticks();
    pic_8259_reset();
    irq_entry_sim_reset();
    sim_io_trace_clear();
    uart_8250_reset();
    sim_set_tick_hook(serial_chips_tick);
}
