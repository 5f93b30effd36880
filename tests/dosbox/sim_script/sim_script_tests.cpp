// The simulated-PC side of the DOSBox rig: each kind of script step, run
// through the idle hook of a fresh simulated PC by a small program that
// records what it was given.
#include "tools/dosbox/sim_script.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sim/sim_pc.h"
#include "tools/dosbox/keyfeed/script_ops.h"

namespace {

// Builds key scripts as bytes, runs a small program against them on a simulated PC and checks what
// the program saw. go hands the script to the simulator and starts the program, whose polls and
// waits let the script take its next steps. The program notes its keys in seen, and the test reads
// that list, the exit status or the capture files afterwards. The last tests go through
// sim_session_main instead, with the script in a file and the outcome in RESULT.TXT.
struct seen_key {
    uint16_t code;
    int empty_polls;
    uint8_t shift;
    uint64_t time_us;
};

// Shared because the programs are plain functions and cannot reach the fixture. SetUp empties it
// for each test.
std::vector<seen_key> seen;

// Polls for keys like a menu loop; Q ends it with status 9.
int polling_program(int, char**) {
    for (;;) {
        int polls = 0;
        uint16_t code;
        while (!bios_key_check(&code)) ++polls;
        // The check leaves the key in the buffer. Without this read the next check would find the
        // same key again.
        code = bios_key_read();
        // The shift flags and the time are taken after the key has been read, so they belong to
        // that key.
        seen.push_back({code, polls, bios_key_shift_flags(), sim_now_us()});
        if ((code & 0xFF) == 'q') return 9;
    }
}

// Waits with blocking reads only.
int reading_program(int, char**) {
    for (;;) {
        uint16_t code = bios_key_read();
        // A blocking read has no polls to count and does not look at the flags, so both are stored
        // as 0.
        seen.push_back({code, 0, 0, sim_now_us()});
        if ((code & 0xFF) == 'q') return 3;
    }
}

// The code is stored low byte first: 1E61h becomes 61h, 1Eh.
std::vector<uint8_t> key(uint16_t code) {
    return {op_key, (uint8_t)code, (uint8_t)(code >> 8)};
}

std::vector<uint8_t> join(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

class SimScript : public ::testing::Test {
protected:
    void SetUp() override {
        sim_reset();
        seen.clear();
        // An array and not a pointer to a literal, since mkdtemp writes the final name over the
        // X's.
        char templ[] = "/tmp/sim_script_XXXXXX";
        folder = mkdtemp(templ);
        run.out_folder = folder;
    }
    void TearDown() override {
        std::string command = "rm -rf '" + folder + "'";
        (void)std::system(command.c_str());
    }
    int go(int (*entry)(int, char**), std::vector<uint8_t> code) {
        run.code = std::move(code);
        // The script is passed by address, so it is a member of the fixture and outlives the run.
        sim_script_start(&run);
        return sim_run(entry, {"PROBE"});
    }
    std::vector<uint8_t> read_capture(int number) {
        char name[16];
        std::snprintf(name, sizeof name, "/CAP%02d.BIN", number);
        std::vector<uint8_t> data;
        FILE* f = std::fopen((folder + name).c_str(), "rb");
        // A capture that was never written gives an empty result, which a test can check for.
        if (!f) return data;
        int c;
        while ((c = std::fgetc(f)) != EOF) data.push_back((uint8_t)c);
        std::fclose(f);
        return data;
    }
    std::string folder;
    sim_script_run run;
};

TEST_F(SimScript, EachKeyStepUsesUpOneEmptyPoll) {
    int status = go(polling_program, join({key(0x1E61), key(0x011B), key(0x1071)}));
    EXPECT_EQ(status, 9);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].code, 0x1E61);
    EXPECT_EQ(seen[1].code, 0x011B);
    EXPECT_EQ(seen[2].code, 0x1071);
    // The key is there by the program's first check, so no check comes back empty.
    for (const auto& k : seen) EXPECT_EQ(k.empty_polls, 0);
}

TEST_F(SimScript, IdleLetsThatManyEmptyPollsPass) {
    // The count is two bytes, low byte first: 4, 0 is four polls.
    go(polling_program, join({{op_idle, 4, 0}, key(0x1071)}));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].empty_polls, 4);
}

TEST_F(SimScript, IdleDuringABlockingReadWaitsAgain) {
    // The program makes one blocking read and no polls, so both idle steps must pass inside that
    // read. Status 3 shows that q still arrived and the run was not stopped.
    int status = go(reading_program, join({{op_idle, 2, 0}, key(0x1071)}));
    EXPECT_EQ(status, 3);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].code, 0x1071);
}

TEST_F(SimScript, ShiftStoresTheFlagByteBeforeTheNextKey) {
    go(polling_program, join({{op_shift, 0x0A}, key(0x3000), {op_shift, 0x00}, key(0x1071)}));
    ASSERT_EQ(seen.size(), 2u);
    // The flag byte is in place when the key after it is read, and the second shift step clears it
    // before q.
    EXPECT_EQ(seen[0].shift, 0x0A);
    EXPECT_EQ(seen[1].shift, 0x00);
}

TEST_F(SimScript, TicksAdvanceVirtualTime) {
    go(polling_program, join({key(0x1E61), {op_ticks, 3, 0}, key(0x1071)}));
    ASSERT_EQ(seen.size(), 2u);
    // Three ticks are 164775 us. It is a lower bound, as the calls in between may take time too.
    EXPECT_GE(seen[1].time_us - seen[0].time_us, 3u * 54925u);
}

TEST_F(SimScript, TheEndOfTheScriptStopsAProgramThatStillWaits) {
    int status = go(polling_program, join({key(0x1E61)}));
    // No q was sent, so the program could not have ended by itself with 9.
    EXPECT_EQ(status, sim_stopped);
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(SimScript, AnEndStepEndsTheScriptEarly) {
    // The q after the end step must not arrive, or the status would be 9 with two keys seen.
    int status = go(polling_program, join({key(0x1E61), {op_end}, key(0x1071)}));
    EXPECT_EQ(status, sim_stopped);
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(SimScript, CaptureHoldsTheVisibleCellsAndTheCursor) {
    // Cells and cursor can be set before go, because the simulated PC is reset in SetUp and not
    // there.
    sim_set_cell(0, 0, 'A', 0x1E);
    sim_set_cell(24, 79, 'Z', 0x4F);
    bios_video_set_cursor(0, 7, 33);
    go(polling_program, join({{op_capture, 0}, key(0x1071), {op_capture, 1}}));
    std::vector<uint8_t> first = read_capture(0);
    ASSERT_EQ(first.size(), (size_t)capture_bytes);
    EXPECT_EQ(first[0], 'A');
    EXPECT_EQ(first[1], 0x1E);
    // Cells are stored row by row, character then attribute, so row 24, column 79 is at (24 x 80 +
    // 79) x 2 = 3998. The cursor and mode bytes follow from 4000.
    EXPECT_EQ(first[3998], 'Z');
    EXPECT_EQ(first[3999], 0x4F);
    EXPECT_EQ(first[2], ' ');
    EXPECT_EQ(first[3], 0x07);
    EXPECT_EQ(first[4000], 7);   // row
    EXPECT_EQ(first[4001], 33);  // column
    EXPECT_EQ(first[4002], 3);   // mode
    EXPECT_EQ(first[4003], 0);   // page
    // The second capture comes after Q, at the run's next wait: there is none.
    EXPECT_TRUE(read_capture(1).empty());
}

bool setup_ran;

void session_setup() {
    setup_ran = true;
}

// Ends with 40 + the number of arguments when the setup ran first.
int setup_checking_program(int argc, char** argv) {
    return setup_ran && std::string(argv[0]) == "PROBE" ? 40 + argc : 1;
}

std::string read_text(const std::string& path) {
    std::string text;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return text;
    int c;
    while ((c = std::fgetc(f)) != EOF) text += (char)c;
    std::fclose(f);
    return text;
}

TEST_F(SimScript, SessionMainRunsTheSetupThenTheProgramAndWritesItsResult) {
    setup_ran = false;
    std::string script = folder + "/KEYS.BIN";
    FILE* f = std::fopen(script.c_str(), "wb");
    // A script of one end step is enough, because this program never asks for a key.
    std::fputc(op_end, f);
    std::fclose(f);
    std::vector<std::string> words = {"runner", "--folder", folder, "--script", script, "--out", folder,
                                      "--name", "PROBE", "--", "one", "two"};
    std::vector<char*> argv;
    // The pointers lead into the strings of words, so words must not change or go away before the
    // call.
    for (auto& w : words) argv.push_back(&w[0]);
    // The return value is that of the session. The program's own status goes into RESULT.TXT.
    EXPECT_EQ(sim_session_main((int)argv.size(), argv.data(), setup_checking_program, session_setup), 0);
    // The program gets PROBE, one and two, so argc is 3 and the status 40 + 3. A setup that had
    // not run would give 1.
    EXPECT_EQ(read_text(folder + "/RESULT.TXT"), "exit 43\n");
}

TEST_F(SimScript, SessionMainReportsAStoppedRun) {
    std::string script = folder + "/KEYS.BIN";
    FILE* f = std::fopen(script.c_str(), "wb");
    // The same three bytes that key(0x1E61) gives, written by hand into the file.
    std::fputc(op_key, f);
    std::fputc(0x61, f);
    std::fputc(0x1E, f);
    std::fclose(f);
    std::vector<std::string> words = {"runner", "--folder", folder, "--script", script, "--out", folder,
                                      "--name", "PROBE"};
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(&w[0]);
    // A stopped program still counts as a session that worked, so this is 0 as well.
    EXPECT_EQ(sim_session_main((int)argv.size(), argv.data(), polling_program), 0);
    EXPECT_EQ(read_text(folder + "/RESULT.TXT"), "stopped\n");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].code, 0x1E61);
}

}  // namespace
