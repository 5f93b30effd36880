/*
 * Puts the program name ahead of a test's arguments, runs the shell's entry point under its key
 * script, and spells out the expected help bar.
 */
#include "tests/picking/pick_session.h"

#include "shell/shell.h"

int pick_test::run_kelvor(const std::vector<std::string>& args, const key_script& script) {
    std::vector<std::string> words = {"kelvor"};
    words.insert(words.end(), args.begin(), args.end());
    return run_under_script(kelvor_main, words, script);
}

std::string help_bar_text() {
    return std::string("===>> ") + '\x19' + ' ' + '\x18' +
           " <<=>> [spacebar] tags <<=>> ESC-EXITS <<=>> R)ewind <<=>> ENTER <<===";
}
