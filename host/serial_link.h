// The line side of a serial port of the simulated PC, attached to the
// outside world on the host: a real serial device (set raw at the port's
// speed), a pseudo-terminal that another program opens, or a TCP peer.
// Reads and writes never block, so that the chip model can be serviced
// from the simulator's hooks.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include <string>

enum serial_link_kind { serial_link_tty, serial_link_pty, serial_link_tcp };

struct serial_link_setting {
    serial_link_kind kind;
    std::string path;  // the device; for a pty, a symbolic link to make to it, or ""
    std::string host;  // TCP: a name or an address
    uint16_t port;     // TCP
};

// Reads a setting such as "/dev/ttyUSB0", "pty", "pty:/tmp/com2" or
// "tcp:127.0.0.1:2323" ("tcp:[::1]:2323" for IPv6). On a bad setting,
// returns false and puts a message for the user in *error.
bool serial_link_parse(const std::string& text, serial_link_setting* setting, std::string* error);

struct serial_link {
    serial_link_kind kind;
    int fd;              // non-blocking: device, pty master or socket
    int pty_slave_fd;    // held open so that the pty keeps its buffer and settings
    std::string name;    // what the other end opens or where we connected
    std::string link_path;  // the symbolic link made for "pty:PATH", or ""
    std::string failure;    // why the last read or write gave -1
};

// Opens the attachment; a tty is set raw, 8 data bits, no parity, one stop
// bit, at speed bit/s. Null with *error set when it cannot be opened (for a
// TCP peer: "no answer at 127.0.0.1:2323: connection refused").
serial_link* serial_link_open(const serial_link_setting& setting, unsigned speed, std::string* error);
// Follows the speed programmed into the UART. Only a real device has a
// speed; for a pty or a TCP peer this does nothing and succeeds. False for
// a speed the device cannot take.
bool serial_link_set_speed(serial_link* link, unsigned speed);
// Bytes read (up to max), 0 when none are waiting, -1 when the other end
// has gone (a TCP peer that closed, a device that went away).
int serial_link_read(serial_link* link, uint8_t* buffer, size_t max);
// Bytes taken (0 when the outgoing buffer is full), -1 when the other end
// has gone.
int serial_link_write(serial_link* link, const uint8_t* bytes, size_t count);
// Why the last read or write gave -1: "the far end hung up" for a peer that
// closed, else the system's reason in lower case ("connection reset by
// peer").
const std::string& serial_link_failure(const serial_link* link);
// Closes the link and removes the pty's symbolic link. Null is ignored.
void serial_link_close(serial_link* link);
