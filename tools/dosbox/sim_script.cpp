// Key scripts on the simulated PC.
#include "tools/dosbox/sim_script.h"

#include <cstdio>

#include "platform/sim/sim_pc.h"
#include "tools/dosbox/keyfeed/script_ops.h"

namespace {

// A timer tick of the PC: 65536 / 1193182 s.
const uint64_t tick_us = 54925;

// Reads the low byte first, so 2C 01 gives 300. With fewer than two bytes left it gives 0 and
// leaves the position where it was.
unsigned operand16(sim_script_run* run) {
    if (run->at + 2 > run->code.size()) return 0;
    unsigned v = run->code[run->at] | run->code[run->at + 1] << 8;
    run->at += 2;
    return v;
}

unsigned operand8(sim_script_run* run) {
    return run->at < run->code.size() ? run->code[run->at++] : 0;
}

// The remainder keeps the number to two digits: 7 gives CAP07.BIN, and so does 107, which would
// overwrite it.
std::string capture_name(const std::string& folder, unsigned number) {
    char name[16];
    std::snprintf(name, sizeof name, "CAP%02u.BIN", number % 100);
    return folder + "/" + name;
}

// False ends the run, as the key feeder's STOPPED does in DOSBox.
bool on_idle(sim_script_run* run) {
    if (run->stopped) return false;
    for (;;) {
        // An idle count is used up one call at a time. op_idle 3 sets the count and loops back
        // here, so that same call and the next two return without a key; the fourth reads the next
        // operation. A count of 0 passes straight on.
        if (run->idle_left) {
            --run->idle_left;
            return true;
        }
        if (run->at >= run->code.size()) {
            run->stopped = true;
            return false;
        }
        uint8_t op = run->code[run->at++];
        switch (op) {
        case op_key:
            // A key ends this call, so the steps after it wait until the hook is called again.
            sim_push_key((uint16_t)operand16(run));
            return true;
        case op_capture:
            // Captures don't use the moment up: the loop goes on, so a capture placed before a key
            // shows the screen as it was before the program got that key. A failed write does not
            // end the run.
            sim_script_capture(capture_name(run->out_folder, operand8(run)));
            break;
        case op_idle:
            run->idle_left = operand16(run);
            break;
        case op_ticks:
            sim_advance_us(operand16(run) * tick_us);
            break;
        case op_shift:
            sim_set_shift_flags((uint8_t)operand8(run));
            break;
        case op_stamp:  // figures of DOSBox's, not of the simulated PC
        case op_reads_only:
            break;
        default:
            // op_end comes here too, as does any unknown operation. Moving to the end skips
            // whatever bytes follow, and the next pass of the loop then sets stopped and returns
            // false.
            run->at = run->code.size();
            break;
        }
    }
}

bool read_file(const std::string& path, std::vector<uint8_t>* data) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    // An int, so that a script byte of FFh stays distinct from EOF.
    int c;
    while ((c = std::fgetc(f)) != EOF) data->push_back((uint8_t)c);
    std::fclose(f);
    return true;
}

bool write_text(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fwrite(text.data(), 1, text.size(), f);
    // Buffered text may reach the disk only at the close, so its result counts as well.
    return std::fclose(f) == 0;
}

}  // namespace

void sim_script_start(sim_script_run* run) {
    sim_set_idle_hook([run] { return on_idle(run); });
}

bool sim_script_capture(const std::string& path) {
    uint8_t page = sim_active_page();
    uint8_t bytes[capture_bytes];
    for (int row = 0; row < 25; ++row)
        for (int col = 0; col < 80; ++col) {
            // Row 1, column 2 is cell 82, bytes 164 and 165; the last cell ends at byte 3999, just
            // before the cursor row.
            bytes[(row * 80 + col) * 2] = sim_char(row, col, page);
            bytes[(row * 80 + col) * 2 + 1] = sim_attr(row, col, page);
        }
    int row, col;
    sim_cursor(&row, &col, page);
    bytes[4000] = (uint8_t)row;
    bytes[4001] = (uint8_t)col;
    bytes[4002] = sim_video_mode();
    bytes[4003] = page;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fwrite(bytes, 1, sizeof bytes, f);
    return std::fclose(f) == 0;
}

int sim_session_main(int argc, char** argv, int (*entry)(int, char**), void (*setup)()) {
    std::string folder, script, out, name = "PROGRAM";
    std::vector<std::string> args;
    int i = 1;
    for (; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--") {
            ++i;
            break;
        }
        // Checked before the option's name, so each ++i below has an argument to take.
        if (i + 1 >= argc) {
            std::fprintf(stderr, "%s: %s needs a value\n", argv[0], a.c_str());
            return 2;
        }
        if (a == "--folder") folder = argv[++i];
        else if (a == "--script") script = argv[++i];
        else if (a == "--out") out = argv[++i];
        else if (a == "--name") name = argv[++i];
        else {
            std::fprintf(stderr, "%s: unknown option %s\n", argv[0], a.c_str());
            return 2;
        }
    }
    if (folder.empty() || script.empty() || out.empty()) {
        std::fprintf(stderr, "usage: %s --folder DIR --script KEYS.BIN --out DIR --name NAME -- ARGS...\n",
                     argv[0]);
        return 2;
    }
    // The name takes the place of argv[0] for the program; what follows "--" comes after it
    // unchanged.
    args.push_back(name);
    for (; i < argc; ++i) args.push_back(argv[i]);

    sim_script_run run;
    if (!read_file(script, &run.code)) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], script.c_str());
        return 2;
    }
    run.out_folder = out;
    sim_reset();
    sim_set_folder(folder);
    // DOSBox's shell gives programs these; the session compares with it.
    sim_set_env("COMSPEC", "Z:\\COMMAND.COM");
    sim_set_env("PATH", "Z:\\");
    if (setup) setup();
    sim_script_start(&run);
    int status = sim_run(entry, args);
    std::string result = status == sim_stopped ? "stopped" : "exit " + std::to_string(status);
    // Only a program that ended by itself gets FINAL.BIN; a stopped run has just the captures its
    // script asked for.
    if (status != sim_stopped) sim_script_capture(out + "/FINAL.BIN");
    if (!write_text(out + "/RESULT.TXT", result + "\n")) {
        std::fprintf(stderr, "%s: cannot write into %s\n", argv[0], out.c_str());
        return 2;
    }
    // The program's own exit status goes only into RESULT.TXT; 2 is returned when the session
    // could not be set up or its result written.
    return 0;
}
