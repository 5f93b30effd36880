// The simulated-PC side of a DOSBox rig session: carries out a compiled
// key script (keyfeed/script_ops.h) through the simulated PC's idle hook,
// with the same meaning as the DOS-side key feeder: each time the program
// checks for or waits on a key with an empty buffer, the next steps run
// until one of them (a key, one wait of an idle count) uses the moment up.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

struct sim_script_run {
    std::vector<uint8_t> code;   // the compiled script
    std::string out_folder;      // where CAPnn.BIN go
    size_t at = 0;
    unsigned idle_left = 0;
    bool stopped = false;
};

// Installs the idle hook for run (which must outlive the program's run).
void sim_script_start(sim_script_run* run);

// Writes the visible text page, its cursor, the mode and the page number
// in the capture layout of the key feeder.
bool sim_script_capture(const std::string& path);

// The main function of a session's simulated-PC runner:
//   <runner> --folder DIR --script KEYS.BIN --out DIR --name NAME -- ARGS...
// runs entry on a fresh simulated PC with DIR as the current folder, and
// writes RESULT.TXT ("exit N" or "stopped") and the captures into --out.
// setup, when given, runs on the fresh simulated PC just before the
// program (with the folder set): exec hooks, environment, faults.
int sim_session_main(int argc, char** argv, int (*entry)(int, char**), void (*setup)() = nullptr);
