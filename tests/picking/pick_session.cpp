#include "tests/picking/pick_session.h"

#include <dirent.h>
#include <strings.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/sim/sim_pc.h"
#include "shell/shell.h"

key_script& key_script::type(const std::string& text) {
    for (char c : text) {
        steps.push_back([c] {
            char one[2] = {c, 0};
            sim_push_text(one);
        });
    }
    return *this;
}

key_script& key_script::line(const std::string& text) {
    type(text);
    return enter();
}

key_script& key_script::key(uint16_t code, int times) {
    for (int i = 0; i < times; ++i) steps.push_back([code] { sim_push_key(code); });
    return *this;
}

key_script& key_script::then(std::function<void()> check) {
    // A check pushes no key: the next step follows at once.
    steps.push_back([check] { check(); });
    return *this;
}

std::string row_text(int row) {
    std::string text = sim_row_text(row - 1);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

int cursor_row_now() {
    int row, col;
    sim_cursor(&row, &col);
    return row + 1;
}

int cursor_col_now() {
    int row, col;
    sim_cursor(&row, &col);
    return col + 1;
}

void pick_test::TearDown() {
    sim_set_idle_hook(nullptr);
    sim_fixture::TearDown();
}

int pick_test::run_kelvor(const std::vector<std::string>& args, const key_script& script) {
    size_t next = 0;
    const std::vector<std::function<void()>>& steps = script.steps;
    sim_set_idle_hook([&next, &steps]() {
        while (next < steps.size()) {
            int waiting = sim_keys_waiting();
            steps[next++]();
            if (sim_keys_waiting() > waiting) return true;  // a key went in
        }
        return false;
    });
    std::vector<std::string> argv = {"kelvor"};
    argv.insert(argv.end(), args.begin(), args.end());
    int status = sim_run(kelvor_main, argv);
    sim_set_idle_hook(nullptr);
    return status;
}

static std::string host_path_of(const std::string& folder, const std::string& dos_name) {
    std::string path = folder;
    std::string rest = dos_name;
    if (rest.size() >= 2 && (rest[0] == 'C' || rest[0] == 'c') && rest[1] == ':') rest = rest.substr(2);
    for (char& c : rest)
        if (c == '\\') c = '/';
    std::stringstream parts(rest);
    std::string part;
    while (std::getline(parts, part, '/')) {
        if (part.empty()) continue;
        std::string found = part;
        if (DIR* d = opendir(path.c_str())) {
            while (dirent* e = readdir(d))
                if (strcasecmp(e->d_name, part.c_str()) == 0) found = e->d_name;
            closedir(d);
        }
        path += "/" + found;
    }
    return path;
}

void pick_test::write_file(const std::string& dos_name, const std::string& content) {
    std::ofstream out(host_path_of(folder, dos_name), std::ios::binary);
    out << content;
}

void pick_test::make_dir(const std::string& dos_path) {
    std::filesystem::create_directories(host_path_of(folder, dos_path));
}

std::string pick_test::read_file(const std::string& dos_name) {
    std::ifstream in(host_path_of(folder, dos_name), std::ios::binary);
    if (!in) return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool pick_test::file_exists(const std::string& dos_name) {
    return std::filesystem::exists(host_path_of(folder, dos_name));
}

std::string download_entry(const std::string& name) {
    std::string entry(248, ' ');
    entry[0] = 'D';
    entry.replace(8, name.size(), name);
    return entry;
}

std::string upload_entry(const std::string& name, const std::string& description) {
    std::string entry(248, ' ');
    entry[0] = 'U';
    entry.replace(8, name.size(), name);
    entry.replace(168, description.size(), description);
    return entry;
}

std::string help_bar_text() {
    return std::string("===>> ") + '\x19' + ' ' + '\x18' +
           " <<=>> [spacebar] tags <<=>> ESC-EXITS <<=>> R)ewind <<=>> ENTER <<===";
}
