/*
 * Builds a list of steps and plays it from the simulated PC's idle hook. The builder methods only
 * append closures and return the script for chaining; none of these runs before play_script has
 * set the hook. The hook holds the script by reference, so the script must live until stop_script
 * takes the hook away.
 */
#include "tests/support/key_script.h"

#include <memory>

#include "platform/sim/sim_pc.h"

key_script& key_script::key(uint16_t code, int times) {
    for (int i = 0; i < times; ++i) steps.push_back({true, [code] { sim_push_key(code); }});
    return *this;
}

key_script& key_script::keys(const std::vector<uint16_t>& codes) {
    for (uint16_t code : codes) key(code);
    return *this;
}

key_script& key_script::type(const std::string& text) {
    for (char c : text)
        steps.push_back({true, [c] {
                             char one[2] = {c, 0};
                             sim_push_text(one);
                         }});
    return *this;
}

key_script& key_script::line(const std::string& text) {
    type(text);
    return enter();
}

key_script& key_script::passes(int n) {
    for (int i = 0; i < n; ++i) steps.push_back({true, [] {}});
    return *this;
}

key_script& key_script::at_wait(std::function<void()> action) {
    steps.push_back({true, std::move(action)});
    return *this;
}

key_script& key_script::then(std::function<void()> check) {
    steps.push_back({false, std::move(check)});
    return *this;
}

key_script& key_script::append(const key_script& more) {
    // more must be another script: vector::insert may not take a range from the vector it changes.
    steps.insert(steps.end(), more.steps.begin(), more.steps.end());
    return *this;
}

void play_script(const key_script& script) {
    // Shared: the simulated PC may call a copy of the hook.
    auto next = std::make_shared<size_t>(0);
    sim_set_idle_hook([&script, next]() {
        // One call runs checks until a step takes the wait: with then(check) followed by key(k),
        // the same call runs check, pushes k and returns true.
        while (*next < script.steps.size()) {
            // A copy: the step may add steps, and the vector move.
            key_script::step s = script.steps[(*next)++];
            s.run();
            if (s.takes_wait) return true;
        }
        return false;
    });
}

void stop_script() {
    sim_set_idle_hook(nullptr);
}

int run_under_script(int (*entry)(int argc, char** argv), const std::vector<std::string>& words,
                     const key_script& script) {
    play_script(script);
    int status = sim_run(entry, words);
    stop_script();
    return status;
}
