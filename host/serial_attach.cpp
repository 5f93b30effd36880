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
    bool is_call;                  // a TCP peer: called when asked, not at the start
    serial_link_setting setting;
    std::string answer;            // what serial_line_call or serial_line_lost said last
    std::string lost;              // why a call that was up has gone, not yet told
};

attachment attachments[port_count];

void close_all() {
    for (attachment& port : attachments) {
        serial_link_close(port.link);
        port = attachment{};
    }
}

// The UART's speed from its divisor latch: 115200 / divisor.
unsigned programmed_speed(int number) {
    uart_registers registers = uart_inspect(number);
    unsigned divisor = registers.dll | registers.dlm << 8;
    return divisor ? 115200 / divisor : 0;
}

// The call has gone: the far end ended it, or the connection broke.
void hang_up(attachment& port, std::string why) {
    serial_link_close(port.link);
    port.link = nullptr;
    port.outgoing.clear();
    port.incoming.clear();
    port.lost = "The line to " + port.setting.host + ":" + std::to_string(port.setting.port) + " dropped: " + why +
                ".\nNo transfer was started; the next S calls again.";
}

const char* call(attachment& port) {
    if (!port.is_call || port.link) return nullptr;
    std::string why;
    port.lost.clear();
    port.link = serial_link_open(port.setting, port.speed, &why);
    if (port.link) return nullptr;
    port.answer = why;
    return port.answer.c_str();
}

const char* told_lost(attachment& port) {
    if (port.lost.empty()) return nullptr;
    port.answer = port.lost;
    port.lost.clear();
    return port.answer.c_str();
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
        bool parsed = serial_link_parse(value, &setting, &why);
        if (parsed && setting.kind == serial_link_tcp) {
            attachments[i].is_call = true;
            attachments[i].setting = setting;
            attachments[i].speed = default_speed;
            continue;
        }
        if (parsed) link = serial_link_open(setting, default_speed, &why);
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
        if (!port.link && !port.is_call) continue;
        if (port.is_call)
            uart_set_line_hooks(i + 1, [&port]() { return call(port); }, [&port]() { return told_lost(port); });
        // Each byte goes out the moment the UART has shifted it, unless
        // earlier ones are still waiting for room.
        uart_set_sink(i + 1, [&port](uint8_t byte) {
            if (!port.link) return;  // no call: the bytes go nowhere
            if (port.outgoing.empty()) {
                int put = serial_link_write(port.link, &byte, 1);
                if (put > 0) return;
                if (put < 0 && port.is_call) {
                    hang_up(port, serial_link_failure(port.link));
                    return;
                }
                if (put != 0) return;  // nobody to send it to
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
            if (put < 0 && port.is_call) {
                hang_up(port, serial_link_failure(port.link));
                break;
            }
            if (put < 0) port.outgoing.clear();  // nobody at the other end: the bytes are lost
            if (put <= 0) break;
            port.outgoing.erase(port.outgoing.begin(), port.outgoing.begin() + put);
        }
        // Only a little is read ahead: the rest waits in the link, as it
        // would in the modem, and arrives at the line speed.
        if (port.link && port.incoming.size() < 64) {
            uint8_t chunk[64];
            int got = serial_link_read(port.link, chunk, sizeof chunk);
            if (got < 0 && port.is_call) {
                hang_up(port, serial_link_failure(port.link));
                continue;
            }
            for (int k = 0; k < got; ++k) port.incoming.push_back(chunk[k]);
        }
    }
}

void serial_attach_close() { close_all(); }

serial_link* serial_attach_link(int port) {
    return port >= 1 && port <= port_count ? attachments[port - 1].link : nullptr;
}
