// Reading and decoding the terminal's bytes.
#include "host/terminal_input.h"

#include <errno.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <deque>
#include <vector>

#include "host/key_decoder.h"
#include "host/terminal_signals.h"

namespace {

std::vector<uint8_t> pending;  // bytes of a key not yet complete
long long last_byte_ms;
std::deque<int> keys;
// Keys typed far ahead of a program that does not read them are dropped
// past this, as a full keyboard buffer drops them on the PC.
const size_t most_keys_held = 64;

long long now_ms() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

void decode_pending() {
    size_t at = 0;
    bool quiet = now_ms() - last_byte_ms >= terminal_escape_wait_ms;
    while (at < pending.size()) {
        terminal_key key = decode_terminal_key(pending.data() + at, pending.size() - at, quiet);
        if (key.length == 0) break;
        at += (size_t)key.length;
        if (key.code >= 0 && keys.size() < most_keys_held) keys.push_back(key.code);
    }
    pending.erase(pending.begin(), pending.begin() + (long)at);
}

}  // namespace

void terminal_input_reset() {
    pending.clear();
    keys.clear();
    last_byte_ms = 0;
}

int terminal_input_poll(int timeout_ms) {
    if (!pending.empty()) {
        // Wake in time to decide a lone ESC.
        long long left = last_byte_ms + terminal_escape_wait_ms - now_ms();
        if (left < 0) left = 0;
        if (left < timeout_ms) timeout_ms = (int)left;
    }
    pollfd waits[2] = {{STDIN_FILENO, POLLIN, 0}, {terminal_signals_fd(), POLLIN, 0}};
    int ready = poll(waits, waits[1].fd >= 0 ? 2 : 1, timeout_ms);
    if (ready > 0 && (waits[0].revents & POLLIN)) {
        uint8_t buffer[256];
        ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got > 0) {
            pending.insert(pending.end(), buffer, buffer + got);
            last_byte_ms = now_ms();
        }
    }
    int events = terminal_signals_take();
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
