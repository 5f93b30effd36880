// Reading and decoding the terminal's bytes.
#include "host/terminal_input.h"

#include <errno.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <deque>
#include <vector>

#include "host/key_decoder.h"
#include "host/locale_charset.h"
#include "host/terminal_signals.h"

namespace {

std::vector<uint8_t> pending;  // bytes of a key not yet complete
// On now_ms's monotonic clock, so that setting the system time cannot upset the escape wait.
long long last_byte_ms;
std::deque<int> keys;
bool reading;  // standard input is the terminal's, and has not ended
key_reader reader;

long long now_ms() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

// Takes keys off the front of pending until the decoder returns length 0, which means it needs
// more bytes. If the first key uses 1 of 3 bytes and the next is incomplete, 2 bytes stay for the
// next call.
void decode_pending() {
    size_t at = 0;
    bool quiet = now_ms() - last_byte_ms >= terminal_escape_wait_ms;
    while (at < pending.size()) {
        terminal_key key =
            decode_terminal_key(pending.data() + at, pending.size() - at, quiet, reader, &locale_charset_in_use());
        if (key.length == 0) break;
        at += (size_t)key.length;
        // A negative code uses up its bytes but queues no key.
        if (key.code >= 0) keys.push_back(key.code);
    }
    pending.erase(pending.begin(), pending.begin() + (long)at);
}

}  // namespace

void terminal_input_reset() {
    pending.clear();
    keys.clear();
    last_byte_ms = 0;
    reading = true;
    reader = keys_for_pc;
}

// Keys already queued keep their codes; bytes still in pending are decoded for the new reader.
void terminal_input_for_child(bool child) { reader = child ? keys_for_child : keys_for_pc; }

int terminal_input_poll(int timeout_ms) {
    bool unused;
    return terminal_input_poll_with(-1, timeout_ms, &unused);
}

int terminal_input_poll_with(int fd, int timeout_ms, bool* fd_ready) {
    *fd_ready = false;
    if (!pending.empty()) {
        // Wake in time to decide a lone ESC.
        long long left = last_byte_ms + terminal_escape_wait_ms - now_ms();
        // An overdue wait becomes 0, because poll takes a negative timeout as no limit.
        if (left < 0) left = 0;
        if (left < timeout_ms) timeout_ms = (int)left;
    }
    pollfd waits[3];
    int count = 0, input = -1, other = -1;
    if (reading) {
        input = count;
        waits[count++] = {STDIN_FILENO, POLLIN, 0};
    }
    if (terminal_signals_fd() >= 0) waits[count++] = {terminal_signals_fd(), POLLIN, 0};
    if (fd >= 0) {
        other = count;
        waits[count++] = {fd, POLLIN, 0};
    }
    int ready = poll(waits, (nfds_t)count, timeout_ms);
    // A hangup or error counts as ready too, so that the caller learns of it.
    if (ready > 0 && other >= 0 && (waits[other].revents & (POLLIN | POLLHUP | POLLERR)))
        *fd_ready = true;
    if (ready > 0 && input >= 0 && (waits[input].revents & (POLLIN | POLLHUP | POLLERR))) {
        uint8_t buffer[256];
        ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got > 0) {
            pending.insert(pending.end(), buffer, buffer + got);
            last_byte_ms = now_ms();
        } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
            // Later polls leave standard input out; at end of file it would stay ready and make
            // each one return at once.
            reading = false;  // the terminal has gone
        }
    }
    // Taken whatever poll returned, since a signal can interrupt it with -1.
    int events = terminal_signals_take();
    // Runs even without new bytes, as the passing of time alone can settle a pending ESC.
    decode_pending();
    return events;
}

int terminal_input_next_key() {
    if (keys.empty()) return -1;
    int code = keys.front();
    keys.pop_front();
    return code;
}

void terminal_input_unget_key(int code) { keys.push_front(code); }
