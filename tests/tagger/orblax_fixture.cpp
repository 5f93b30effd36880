/*
 * Queues user actions as script steps and runs ORBLAX and a key-logging foreground program on the
 * simulated PC. SetUp resets the machine, then the residency model and the key log, before it
 * starts the script. Steps are only stored when a test calls them; they take effect in order as a
 * running program waits for keys.
 */
#include "tests/tagger/orblax_fixture.h"

#include "platform/pc.h"
#include "platform/sim/sim_pc.h"
#include "tagger/orblax.h"

std::vector<uint16_t> orblax_fixture::received;

namespace {

// received is a protected member, so the free function below reaches it through this pointer, set
// in SetUp.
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
    sim_resident_reset();
    received.clear();
    foreground_log = &received;
    play_script(script);
}

int orblax_fixture::load_orblax() {
    return sim_run(orblax_main, {"ORBLAX"});
}

int orblax_fixture::run_foreground() {
    return sim_run(foreground_program, {"FOREGROUND"});
}

void orblax_fixture::chord(std::vector<uint8_t> held) {
    at_wait([held] {
        for (uint8_t s : held) sim_key_scan(s);
        sim_key_scan(scan_b);
        sim_key_scan((uint8_t)(scan_b | scan_release));
        // Testing before the decrement keeps the unsigned index in range: two held keys give 1,
        // then 0, and an empty list gives none.
        for (size_t i = held.size(); i-- > 0;) sim_key_scan((uint8_t)(held[i] | scan_release));
    });
}

void orblax_fixture::tick(int times) {
    for (int i = 0; i < times; ++i) at_wait([] { sim_timer_tick(); });
}

void orblax_fixture::idle_call(int times) {
    for (int i = 0; i < times; ++i) at_wait([] { sim_dos_idle_call(); });
}

orblax_fixture::snapshot orblax_fixture::take_snapshot(int page) const {
    snapshot s;
    s.screen = screen_model::of_sim(page);
    sim_cursor(&s.row, &s.col, page);
    // The BIOS keeps one cursor shape for all pages, low byte first, so page plays no part here.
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
