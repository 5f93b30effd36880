// What the user does while a program runs on the simulated PC, one step at
// each wait of the program for a key (the simulated PC's idle hook): a key
// pushed, a wait that goes by with nothing, an action at the wait (scan
// codes through the keyboard interrupt, a timer tick), or a check, which
// runs at once and lets the next step follow within the same wait. Once
// the script is used up, the next wait ends the run (sim_stopped).
#pragma once
#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/key_codes.h"

struct key_script {
    struct step {
        bool takes_wait;
        std::function<void()> run;
    };
    std::vector<step> steps;

    key_script& key(uint16_t code, int times = 1);
    key_script& keys(const std::vector<uint16_t>& codes);
    key_script& type(const std::string& text);  // one key per character
    key_script& line(const std::string& text);  // the characters, then ENTER
    key_script& enter(int times = 1) { return key(key_enter, times); }
    key_script& escape() { return key(key_escape); }
    key_script& space() { return key(key_space); }
    key_script& down(int times = 1) { return key(key_down, times); }
    key_script& up(int times = 1) { return key(key_up, times); }
    key_script& passes(int n);  // waits that go by with no key
    key_script& at_wait(std::function<void()> action);
    key_script& then(std::function<void()> check);
    key_script& append(const key_script& more);
};

// Plays script from its start at the program's waits, from now until
// stop_script; steps added to it meanwhile are played too. A step is taken
// before it runs, so a pop-up that it starts takes the steps after it.
void play_script(const key_script& script);
void stop_script();

// Runs a program entry with these words (its name first) under the script;
// the program's status, sim_stopped when the script ran out.
int run_under_script(int (*entry)(int argc, char** argv), const std::vector<std::string>& words,
                     const key_script& script);
