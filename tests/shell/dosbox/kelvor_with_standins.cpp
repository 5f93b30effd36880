// What Z:\COMMAND.COM /c does in the DOSBox session, done on the simulated
// PC: BIMODEM and BIPATH run the stand-ins' own code (they record their
// command line in STANDIN.LOG), TYPE copies a file to standard output, and
// anything else ends at once.
#include "tests/shell/dosbox/kelvor_with_standins.h"

#include <strings.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/pc.h"
#include "platform/sim/sim_pc.h"
#include "shell/shell.h"
#include "tools/standins/standin_log.h"

namespace {

void type_file(const std::string& name) {
    int handle = dos_open(name.c_str(), 0);
    if (handle < 0) return;
    char buffer[256];
    for (int n; (n = dos_read(handle, buffer, sizeof buffer)) > 0;) dos_write(1, buffer, (uint16_t)n);
    dos_close(handle);
}

int interpret(const std::string& tail) {
    std::istringstream in(tail);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    // words[0] is the switch and c.
    if (words.size() < 2) return 0;
    std::vector<char*> argv;
    for (size_t i = 1; i < words.size(); ++i) argv.push_back(&words[i][0]);
    const std::string& command = words[1];
    if (strcasecmp(command.c_str(), "bimodem") == 0)
        record_command_line("BIMODEM", (int)argv.size(), argv.data());
    else if (strcasecmp(command.c_str(), "bipath") == 0)
        record_command_line("BIPATH", (int)argv.size(), argv.data());
    else if (strcasecmp(command.c_str(), "type") == 0 && words.size() > 2)
        type_file(words[2]);
    return 0;
}

}  // namespace

int kelvor_with_standins(int argc, char** argv) {
    sim_set_exec_hook([](const std::string&, const std::string& tail) { return interpret(tail); });
    return kelvor_main(argc, argv);
}
