// S where the line beyond the port is the host's (a TCP call of the host
// front end, through the UART model's line hooks): a call that fails is
// the port failure with its cause; a call that drops is told, no BIMODEM
// runs and no alarm sounds, and the next S calls again.
#include <string>

#include "platform/sim/sim_pc.h"
#include "platform/sim/uart_8250.h"
#include "serial/com.h"
#include "tests/shell/shell_session.h"

namespace {

const char refused[] = "no answer at 127.0.0.1:23201: connection refused";
const char dropped[] = "The line to 127.0.0.1:23201 dropped: the far end hung up.\nThe next S calls again.";

std::string row(int r) {
    std::string text = sim_row_text(r);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

class line_test : public shell_test {
protected:
    // What the hooks answer: each call in turn (null once the list is used
    // up), each question about a lost line in turn.
    std::vector<const char*> call_answers, lost_answers;
    int calls = 0, questions = 0;
    void SetUp() override {
        shell_test::SetUp();
        uart_set_line_hooks(
            2, [this]() { return calls < (int)call_answers.size() ? call_answers[calls++] : (++calls, nullptr); },
            [this]() { return questions < (int)lost_answers.size() ? lost_answers[questions++] : (++questions, nullptr); });
    }
};

TEST_F(line_test, a_call_that_is_refused_is_the_port_failure_with_its_cause) {
    call_answers = {refused, refused};
    key_script script = key_script().passes(20).type("S");
    script.then([] {
        EXPECT_EQ(row(16).substr(34), "Error opening port on first attempt");
        EXPECT_EQ(row(17), "Kelvor detects memory error -Restarting will correct this.");
        EXPECT_EQ(row(19), refused);
        EXPECT_EQ(sim_attr(19, 0), 0x0F);
    });
    script.type("x");
    EXPECT_EQ(run_kelvor({"2", "9600"}, script), 0);
    EXPECT_EQ(calls, 2);  // the second attempt called again
    EXPECT_TRUE(commands.empty());
    EXPECT_TRUE(sim_tones().empty());
    for (int port = 1; port <= 4; ++port) EXPECT_EQ(com_block(port), nullptr);
}

TEST_F(line_test, a_call_that_drops_while_the_board_is_woken_starts_no_transfer) {
    lost_answers = {nullptr, dropped};
    key_script script = key_script().passes(20).type("S");
    script.then([] {
        EXPECT_EQ(row(20), "The line to 127.0.0.1:23201 dropped: the far end hung up.");
        EXPECT_EQ(row(21), "The next S calls again.");
        EXPECT_EQ(sim_attr(20, 0), sim_attr(20, 78));
    });
    script.type("x").passes(5).key(key_escape);
    EXPECT_EQ(run_kelvor({"2", "9600"}, script), 0);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(commands.empty());     // no BIMODEM
    EXPECT_TRUE(sim_tones().empty());  // and no alarm
    EXPECT_FALSE(uart_sent(2).empty());  // the board was sent its B
}

TEST_F(line_test, a_drop_told_at_the_next_s_and_the_s_after_it_calls_again) {
    lost_answers = {dropped};
    key_script script = key_script().passes(20).type("S");
    script.then([this] {
        EXPECT_EQ(row(20), "The line to 127.0.0.1:23201 dropped: the far end hung up.");
        EXPECT_EQ(calls, 0);               // this S did not call
        EXPECT_TRUE(uart_sent(2).empty());  // nor send anything
    });
    script.type("x").passes(5).type("S").passes(5).key(key_escape).passes(5).key(key_escape);
    EXPECT_EQ(run_kelvor({"2", "9600"}, script), 0);
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(commands.size(), 1u);  // the second S ran BIMODEM
}

}  // namespace
