// Running a program: the start-up's processor check, its arguments, and
// how a run ends.
#include <ctype.h>

#include "platform/common/text_file_reset.h"
#include "platform/sim/dos_console.h"
#include "platform/sim/dos_files.h"
#include "platform/sim/machine.h"
#include "platform/sim/processor.h"

using namespace sim;

int sim_run(int (*entry)(int argc, char** argv), const std::vector<std::string>& args) {
    std::vector<std::string> words = args;
    if (words.empty()) words.push_back("PROGRAM");
    if (!processor_is_386_or_later()) {
        // What crt0 prints, named as the DOS build names it: after the
        // program's file, upper case, without a path or extension.
        std::string name = words[0];
        size_t slash = name.find_last_of("\\/:");
        if (slash != std::string::npos) name.erase(0, slash + 1);
        name = name.substr(0, name.find('.'));
        for (char& c : name) c = (char)toupper((unsigned char)c);
        std::string text = name + " needs an 80386 or later processor.\r\n";
        console_write(text.data(), (uint16_t)text.size());
        return 1;
    }
    std::vector<std::vector<char>> storage;
    for (const std::string& w : words) storage.emplace_back(w.begin(), w.end()), storage.back().push_back(0);
    std::vector<char*> argv;
    for (auto& s : storage) argv.push_back(s.data());
    argv.push_back(nullptr);

    // A new program starts with its text files unknown to the shared code
    // (on DOS its BSS is zeroed).
    text_files_reset();
    int depth = ++run_depth;
    int status;
    try {
        status = entry((int)words.size(), argv.data()) & 0xFF;
    } catch (const exit_signal& e) {
        status = e.status;
    } catch (const stop_signal&) {
        status = sim_stopped;
    } catch (...) {
        close_run_handles(depth);
        run_depth = depth - 1;
        throw;
    }
    // DOS closes the handles a program leaves open when it ends.
    close_run_handles(depth);
    run_depth = depth - 1;
    return status;
}
