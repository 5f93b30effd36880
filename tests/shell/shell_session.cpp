#include "tests/shell/shell_session.h"

#include <sstream>

#include "platform/sim/sim_pc.h"
#include "shell/shell.h"

const char* const start_clock = "Sat Jul 01 13:05:09 1989";

session_script& session_script::key(uint16_t code, int times) {
    for (int i = 0; i < times; ++i) steps.push_back({step::push, [code] { sim_push_key(code); }});
    return *this;
}

session_script& session_script::keys(const std::string& ascii) {
    for (char c : ascii) {
        steps.push_back({step::push, [c] {
                             char one[2] = {c, 0};
                             sim_push_text(one);
                         }});
    }
    return *this;
}

session_script& session_script::passes(int n) {
    for (int i = 0; i < n; ++i) steps.push_back({step::idle, nullptr});
    return *this;
}

session_script& session_script::then(std::function<void()> action) {
    steps.push_back({step::check, std::move(action)});
    return *this;
}

namespace {

const char double_top_left = '\xC9', double_top_right = '\xBB', double_bottom_left = '\xC8',
           double_bottom_right = '\xBC', double_horizontal = '\xCD', double_vertical = '\xBA';

struct screen_item {
    int col, row, colour;
    const char* text;
};

// Screen positions and colours of the main menu's items.
const screen_item main_items[] = {
    {9, 4, 14, "P)ut-Pick (upload list)"},
    {9, 5, 14, "G)et-Pick (Tag from filelist)"},
    {9, 7, 15, "E)dit BIMODEM.PTH file"},
    {9, 8, 15, "D)elete -BIMODEM.PTH contents"},
    {9, 10, 11, "T)ag \"LEFTSHIFT-ALT-B\""},
    {9, 11, 11, "S)tart Bimodem"},
    {9, 13, 13, "J)ump to DOS"},
    {9, 14, 9, "O)ptions Menu"},
    {23, 16, 12, "ESC-EXIT"},
};

const screen_item options_items[] = {
    {13, 6, 14, "C)onfigure -Build BIMODEM.CFG"},
    {13, 7, 10, "? for extended BIMODEM SETUP help"},
    {13, 9, 15, "O)ptions -BIMODEM syntax []"},
    {13, 15, 11, "H)elp Command Summary (4 pages)"},
    {25, 17, 12, "ESC-EXIT"},
};

std::string repeat(char c, int n) { return std::string(n, c); }

}  // namespace

screen_model main_menu_screen(const std::string& clock) {
    screen_model s(0x0B);
    s.put(2, 5, double_top_left + repeat(double_horizontal, 3) + "Kelvor v 1.3" +
                    repeat(double_horizontal, 27) + double_top_right, 0x0B);
    for (int row = 3; row <= 17; ++row)
        s.put(row, 5, double_vertical + repeat(' ', 42) + double_vertical, 0x0B);
    s.put(18, 5, double_bottom_left + repeat(double_horizontal, 42) + double_bottom_right, 0x0B);
    for (const screen_item& item : main_items) s.put(item.row, item.col, item.text, (uint8_t)item.colour);
    if (!clock.empty()) s.put(17, 15, clock, 0x06);
    return s;
}

screen_model with_options_menu(screen_model s, const std::string& clock) {
    s.fill(9, 4, 51, 19, ' ', 0x0F);
    s.put(4, 9, double_top_left + repeat(double_horizontal, 3) + "Options Menu" +
                    repeat(double_horizontal, 25) + double_top_right, 0x0F);
    for (int row = 5; row <= 18; ++row)
        s.put(row, 9, double_vertical + repeat(' ', 40) + double_vertical, 0x0F);
    s.put(19, 9, double_bottom_left + repeat(double_horizontal, 40) + double_bottom_right, 0x0F);
    for (const screen_item& item : options_items) s.put(item.row, item.col, item.text, (uint8_t)item.colour);
    if (!clock.empty()) s.put(18, 18, clock, 0x06);
    return s;
}

screen_model after_restore_main_menu(screen_model s, const screen_model& saved) {
    s.fill(9, 4, 51, 19, ' ', 0x00);
    s.copy(saved, 5, 2, 49, 18);
    return s;
}

std::string tail_for(const std::string& line) {
    return "/c " + line;
}

void shell_test::SetUp() {
    sim_fixture::SetUp();
    sim_set_env("COMSPEC", "C:\\COMMAND.COM");
    commands.clear();
    on_command = nullptr;
    sim_set_exec_hook([this](const std::string& program, const std::string& tail) {
        command_run run{program, tail};
        commands.push_back(run);
        if (on_command) on_command(run);
        return 0;
    });
}

void shell_test::TearDown() {
    sim_set_idle_hook(nullptr);
    sim_set_exec_hook(nullptr);
    sim_fixture::TearDown();
}

int shell_test::run_kelvor(const std::vector<std::string>& args, const session_script& script) {
    size_t next = 0;
    const std::vector<session_script::step>& steps = script.steps;
    sim_set_idle_hook([&next, &steps]() {
        while (next < steps.size()) {
            const session_script::step& s = steps[next++];
            if (s.kind == session_script::step::check) {
                s.action();
                continue;
            }
            if (s.kind == session_script::step::push) s.action();
            return true;
        }
        return false;
    });
    std::vector<std::string> argv = {"kelvor"};
    argv.insert(argv.end(), args.begin(), args.end());
    int status = sim_run(kelvor_main, argv);
    sim_set_idle_hook(nullptr);
    return status;
}

void shell_test::write_file(const std::string& name, const std::string& bytes) {
    put_file(name, bytes);
}

std::string shell_test::read_file(const std::string& name) {
    return has_file(name) ? file_bytes(name) : "<missing>";
}
