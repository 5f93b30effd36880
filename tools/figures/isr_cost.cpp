// Feeds bytes into COM2's line side on the simulated PC with the driver
// open on it, one byte at a time at 9600 bit/s so that each arrives on its
// own interrupt, and reads them back through com_get as a program would.
// The cost of the interrupt service itself is measured from outside, by
// running this under callgrind with --toggle-collect=com_service
// (tools/figures/isr_cost.sh): every instruction executed while
// com_service is on the stack, the 8250 and 8259 models' register
// accesses included, divided by the bytes printed here.
#include <stdio.h>
#include <stdlib.h>

#include <vector>

#include "platform/sim/sim_pc.h"
#include "platform/sim/uart_8250.h"
#include "serial/com.h"

int main(int argc, char** argv) {
    int bytes = argc > 1 ? atoi(argv[1]) : 10000;
    if (bytes <= 0) {
        fprintf(stderr, "usage: isr_cost [bytes, default 10000]\n");
        return 2;
    }
    const int port = 2;
    sim_reset();
    com_init();
    if (com_open(port, 9600, 0, 3, 0, 1024, 64) != port) {
        fprintf(stderr, "isr_cost: COM2 did not open\n");
        return 1;
    }
    int received = 0, wrong = 0;
    uint64_t frame = uart_frame_us(port);
    for (int i = 0; i < bytes; ++i) {
        uint8_t value = (uint8_t)(i * 7 + 3);
        uart_receive_paced(port, std::vector<uint8_t>(1, value));
        // Small steps, as a running program lets time pass.
        for (uint64_t t = 0; t <= frame; t += 50) sim_advance_us(50);
        int c;
        while ((c = com_get(port)) != -1) {
            if (c != value) ++wrong;
            ++received;
        }
    }
    com_close(port);
    printf("bytes %d received %d wrong %d\n", bytes, received, wrong);
    return received == bytes && wrong == 0 ? 0 : 1;
}
