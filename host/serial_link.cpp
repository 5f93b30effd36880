// Serial attachments of the host: device, pty and TCP peer.
#include "host/serial_link.h"

#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

const char usage[] = "use a device path (/dev/ttyUSB0), pty, pty:LINK or tcp:HOST:PORT";
// Applies to each address tried, not to the whole call: a host with two silent addresses can hold
// the caller for about 6 seconds.
const int connect_timeout_ms = 3000;

// Reads errno, so it has to be called before another system call can overwrite the reason.
std::string system_error(const std::string& what) {
    return what + ": " + strerror(errno);
}

// The system's reason as part of a sentence: "connection refused".
std::string reason_in_lower_case(int number) {
    std::string text = strerror(number);
    // Only an ASCII capital that is not followed by another capital is lowered, so "Connection
    // refused" becomes "connection refused" while a text that opens with an acronym keeps it.
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z' && !(text.size() > 1 && text[1] >= 'A' && text[1] <= 'Z'))
        text[0] = (char)(text[0] - 'A' + 'a');
    return text;
}

// Accepts plain digits only: a sign, a space or an empty text fails. *port is written on success
// alone.
bool parse_port(const std::string& text, uint16_t* port) {
    // Five digits hold every valid port and keep value at 99999 or less, so the sum below cannot
    // overflow before the range test.
    if (text.empty() || text.size() > 5) return false;
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 65535) return false;
    *port = (uint16_t)value;
    return true;
}

bool parse_tcp(const std::string& text, const std::string& rest, serial_link_setting* setting,
               std::string* error) {
    std::string host, port;
    if (!rest.empty() && rest[0] == '[') {
        size_t close = rest.find(']');
        // The length test comes before the index, so a text that ends at the bracket is refused
        // without reading past it. For "[::1]:23" close is 4, which gives host "::1" and port
        // "23".
        if (close == std::string::npos || close + 1 >= rest.size() || rest[close + 1] != ':') {
            *error = "\"" + text + "\": an IPv6 address goes as tcp:[ADDRESS]:PORT";
            return false;
        }
        host = rest.substr(1, close - 1);
        port = rest.substr(close + 2);
    } else {
        // The last colon splits, so any earlier colons stay in the host: "a:b:23" gives host "a:b"
        // and port "23".
        size_t colon = rest.rfind(':');
        if (colon == std::string::npos) {
            *error = "\"" + text + "\": a TCP peer goes as tcp:HOST:PORT";
            return false;
        }
        host = rest.substr(0, colon);
        port = rest.substr(colon + 1);
    }
    if (host.empty()) {
        *error = "\"" + text + "\": the TCP peer has no host";
        return false;
    }
    if (!parse_port(port, &setting->port)) {
        *error = "\"" + text + "\": \"" + port + "\" is not a TCP port (1 to 65535)";
        return false;
    }
    setting->kind = serial_link_tcp;
    setting->host = host;
    setting->path.clear();
    return true;
}

// Looks up the termios code of a speed in bits per second. B0 stands for "not in the table", and
// callers test for it before using the code, since setting B0 on a line means hanging it up.
speed_t termios_speed(unsigned speed) {
    static const struct { unsigned bits; speed_t code; } speeds[] = {
        {50, B50},       {75, B75},       {110, B110},     {150, B150},   {300, B300},
        {600, B600},     {1200, B1200},   {1800, B1800},   {2400, B2400}, {4800, B4800},
        {9600, B9600},   {19200, B19200}, {38400, B38400}, {57600, B57600},
        {115200, B115200},
    };
    for (const auto& entry : speeds)
        if (entry.bits == speed) return entry.code;
    return B0;
}

// Puts a terminal in raw mode with 8 data bits, no parity, one stop bit and no hardware flow
// control. Speed 0 leaves the rate as it is, which open_pty uses. An unlisted speed returns false
// before tcsetattr, so the line keeps its old settings; a divisor of 5, for example, asks for
// 23040 and is refused.
bool set_raw(int fd, unsigned speed, bool modem_lines) {
    termios settings;
    if (tcgetattr(fd, &settings) != 0) return false;
    cfmakeraw(&settings);
    settings.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    settings.c_cflag |= CS8 | CREAD | (modem_lines ? 0 : CLOCAL);
    // With VMIN at 1, a non-blocking read of an idle line fails with EAGAIN. With VMIN at 0 it
    // could return 0 bytes, which serial_link_read takes for a hangup.
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    if (speed) {
        speed_t code = termios_speed(speed);
        if (code == B0) return false;
        cfsetispeed(&settings, code);
        cfsetospeed(&settings, code);
    }
    return tcsetattr(fd, TCSANOW, &settings) == 0;
}

bool open_tty(serial_link* link, const serial_link_setting& setting, unsigned speed,
              std::string* error) {
    // O_NONBLOCK keeps the open from waiting for carrier, and later lets reads and writes return
    // at once. On the failures below the descriptor stays in link, and serial_link_open closes it.
    link->fd = open(setting.path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (link->fd < 0) {
        *error = system_error("cannot open " + setting.path);
        return false;
    }
    if (!isatty(link->fd)) {
        *error = setting.path + " is not a serial device";
        return false;
    }
    // Tested apart from set_raw, which also refuses such a speed but leaves no errno that would
    // explain it.
    if (speed && termios_speed(speed) == B0) {
        *error = setting.path + ": unsupported speed " + std::to_string(speed);
        return false;
    }
    // CLOCAL: a null-modem cable without carrier detect still passes data.
    if (!set_raw(link->fd, speed, false)) {
        *error = system_error("cannot set up " + setting.path);
        return false;
    }
    link->name = setting.path;
    return true;
}

bool open_pty(serial_link* link, const serial_link_setting& setting, std::string* error) {
    link->fd = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (link->fd < 0 || grantpt(link->fd) != 0 || unlockpt(link->fd) != 0) {
        *error = system_error("cannot create a pseudo-terminal");
        return false;
    }
    char name[128];
    if (ptsname_r(link->fd, name, sizeof name) != 0) {
        *error = system_error("cannot name the pseudo-terminal");
        return false;
    }
    link->name = name;
    // The slave is kept open for the life of the link: on Linux a master whose last slave has
    // closed fails its reads with EIO, so the link would seem dead whenever the other program was
    // not running.
    link->pty_slave_fd = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    // A raw slave: the other program gets our bytes unchanged, no echo, no
    // line editing, until it sets the terminal up its own way.
    if (link->pty_slave_fd < 0 || !set_raw(link->pty_slave_fd, 0, false)) {
        *error = system_error("cannot set up " + link->name);
        return false;
    }
    fcntl(link->fd, F_SETFL, fcntl(link->fd, F_GETFL) | O_NONBLOCK);
    if (!setting.path.empty()) {
        struct stat existing;
        // lstat looks at the link itself, so one left dangling by an earlier run is found and
        // replaced, while a real file or folder at that path is left alone.
        if (lstat(setting.path.c_str(), &existing) == 0) {
            if (!S_ISLNK(existing.st_mode)) {
                *error = setting.path + " exists and is not a symbolic link; not replaced";
                return false;
            }
            unlink(setting.path.c_str());
        }
        if (symlink(name, setting.path.c_str()) != 0) {
            *error = system_error("cannot make the link " + setting.path);
            return false;
        }
        // Recorded only once the link exists, because serial_link_close removes whatever link_path
        // names. A failure above therefore never deletes a file that was refused.
        link->link_path = setting.path;
    }
    return true;
}

// Connects a non-blocking socket, waiting a limited time for the result. When it returns false,
// errno holds the reason, which open_tcp puts in its message.
bool connect_one(int fd, const addrinfo* address) {
    if (connect(fd, address->ai_addr, address->ai_addrlen) == 0) return true;
    if (errno != EINPROGRESS) return false;
    pollfd wait = {fd, POLLOUT, 0};
    int ready;
    do ready = poll(&wait, 1, connect_timeout_ms);
    while (ready < 0 && errno == EINTR);
    if (ready == 0) {
        errno = ETIMEDOUT;
        return false;
    }
    // A writable socket only means that the attempt is over; SO_ERROR tells whether it succeeded,
    // with 0 for connected.
    int failure = 0;
    socklen_t size = sizeof failure;
    if (ready < 0 || getsockopt(fd, SOL_SOCKET, SO_ERROR, &failure, &size) != 0) return false;
    errno = failure;
    return failure == 0;
}

bool open_tcp(serial_link* link, const serial_link_setting& setting, std::string* error) {
    std::string where = setting.host + ":" + std::to_string(setting.port);
    addrinfo hints = {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* addresses = nullptr;
    int failure = getaddrinfo(setting.host.c_str(), std::to_string(setting.port).c_str(), &hints,
                              &addresses);
    if (failure != 0) {
        *error = "no answer at " + where + ": cannot find " + setting.host + " (" + gai_strerror(failure) + ")";
        return false;
    }
    // A starting reason for the message; a failed socket or connection attempt replaces it, so the
    // last address tried is the one reported.
    errno = ECONNREFUSED;
    for (addrinfo* address = addresses; address; address = address->ai_next) {
        int fd = socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                        address->ai_protocol);
        if (fd < 0) continue;
        if (connect_one(fd, address)) {
            link->fd = fd;
            break;
        }
        // close may change errno, which must still hold the reason for the failed connection.
        int saved = errno;
        close(fd);
        errno = saved;
    }
    freeaddrinfo(addresses);
    if (link->fd < 0) {
        *error = "no answer at " + where + ": " + reason_in_lower_case(errno);
        return false;
    }
    // Every byte goes out as the UART sends it, not held back to fill a
    // segment: the far end may be timing them.
    int on = 1;
    setsockopt(link->fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    link->name = where;
    return true;
}

}  // namespace

// Clears the port, host and path first, so nothing from an earlier parse remains; a plain "pty"
// leaves path empty, which tells open_pty to make no link. Nothing is opened here.
bool serial_link_parse(const std::string& text, serial_link_setting* setting, std::string* error) {
    setting->port = 0;
    setting->host.clear();
    setting->path.clear();
    if (text == "pty") {
        setting->kind = serial_link_pty;
        return true;
    }
    if (text.compare(0, 4, "pty:") == 0) {
        if (text.size() == 4) {
            *error = "\"" + text + "\": pty: needs the path of the link to make";
            return false;
        }
        setting->kind = serial_link_pty;
        setting->path = text.substr(4);
        return true;
    }
    if (text.compare(0, 4, "tcp:") == 0) return parse_tcp(text, text.substr(4), setting, error);
    if (!text.empty() && text[0] == '/') {
        setting->kind = serial_link_tty;
        setting->path = text;
        return true;
    }
    *error = "\"" + text + "\" is not a serial attachment; " + usage;
    return false;
}

serial_link* serial_link_open(const serial_link_setting& setting, unsigned speed, std::string* error) {
    // Both descriptors start at -1 and link_path empty, so serial_link_close can undo an opening
    // that stopped at any step. On success the caller owns the link and ends it with
    // serial_link_close.
    serial_link* link = new serial_link{setting.kind, -1, -1, "", "", ""};
    bool opened = false;
    switch (setting.kind) {
    case serial_link_tty: opened = open_tty(link, setting, speed, error); break;
    case serial_link_pty: opened = open_pty(link, setting, error); break;
    case serial_link_tcp: opened = open_tcp(link, setting, error); break;
    }
    if (!opened) {
        serial_link_close(link);
        return nullptr;
    }
    return link;
}

bool serial_link_set_speed(serial_link* link, unsigned speed) {
    // A pty or TCP peer has no line rate to set, so any speed counts as accepted.
    if (link->kind != serial_link_tty) return true;
    return set_raw(link->fd, speed, false);
}

// Returns the number of bytes read, 0 when none are waiting, or -1 when the link is finished, with
// the reason kept in link->failure.
int serial_link_read(serial_link* link, uint8_t* buffer, size_t max) {
    // A read of no bytes would return 0 and be mistaken below for the end of the stream.
    if (max == 0) return 0;
    ssize_t got;
    do got = read(link->fd, buffer, max);
    while (got < 0 && errno == EINTR);
    if (got > 0) return (int)got;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
    link->failure = got == 0 ? "the far end hung up" : reason_in_lower_case(errno);
    return -1;  // end of stream or a failed device
}

// May take fewer bytes than offered, and 0 means there is no room now; the caller keeps the
// remainder and offers it again. -1 means failure, with the reason in link->failure.
int serial_link_write(serial_link* link, const uint8_t* bytes, size_t count) {
    if (count == 0) return 0;
    ssize_t put;
    // MSG_NOSIGNAL makes a send to a closed connection fail with EPIPE; otherwise SIGPIPE would by
    // default end the whole program.
    do put = link->kind == serial_link_tcp ? send(link->fd, bytes, count, MSG_NOSIGNAL)
                                           : write(link->fd, bytes, count);
    while (put < 0 && errno == EINTR);
    if (put >= 0) return (int)put;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    link->failure = errno == EPIPE ? "the far end hung up" : reason_in_lower_case(errno);
    return -1;
}

// The reference points into the link, so the text must be copied before serial_link_close deletes
// it; hang_up does so by taking its reason by value.
const std::string& serial_link_failure(const serial_link* link) { return link->failure; }

// Accepts null, which lets close_all pass over ports with nothing attached. The pointer is invalid
// afterwards, so the caller has to drop its copy.
void serial_link_close(serial_link* link) {
    if (!link) return;
    if (link->fd >= 0) close(link->fd);
    if (link->pty_slave_fd >= 0) close(link->pty_slave_fd);
    if (!link->link_path.empty()) unlink(link->link_path.c_str());
    delete link;
}
