// Serial attachments, from the environment to the UART models' line side.
#include "host/serial_attach.h"

#include <stdlib.h>

#include <deque>

#include "platform/sim/uart_8250.h"

namespace {

const int port_count = 4;
// The line speed until the program programs the divisor.
const unsigned default_speed = 9600;

struct attachment {
    serial_link* link;
    std::deque<uint8_t> outgoing;  // sent by the UART, not yet taken by the link
    std::deque<uint8_t> incoming;  // from the link, not yet at the receiver
    unsigned speed;
};

attachment attachments[port_count];

void close_all() {
    for (attachment& port : attachments) {
        serial_link_close(port.link);
        port = attachment{nullptr, {}, {}, 0};
    }
}

// The UART's speed from its divisor latch: 115200 / divisor.
unsigned programmed_speed(int number) {
    uart_registers registers = uart_inspect(number);
    unsigned divisor = registers.dll | registers.dlm << 8;
    return divisor ? 115200 / divisor : 0;
}

}  // namespace

bool serial_attach_open(std::string* error, std::string* notes) {
    close_all();
    for (int i = 0; i < port_count; ++i) {
        std::string variable = "KELVOR_COM" + std::to_string(i + 1);
        const char* value = getenv(variable.c_str());
        if (!value || !*value) continue;
        serial_link_setting setting;
        std::string why;
        serial_link* link = nullptr;
        if (serial_link_parse(value, &setting, &why)) link = serial_link_open(setting, default_speed, &why);
        if (!link) {
            *error = variable + ": " + why;
            close_all();
            return false;
        }
        attachments[i].link = link;
        attachments[i].speed = default_speed;
        if (link->kind == serial_link_pty)
            *notes += "COM" + std::to_string(i + 1) + " is the pseudo-terminal " + link->name +
                      (link->link_path.empty() ? "" : " (" + link->link_path + ")") + "\n";
    }
    return true;
}

void serial_attach_connect() {
    for (int i = 0; i < port_count; ++i) {
        attachment& port = attachments[i];
        if (!port.link) continue;
        // Each byte goes out the moment the UART has shifted it, unless
        // earlier ones are still waiting for room.
        uart_set_sink(i + 1, [&port](uint8_t byte) {
            if (port.outgoing.empty()) {
                int put = serial_link_write(port.link, &byte, 1);
                if (put != 0) return;  // sent, or nobody to send it to
            }
            port.outgoing.push_back(byte);
        });
        uart_set_source(i + 1, [&port]() {
            if (port.incoming.empty()) return -1;
            int byte = port.incoming.front();
            port.incoming.pop_front();
            return byte;
        });
    }
}

void serial_attach_service() {
    for (int i = 0; i < port_count; ++i) {
        attachment& port = attachments[i];
        if (!port.link) continue;
        unsigned speed = programmed_speed(i + 1);
        if (speed && speed != port.speed && serial_link_set_speed(port.link, speed)) port.speed = speed;
        while (!port.outgoing.empty()) {
            uint8_t chunk[256];
            size_t n = 0;
            while (n < sizeof chunk && n < port.outgoing.size()) chunk[n] = port.outgoing[n], ++n;
            int put = serial_link_write(port.link, chunk, n);
            if (put < 0) port.outgoing.clear();  // nobody at the other end: the bytes are lost
            if (put <= 0) break;
            port.outgoing.erase(port.outgoing.begin(), port.outgoing.begin() + put);
        }
        // Only a little is read ahead: the rest waits in the link, as it
        // would in the modem, and arrives at the line speed.
        if (port.incoming.size() < 64) {
            uint8_t chunk[64];
            int got = serial_link_read(port.link, chunk, sizeof chunk);
            for (int k = 0; k < got; ++k) port.incoming.push_back(chunk[k]);
        }
    }
}

void serial_attach_close() { close_all(); }

serial_link* serial_attach_link(int port) {
    return port >= 1 && port <= port_count ? attachments[port - 1].link : nullptr;
}
