// Serial attachments: the setting parser, and bytes both ways through a
// TCP peer on 127.0.0.1 and through a pty, each bounded in time.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "host/serial_link.h"

namespace {

// One accepted setting and everything the parser must make of it. Fields that the kind does not
// use are checked as well, as empty text or port 0.
struct good_case {
    const char* text;
    serial_link_kind kind;
    const char* path;
    const char* host;
    uint16_t port;
};

// The edges are here on purpose: ports 1 and 65535 are the ends of the range, and a plain "pty"
// needs no path. An IPv6 address has colons of its own, so it comes in brackets, and
// "tcp:[::1]:65535" must give the host "::1" without them.
const good_case good_cases[] = {
    {"/dev/ttyUSB0", serial_link_tty, "/dev/ttyUSB0", "", 0},
    {"/dev/ttyS1", serial_link_tty, "/dev/ttyS1", "", 0},
    {"pty", serial_link_pty, "", "", 0},
    {"pty:/tmp/com2", serial_link_pty, "/tmp/com2", "", 0},
    {"tcp:127.0.0.1:2323", serial_link_tcp, "", "127.0.0.1", 2323},
    {"tcp:localhost:1", serial_link_tcp, "", "localhost", 1},
    {"tcp:[::1]:65535", serial_link_tcp, "", "::1", 65535},
};

class serial_link_good : public ::testing::TestWithParam<good_case> {};

TEST_P(serial_link_good, parses) {
    serial_link_setting setting;
    std::string error;
    // Stops the case on a refusal, since the fields say nothing after a failed parse.
    ASSERT_TRUE(serial_link_parse(GetParam().text, &setting, &error)) << error;
    EXPECT_EQ(setting.kind, GetParam().kind);
    EXPECT_EQ(setting.path, GetParam().path);
    EXPECT_EQ(setting.host, GetParam().host);
    EXPECT_EQ(setting.port, GetParam().port);
}

INSTANTIATE_TEST_SUITE_P(table, serial_link_good, ::testing::ValuesIn(good_cases));

struct bad_case {
    const char* text;
    const char* message_part;
};

// Each text breaks one rule, and message_part is the piece of the message that tells which. Ports
// 0 and 65536 lie just outside the range, and "23x" has a number with something after it. "pty:"
// is refused although "pty" is accepted: the colon promises a path.
const bad_case bad_cases[] = {
    {"", "is not a serial attachment"},
    {"ttyUSB0", "is not a serial attachment"},
    {"COM2", "is not a serial attachment"},
    {"tcp:", "tcp:HOST:PORT"},
    {"tcp:127.0.0.1", "tcp:HOST:PORT"},
    {"tcp:127.0.0.1:", "is not a TCP port"},
    {"tcp:127.0.0.1:0", "is not a TCP port"},
    {"tcp:127.0.0.1:65536", "is not a TCP port"},
    {"tcp:127.0.0.1:23x", "is not a TCP port"},
    {"tcp::2323", "no host"},
    {"tcp:[::1:2323", "tcp:[ADDRESS]:PORT"},
    {"pty:", "needs the path"},
};

class serial_link_bad : public ::testing::TestWithParam<bad_case> {};

TEST_P(serial_link_bad, is_refused_with_a_message) {
    serial_link_setting setting;
    std::string error;
    EXPECT_FALSE(serial_link_parse(GetParam().text, &setting, &error));
    EXPECT_NE(error.find(GetParam().message_part), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(table, serial_link_bad, ::testing::ValuesIn(bad_cases));

// The monotonic clock does not jump when the time of day is set, so a deadline made from it
// neither stretches nor ends early.
long long now_ms() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The cast comes before the multiplication, so the product is worked out in long long even
    // where time_t is narrower.
    return (long long)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

// Reads from the link until count bytes came or two seconds passed.
std::vector<uint8_t> read_link(serial_link* link, size_t count) {
    std::vector<uint8_t> got;
    long long deadline = now_ms() + 2000;
    // A link that delivers too little ends the loop by the deadline, and the short result then
    // fails the caller's comparison instead of hanging the run. The last read may bring more than
    // count bytes; they are kept, so surplus bytes show up too.
    while (got.size() < count && now_ms() < deadline) {
        uint8_t buffer[64];
        int n = serial_link_read(link, buffer, sizeof buffer);
        // A negative result is the end of the link, while 0 only means that nothing has come yet.
        if (n < 0) break;
        got.insert(got.end(), buffer, buffer + n);
        // The read does not wait, so a pause of a millisecond keeps the loop from spinning.
        if (n == 0) usleep(1000);
    }
    return got;
}

// The counterpart of read_link for the far end, which is a plain descriptor. It has the same
// two-second limit and also returns what came if that is less than count.
std::vector<uint8_t> read_fd(int fd, size_t count) {
    std::vector<uint8_t> got;
    long long deadline = now_ms() + 2000;
    while (got.size() < count && now_ms() < deadline) {
        pollfd wait = {fd, POLLIN, 0};
        // read() on this descriptor could block for good, so it is called only once poll() reports
        // something. Waiting 50 ms at a time brings the loop back to its deadline check.
        if (poll(&wait, 1, 50) <= 0) continue;
        uint8_t buffer[64];
        ssize_t n = read(fd, buffer, sizeof buffer);
        // 0 is end of file and a negative value an error; neither will bring more bytes.
        if (n <= 0) break;
        got.insert(got.end(), buffer, buffer + n);
    }
    return got;
}

// Every byte value, so that nothing is translated on the way.
std::vector<uint8_t> all_bytes() {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 256; ++i) bytes.push_back((uint8_t)i);
    return bytes;
}

// Gives a listening socket that the caller must close, and its port through the pointer. On
// failure it returns -1 and leaves the port alone.
int listen_on_loopback(uint16_t* port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free one, so that test runs side by side do not collide.
    address.sin_port = 0;
    // A failed socket() needs no check of its own: bind() then fails on the descriptor -1 and the
    // same branch returns.
    if (bind(fd, (sockaddr*)&address, sizeof address) != 0 || listen(fd, 1) != 0) {
        close(fd);
        return -1;
    }
    socklen_t size = sizeof address;
    // The chosen port is known only after bind(), so it is read back here, in network byte order.
    getsockname(fd, (sockaddr*)&address, &size);
    *port = ntohs(address.sin_port);
    return fd;
}

TEST(serial_link, tcp_peer_gets_and_sends_every_byte) {
    uint16_t port = 0;
    int listener = listen_on_loopback(&port);
    ASSERT_GE(listener, 0);
    serial_link_setting setting;
    std::string error;
    ASSERT_TRUE(serial_link_parse("tcp:127.0.0.1:" + std::to_string(port), &setting, &error));
    // Opening can finish before accept() is called, because the system completes the connection
    // into the listener's queue. That is why one thread can play both ends.
    serial_link* link = serial_link_open(setting, 9600, &error);
    ASSERT_NE(link, nullptr) << error;
    EXPECT_EQ(link->name, "127.0.0.1:" + std::to_string(port));
    int peer = accept(listener, nullptr, nullptr);
    ASSERT_GE(peer, 0);

    std::vector<uint8_t> bytes = all_bytes();
    // 256 bytes fit in the socket's buffers, so the whole block must be taken in one call although
    // nobody is reading yet.
    EXPECT_EQ(serial_link_write(link, bytes.data(), bytes.size()), (int)bytes.size());
    EXPECT_EQ(read_fd(peer, bytes.size()), bytes);

    uint8_t none[4];
    EXPECT_EQ(serial_link_read(link, none, sizeof none), 0);  // nothing yet, no waiting
    ASSERT_EQ(write(peer, bytes.data(), bytes.size()), (ssize_t)bytes.size());
    EXPECT_EQ(read_link(link, bytes.size()), bytes);

    close(peer);
    // The close may take a moment to reach the link. read_link goes on through the zeros until the
    // link reports the end, so the single read after it can insist on -1.
    EXPECT_EQ(read_link(link, 1).size(), 0u);
    EXPECT_EQ(serial_link_read(link, none, sizeof none), -1);  // the peer has gone
    serial_link_close(link);
    close(listener);
}

TEST(serial_link, tcp_peer_not_listening_is_a_message) {
    uint16_t port = 0;
    int listener = listen_on_loopback(&port);
    ASSERT_GE(listener, 0);
    close(listener);  // the port is now most likely free
    serial_link_setting setting;
    std::string error;
    // The setting itself is well formed; only opening it may fail.
    ASSERT_TRUE(serial_link_parse("tcp:127.0.0.1:" + std::to_string(port), &setting, &error));
    EXPECT_EQ(serial_link_open(setting, 9600, &error), nullptr);
    EXPECT_NE(error.find("no answer at 127.0.0.1:" + std::to_string(port) + ": connection refused"), std::string::npos)
        << error;
}

std::string temp_folder() {
    // mkdtemp() writes the real name over the X's, so this must be a writable array and not a
    // pointer to a literal. The string returned is a copy, and is empty if no folder could be
    // made.
    char name[] = "/tmp/host_serial_XXXXXX";
    return mkdtemp(name) ? name : "";
}

TEST(serial_link, pty_passes_every_byte_both_ways_and_its_link_goes_with_it) {
    std::string folder = temp_folder();
    ASSERT_FALSE(folder.empty());
    std::string link_path = folder + "/com2";
    serial_link_setting setting;
    std::string error;
    ASSERT_TRUE(serial_link_parse("pty:" + link_path, &setting, &error));
    serial_link* link = serial_link_open(setting, 9600, &error);
    ASSERT_NE(link, nullptr) << error;
    // The link goes by the name of the terminal device, not by the path of the symbolic link asked
    // for. The nine characters compared are "/dev/pts/".
    EXPECT_EQ(link->name.compare(0, 9, "/dev/pts/"), 0) << link->name;

    // Opened through the symbolic link, as another program would do it. O_NOCTTY keeps the
    // terminal from becoming the controlling terminal of the test.
    int other_end = open(link_path.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(other_end, 0);
    std::vector<uint8_t> bytes = all_bytes();
    EXPECT_EQ(serial_link_write(link, bytes.data(), bytes.size()), (int)bytes.size());
    // Only a raw terminal lets all 256 values through: otherwise bytes such as 0x03, 0x04 and 0x0D
    // would be acted on or changed.
    EXPECT_EQ(read_fd(other_end, bytes.size()), bytes);
    ASSERT_EQ(write(other_end, bytes.data(), bytes.size()), (ssize_t)bytes.size());
    EXPECT_EQ(read_link(link, bytes.size()), bytes);

    // The other program going away does not end the line.
    close(other_end);
    uint8_t none[4];
    // Here 0 is right where the TCP link gives -1: another program may open the pty later, so the
    // line counts as quiet and not as ended.
    EXPECT_EQ(serial_link_read(link, none, sizeof none), 0);

    serial_link_close(link);
    struct stat gone;
    // lstat() looks at the symbolic link itself. stat() would follow it and fail for a link left
    // dangling too, which would hide a missed removal.
    EXPECT_NE(lstat(link_path.c_str(), &gone), 0);
    rmdir(folder.c_str());
}

TEST(serial_link, pty_link_over_a_plain_file_is_refused) {
    std::string folder = temp_folder();
    ASSERT_FALSE(folder.empty());
    std::string path = folder + "/notes.txt";
    // Makes an empty file at the path where the link would have to go.
    close(open(path.c_str(), O_CREAT | O_WRONLY, 0600));
    serial_link_setting setting;
    std::string error;
    ASSERT_TRUE(serial_link_parse("pty:" + path, &setting, &error));
    EXPECT_EQ(serial_link_open(setting, 9600, &error), nullptr);
    EXPECT_NE(error.find("not a symbolic link"), std::string::npos) << error;
    struct stat kept;
    // Refusing is not enough: the user's file must still be there afterwards.
    EXPECT_EQ(lstat(path.c_str(), &kept), 0);
    unlink(path.c_str());
    rmdir(folder.c_str());
}

struct device_case {
    const char* path;
    unsigned speed;
    const char* message_part;
};

// Both paths parse as devices and fail only on opening. The first cannot be opened at all;
// /dev/null can, but it is no terminal.
const device_case device_cases[] = {
    {"/dev/does-not-exist", 9600, "cannot open /dev/does-not-exist"},
    {"/dev/null", 9600, "is not a serial device"},
};

class serial_link_device : public ::testing::TestWithParam<device_case> {};

TEST_P(serial_link_device, unusable_device_is_a_message) {
    serial_link_setting setting;
    std::string error;
    ASSERT_TRUE(serial_link_parse(GetParam().path, &setting, &error));
    EXPECT_EQ(serial_link_open(setting, GetParam().speed, &error), nullptr);
    EXPECT_NE(error.find(GetParam().message_part), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(table, serial_link_device, ::testing::ValuesIn(device_cases));

// A pty's slave is a terminal device: the tty path of the code sets it
// raw at the speed asked for, and refuses a speed no UART divisor gives.
TEST(serial_link, terminal_device_is_set_to_the_speed_and_passes_bytes) {
    serial_link_setting pty_setting;
    std::string error;
    ASSERT_TRUE(serial_link_parse("pty", &pty_setting, &error));
    // The pty is opened with speed 0 and must not be refused for it.
    serial_link* pty = serial_link_open(pty_setting, 0, &error);
    ASSERT_NE(pty, nullptr) << error;
    serial_link_setting setting;
    // The pty's name begins with /dev/, so parsing it gives a tty setting for the other end of the
    // same line.
    ASSERT_TRUE(serial_link_parse(pty->name, &setting, &error));
    // The refusal must leave the device usable, since the same setting is opened again at 2400
    // just below.
    EXPECT_EQ(serial_link_open(setting, 12345, &error), nullptr);
    EXPECT_NE(error.find("unsupported speed 12345"), std::string::npos) << error;
    serial_link* device = serial_link_open(setting, 2400, &error);
    ASSERT_NE(device, nullptr) << error;
    termios settings;
    ASSERT_EQ(tcgetattr(device->fd, &settings), 0);
    // The B constants are codes and need not equal the speed in figures, so the comparison is with
    // B2400 and not with 2400.
    EXPECT_EQ(cfgetospeed(&settings), (speed_t)B2400);
    EXPECT_TRUE(serial_link_set_speed(device, 19200));
    ASSERT_EQ(tcgetattr(device->fd, &settings), 0);
    EXPECT_EQ(cfgetospeed(&settings), (speed_t)B19200);

    std::vector<uint8_t> bytes = all_bytes();
    EXPECT_EQ(serial_link_write(device, bytes.data(), bytes.size()), (int)bytes.size());
    EXPECT_EQ(read_link(pty, bytes.size()), bytes);
    // The device end goes first, because closing the pty's master side hangs up the terminal on
    // the other end.
    serial_link_close(device);
    serial_link_close(pty);
}

}  // namespace
