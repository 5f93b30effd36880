// KELVOR's heap, at the size the DOS program is linked with and laid out
// as the DOS build lays it out, serves the most the program holds at once:
// the files open together during Put-Pick's and Get-Pick's tags (the
// listing and the name file in the filter) and S's
// port (its control block, rings and interrupt stack). On the host the
// pointers in the files' and the port's blocks are twice as wide as on
// DOS, so a heap that serves them here has room to spare there.
#include <string>

#include "platform/sim/sim_pc.h"
#include "platform/sim/uart_8250.h"
#include "shell/program_memory.h"
#include "tests/shell/shell_session.h"

namespace {

class heap_demand_test : public shell_test {
protected:
    void SetUp() override {
        shell_test::SetUp();
        sim_set_dos_heap(kelvor_heap_bytes);
    }
};

TEST_F(heap_demand_test, PutPickTagWithItsDescriptionAppendsTheUploadEntry) {
    write_file("A.TXT", "the upload");
    key_script script;
    script.passes(1).type("p").type("C:").key(key_enter).type("*.TXT").key(key_enter);
    script.type(" ").type("Its description").key(key_enter).key(key_escape).passes(1);
    EXPECT_EQ(run_kelvor({"2", "9600"}, script), sim_stopped);

    std::string entry = read_file("BIMODEM.PTH");
    ASSERT_EQ(entry.size(), 248u);
    EXPECT_EQ(entry.substr(0, 8), "U       ");
    EXPECT_EQ(entry.substr(8, 9), "C:\\A.TXT ");
    EXPECT_NE(entry.find("Its description"), std::string::npos);
}

TEST_F(heap_demand_test, GetPickTagAppendsTheDownloadEntry) {
    write_file("FILES.LST", "PKZ110.EXE   164261  03-15-89  Archiver\r\n");
    key_script script;
    script.passes(1).type("g").type("FILES.LST").key(key_enter).type(" ").key(key_escape).passes(1);
    EXPECT_EQ(run_kelvor({"2", "9600"}, script), sim_stopped);

    std::string entry = read_file("BIMODEM.PTH");
    ASSERT_EQ(entry.size(), 248u);
    EXPECT_EQ(entry.substr(0, 8), "D       ");
    EXPECT_EQ(entry.substr(8, 11), "PKZ110.EXE ");
}

TEST_F(heap_demand_test, StartOpensThePortAndWakesTheRemoteEnd) {
    key_script script;
    script.passes(20).type("s").key(key_escape);
    EXPECT_EQ(run_kelvor({"2", "9600"}, script), 0);

    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].tail, "/c bimodem /R /\x10 kelvor.log");
    std::vector<uart_line_byte> line = uart_sent(2);
    ASSERT_EQ(line.size(), 2u);
    EXPECT_EQ(line[0].value, 'B');
    EXPECT_EQ(line[1].value, '\r');
}

}  // namespace
