// Outside programs' command lines, from DOS form to host form.
#include "host/host_command.h"

#include <stdlib.h>

std::string host_interpreter() {
    const char* comspec = getenv("COMSPEC");
    return comspec && *comspec ? comspec : "/bin/sh";
}

std::vector<std::string> host_command_argv(const std::string& program, const std::string& tail) {
    std::vector<std::string> argv = {program};
    size_t at = tail.find_first_not_of(" \t");
    // "/c line": DOS's switch character, c, blanks, the line as it stands.
    if (at != std::string::npos && tail.size() > at + 1 && tail[at] == '/' &&
        (tail[at + 1] == 'c' || tail[at + 1] == 'C') &&
        (tail.size() == at + 2 || tail[at + 2] == ' ' || tail[at + 2] == '\t')) {
        size_t line = tail.find_first_not_of(" \t", at + 2);
        // "command" on its own is DOS's way to start a second interpreter
        // at its prompt: here, the interpreter on its own, interactive.
        std::string text = line == std::string::npos ? "" : tail.substr(line);
        std::string lower;
        for (char ch : text) lower += (char)(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
        if (lower == "command") return argv;
        argv.push_back("-c");
        argv.push_back(line == std::string::npos ? "" : tail.substr(line));
        return argv;
    }
    while (at != std::string::npos) {
        size_t end = tail.find_first_of(" \t", at);
        argv.push_back(tail.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end == std::string::npos ? end : tail.find_first_not_of(" \t", end);
    }
    return argv;
}
