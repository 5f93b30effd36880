// DOS command tails to host commands.
#include "host/host_command.h"

#include <stdlib.h>
#include <strings.h>

// A command tail is sorted into one of three kinds, and the kind then picks the host's argument
// vector. Words are split only to recognise the two special forms; other lines keep their inner
// spacing and quotes for the shell.
const char host_comspec[] = "C:\\COMMAND.COM";

namespace {

const char blanks[] = " \t";

// The words of a line split at blanks.
std::vector<std::string> words_of(const std::string& line) {
    std::vector<std::string> words;
    size_t at = line.find_first_not_of(blanks);
    while (at != std::string::npos) {
        size_t end = line.find_first_of(blanks, at);
        words.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end == std::string::npos ? end : line.find_first_not_of(blanks, end);
    }
    return words;
}

}  // namespace

host_command host_command_of_tail(const std::string& tail) {
    size_t at = tail.find_first_not_of(blanks);
    // The letter must be followed by a blank or the end, so "/cdir" is no switch and gives the
    // interactive shell.
    bool switch_c = at != std::string::npos && tail.size() > at + 1 && tail[at] == '/' &&
                    (tail[at + 1] == 'c' || tail[at + 1] == 'C') &&
                    (tail.size() == at + 2 || tail[at + 2] == ' ' || tail[at + 2] == '\t');
    if (!switch_c) return {host_command_interactive, ""};
    size_t start = tail.find_first_not_of(blanks, at + 2);
    std::string line = start == std::string::npos ? "" : tail.substr(start);
    std::vector<std::string> words = words_of(line);
    if (words.size() == 1 && strcasecmp(words[0].c_str(), "command") == 0)
        return {host_command_interactive, ""};
    // Exactly two words: "type" alone or "type a b" goes to /bin/sh as a line.
    if (words.size() == 2 && strcasecmp(words[0].c_str(), "type") == 0)
        return {host_command_type, words[1]};
    return {host_command_line, line};
}

std::vector<std::string> host_command_argv(const host_command& command) {
    if (command.kind == host_command_line) return {"/bin/sh", "-c", command.text};
    // A TYPE command would also get the shell here, so callers must handle that kind first.
    const char* shell = getenv("SHELL");
    return {shell && *shell ? shell : "/bin/sh"};
}
