#include "tests/tagger/orblax_fixture.h"

#include "platform/pc.h"
#include "platform/sim/sim_pc.h"
#include "tagger/orblax.h"

std::vector<uint16_t> orblax_fixture::received;

namespace {

std::vector<uint16_t>* foreground_log;

// The interrupted program: reads keys through the BIOS until q.
int foreground_program(int, char**) {
    for (;;) {
        uint16_t code = bios_key_read();
        foreground_log->push_back(code);
        if ((code & 0xFF) == 'q') return 0;
    }
}

}  // namespace

void orblax_fixture::SetUp() {
    sim_fixture::SetUp();
    restart();
}

void orblax_fixture::restart() {
    sim_reset();
    sim_set_folder(folder);
    sim_resident_reset();
    received.clear();
    steps.clear();
    next_step = 0;
    foreground_log = &received;
    // The step runs after it is taken: it may start a pop-up whose own key
    // waits take the steps after it.
    sim_set_idle_hook([this] {
        if (next_step >= steps.size()) return false;
        std::function<void()> step = steps[next_step++];
        step();
        return true;
    });
}

int orblax_fixture::load_orblax() {
    return sim_run(orblax_main, {"ORBLAX"});
}

int orblax_fixture::run_foreground() {
    return sim_run(foreground_program, {"FOREGROUND"});
}

void orblax_fixture::key(uint16_t code, int times) {
    for (int i = 0; i < times; ++i) then([code] { sim_push_key(code); });
}

void orblax_fixture::chord(std::vector<uint8_t> held) {
    then([held] {
        for (uint8_t s : held) sim_key_scan(s);
        sim_key_scan(scan_b);
        sim_key_scan((uint8_t)(scan_b | 0x80));
        for (size_t i = held.size(); i-- > 0;) sim_key_scan((uint8_t)(held[i] | 0x80));
    });
}

void orblax_fixture::tick(int times) {
    for (int i = 0; i < times; ++i) then([] { sim_timer_tick(); });
}

void orblax_fixture::idle_call(int times) {
    for (int i = 0; i < times; ++i) then([] { sim_dos_idle_call(); });
}

orblax_fixture::snapshot orblax_fixture::take_snapshot(int page) const {
    snapshot s;
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) {
            s.cells.push_back(sim_char(r, c, page));
            s.cells.push_back(sim_attr(r, c, page));
        }
    sim_cursor(&s.row, &s.col, page);
    s.shape = sim_memory()[0x460] | sim_memory()[0x461] << 8;
    return s;
}

void orblax_fixture::fill_screen_with_listing(const std::vector<std::string>& rows, uint8_t attr) {
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) {
            char ch = r < (int)rows.size() && c < (int)rows[r].size() ? rows[r][c] : ' ';
            sim_set_cell(r, c, (uint8_t)ch, attr);
        }
}

::testing::AssertionResult same_screen(const orblax_fixture*, const std::vector<uint8_t>& a,
                                       const std::vector<uint8_t>& b) {
    for (size_t i = 0; i < a.size() && i < b.size(); i += 2)
        if (a[i] != b[i] || a[i + 1] != b[i + 1])
            return ::testing::AssertionFailure()
                   << "row " << i / 160 + 1 << " column " << (i % 160) / 2 + 1 << ": '" << (char)a[i]
                   << "'/0x" << std::hex << (int)a[i + 1] << " against '" << (char)b[i] << "'/0x"
                   << (int)b[i + 1];
    if (a.size() != b.size()) return ::testing::AssertionFailure() << "sizes differ";
    return ::testing::AssertionSuccess();
}

std::string download_entry(const std::string& name) {
    std::string n = name.substr(0, 12);
    n.resize(12, ' ');
    return "D       " + n + std::string(228, ' ');
}
