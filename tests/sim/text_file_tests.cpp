// DOS text files: modes, line ends, 0x1A, pushback, buffering, faults.
#include <string.h>

#include "platform/text_file.h"
#include "tests/support/sim_fixture.h"

namespace {

using text_files = sim_fixture;

// Gathers characters until file_getc gives a negative value. The narrowing to char comes after
// that test, so a byte 0xFF, which arrives as 255, is kept as text and not taken for the end.
std::string read_all(text_file* f) {
    std::string s;
    for (int c; (c = file_getc(f)) >= 0;) s += (char)c;
    return s;
}

// One open, write and close. The written text has bare \n line ends, while the bytes before and
// after are compared as they lie on disk, with \r\n.
struct write_case {
    const char* mode;
    const char* existing;  // null: no file
    const char* written;
    const char* bytes;     // the file afterwards; null: open fails
};

// Appending to a text that ends in 0x1A puts the new bytes over that mark: "one\r\n\x1A" plus
// "two\n" gives "one\r\ntwo\r\n", or a reader would stop before the new line. "r+" overwrites in
// place and keeps the tail, so "ab" over ten digits leaves "ab23456789". The mode "x" is refused.
const write_case write_cases[] = {
    {"w", nullptr, "a\nb\n", "a\r\nb\r\n"},
    {"w", "old contents", "new", "new"},
    {"w", "old", "", ""},
    {"a", nullptr, "x\n", "x\r\n"},
    {"a", "one\r\n", "two\n", "one\r\ntwo\r\n"},
    {"a", "one\r\n\x1A", "two\n", "one\r\ntwo\r\n"},
    {"a", "", "z", "z"},
    {"r+", "0123456789", "ab", "ab23456789"},
    {"r+", nullptr, "ab", nullptr},
    {"r", nullptr, "", nullptr},
    {"x", "keep", "", nullptr},
};

class text_file_writes : public sim_fixture, public ::testing::WithParamInterface<write_case> {};

TEST_P(text_file_writes, give_the_bytes) {
    const write_case& c = GetParam();
    if (c.existing) write_file("note.txt", c.existing);
    // The file was made as note.txt, so modes that need an existing file succeed only if names
    // match in either case.
    text_file* f = file_open("NOTE.TXT", c.mode);
    // A refused open must have no effect on the disk: an existing file keeps its bytes, and a
    // missing one is not created.
    if (!c.bytes) {
        EXPECT_EQ(f, nullptr);
        if (c.existing) EXPECT_EQ(file_bytes("note.txt"), c.existing);
        else EXPECT_FALSE(has_file("note.txt"));
        return;
    }
    ASSERT_NE(f, nullptr);
    // The result counts the characters handed in, not the bytes on disk: "a\nb\n" returns 4
    // although 6 bytes are stored.
    EXPECT_EQ(file_puts(c.written, f), (int)strlen(c.written));
    EXPECT_FALSE(file_failed(f));
    EXPECT_EQ(file_close(f), 0);
    EXPECT_EQ(file_bytes("note.txt"), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(modes, text_file_writes, ::testing::ValuesIn(write_cases));

struct read_case {
    std::string bytes;
    std::string read;
};

// A carriage return is dropped wherever it stands, not just before a line feed, so "a\rb" reads as
// "ab". The literal is split after \x1A because the hex escape would otherwise swallow the c and
// d. The last case gives its length, since a plain C string would end at the zero byte.
const read_case read_cases[] = {
    {"ab\r\ncd\r\n", "ab\ncd\n"}, {"a\rb", "ab"},       {"ab\x1A" "cd", "ab"},
    {"\x1A", ""},                 {"", ""},              {"x\n\n", "x\n\n"},
    {"\r\r\r", ""},               {std::string("\x00\xFF", 2), std::string("\x00\xFF", 2)},
};

class text_file_reads : public sim_fixture, public ::testing::WithParamInterface<read_case> {};

TEST_P(text_file_reads, drop_cr_and_stop_at_1a) {
    const read_case& c = GetParam();
    write_file("in.txt", c.bytes);
    text_file* f = file_open("in.txt", "r");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(read_all(f), c.read);
    EXPECT_EQ(file_getc(f), -1);  // and stays at the end
    EXPECT_EQ(file_close(f), 0);
}

INSTANTIATE_TEST_SUITE_P(bytes, text_file_reads, ::testing::ValuesIn(read_cases));

// The line ends fall at i = 0, 37, 74 and so on up to 2997, which makes 82 of them: 3082
// characters of text and 3164 bytes on disk. Their uneven spacing against the buffer helps to show
// a \r\n pair that gets split or lost.
TEST_F(text_files, a_large_text_goes_through_the_buffer_intact) {
    std::string text, expected;
    for (int i = 0; i < 3000; ++i) {
        char c = (char)('a' + i % 26);
        text += c;
        expected += c;
        if (i % 37 == 0) {
            text += '\n';
            expected += "\r\n";
        }
    }
    text_file* f = file_open("big.txt", "w");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(file_write(text.data(), (int)text.size(), f), (int)text.size());
    EXPECT_EQ(file_close(f), 0);
    EXPECT_EQ(file_bytes("big.txt"), expected);
    f = file_open("big.txt", "r");
    EXPECT_EQ(read_all(f), text);
    file_close(f);
}

TEST_F(text_files, one_byte_pushback) {
    write_file("p.txt", "xy");
    text_file* f = file_open("p.txt", "r");
    EXPECT_EQ(file_getc(f), 'x');
    // The byte pushed back need not be the one just read: Q takes the place of x, and the file
    // then goes on with y.
    EXPECT_EQ(file_ungetc('Q', f), 'Q');
    EXPECT_EQ(file_ungetc('R', f), -1);  // one byte only
    EXPECT_EQ(file_getc(f), 'Q');
    EXPECT_EQ(file_getc(f), 'y');
    EXPECT_EQ(file_getc(f), -1);
    EXPECT_EQ(file_ungetc('z', f), 'z');  // also at the end
    EXPECT_EQ(file_getc(f), 'z');
    EXPECT_EQ(file_getc(f), -1);
    // The end marker itself cannot be pushed back, so a caller that returns whatever file_getc
    // gave it adds no false byte at the end.
    EXPECT_EQ(file_ungetc(-1, f), -1);
    file_close(f);
}

// max counts the closing zero, so a line holds at most max - 1 characters.
struct line_case {
    const char* bytes;
    int max;
    std::vector<std::string> lines;
};

// With max 5, "abcdefgh" comes back as "abcd" and the rest of that line is thrown away, so the
// next call gives "ij" and not "efgh". A last line without a line end still counts as a line.
const line_case line_cases[] = {
    {"one\r\ntwo\r\n", 80, {"one", "two"}},
    {"one\r\nlast", 80, {"one", "last"}},
    {"\r\n\r\nx", 80, {"", "", "x"}},
    {"abcdefgh\r\nij\r\n", 5, {"abcd", "ij"}},
    {"ab\x1A" "cd\r\n", 80, {"ab"}},
    {"", 80, {}},
};

class text_file_lines : public sim_fixture, public ::testing::WithParamInterface<line_case> {};

TEST_P(text_file_lines, read_line) {
    const line_case& c = GetParam();
    write_file("l.txt", c.bytes);
    text_file* f = file_open("l.txt", "r");
    std::vector<std::string> lines;
    char buffer[100];
    // The fill pattern lets the check after the loop see whether a byte was written at
    // buffer[max], the first place past what the call may use.
    memset(buffer, 0x55, sizeof buffer);
    // A blank line gives 0 and only a negative result means the end, so the loop must not stop at
    // zero.
    for (int n; (n = file_read_line(buffer, c.max, f)) >= 0;) {
        EXPECT_EQ(n, (int)strlen(buffer));
        EXPECT_LT(n, c.max);
        lines.push_back(buffer);
    }
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ((uint8_t)buffer[c.max], 0x55);
    file_close(f);
}

INSTANTIATE_TEST_SUITE_P(lines, text_file_lines, ::testing::ValuesIn(line_cases));

TEST_F(text_files, seek_goes_to_a_byte_of_the_file_and_drops_the_pushback) {
    // The 41 dots put the C at offset 41, the place the seek below goes to.
    write_file("cfg", std::string(41, '.') + "C:\\UP     ");
    text_file* f = file_open("CFG", "r+");
    ASSERT_NE(f, nullptr);
    file_getc(f);
    file_ungetc('#', f);
    EXPECT_EQ(file_seek(f, 41), 0);
    // Had the seek kept the pushed-back byte, this read would give # instead of C.
    EXPECT_EQ(file_getc(f), 'C');
    EXPECT_EQ(file_getc(f), ':');
    EXPECT_EQ(file_seek(f, 0), 0);
    EXPECT_EQ(file_getc(f), '.');
    EXPECT_EQ(file_close(f), 0);
    EXPECT_EQ(file_bytes("cfg"), std::string(41, '.') + "C:\\UP     ");
}

TEST_F(text_files, update_writes_where_reading_stopped) {
    write_file("u.txt", "0123456789");
    text_file* f = file_open("u.txt", "r+");
    EXPECT_EQ(file_getc(f), '0');
    EXPECT_EQ(file_getc(f), '1');
    EXPECT_EQ(file_getc(f), '2');
    // Three reads leave the position at 3, so X replaces the 3 and the next read gives 4. The
    // write must go where the caller stopped reading, even if the buffer was filled further ahead,
    // and needs no seek in between.
    EXPECT_EQ(file_putc('X', f), 'X');
    EXPECT_EQ(file_getc(f), '4');
    EXPECT_EQ(file_close(f), 0);
    EXPECT_EQ(file_bytes("u.txt"), "012X456789");
}

TEST_F(text_files, flush_all_puts_out_every_open_file) {
    text_file* a = file_open("a.txt", "w");
    text_file* b = file_open("b.txt", "w");
    file_puts("first\n", a);
    file_puts("second", b);
    EXPECT_EQ(file_bytes("a.txt"), "");  // still in the buffer
    file_flush_all();
    EXPECT_EQ(file_bytes("a.txt"), "first\r\n");
    EXPECT_EQ(file_bytes("b.txt"), "second");
    // A flushed file stays open for writing, and the later bytes follow those already put out.
    file_puts("+", a);
    EXPECT_EQ(file_flush(a), 0);
    EXPECT_EQ(file_bytes("a.txt"), "first\r\n+");
    EXPECT_EQ(file_close(a), 0);
    EXPECT_EQ(file_close(b), 0);
}

// room is the number of bytes the disk still takes, counted after line ends are widened. With room
// 4, "a\nb\n" needs 6 bytes and stops after "a\r\nb".
struct full_case {
    long room;
    const char* text;
    const char* on_disk;
};

const full_case full_cases[] = {
    {0, "abc", ""}, {2, "abc", "ab"}, {4, "a\nb\n", "a\r\nb"}, {3, "abc", "abc"},
};

class text_file_disk_full : public sim_fixture, public ::testing::WithParamInterface<full_case> {};

TEST_P(text_file_disk_full, short_write_fails_the_file) {
    const full_case& c = GetParam();
    text_file* f = file_open("full.txt", "w");
    ASSERT_NE(f, nullptr);
    sim_disk_full_after(c.room);
    file_puts(c.text, f);
    // The texts here hold either no line end or two, hence the 2 for the added carriage returns.
    // For "a\nb\n" that compares 4 bytes on disk with 4 + 2, so it does not fit.
    bool fits = strlen(c.on_disk) == strlen(c.text) + (strchr(c.text, '\n') ? 2 : 0);
    EXPECT_EQ(file_flush(f), fits ? 0 : -1);
    EXPECT_EQ(file_failed(f), !fits);
    // The failure sticks: close reports it again although the flush has already done so.
    EXPECT_EQ(file_close(f), fits ? 0 : -1);
    EXPECT_EQ(file_bytes("full.txt"), c.on_disk);
}

INSTANTIATE_TEST_SUITE_P(room, text_file_disk_full, ::testing::ValuesIn(full_cases));

TEST_F(text_files, a_failed_file_refuses_further_bytes) {
    text_file* f = file_open("f.txt", "w");
    sim_disk_full_after(1);
    file_puts("ab", f);
    EXPECT_EQ(file_flush(f), -1);
    // After the short write the file takes no more bytes, which keeps later text from following a
    // gap.
    EXPECT_EQ(file_putc('c', f), -1);
    EXPECT_EQ(file_close(f), -1);
}

TEST_F(text_files, no_memory_for_the_buffer_means_no_file) {
    sim_fail_alloc_after(0);
    // Twenty failures outnumber the 15 files that can be open at once, so a handle lost at each
    // one would leave none for the loop below.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(file_open("m.txt", "w"), nullptr);
    // No handle was left behind: all 15 can still be opened.
    sim_fail_alloc_after(-1);
    sim_set_heap_limit(1 << 20);
    std::vector<text_file*> open;
    for (int i = 0; i < 15; ++i) {
        text_file* f = file_open(("f" + std::to_string(i)).c_str(), "w");
        ASSERT_NE(f, nullptr) << i;
        open.push_back(f);
    }
    // With 15 files open the sixteenth is refused, and the others can still be closed normally.
    EXPECT_EQ(file_open("one.more", "w"), nullptr);
    for (text_file* f : open) EXPECT_EQ(file_close(f), 0);
}

TEST_F(text_files, a_file_that_cannot_be_opened) {
    write_file("bimodem.pth", "x");
    sim_fail_open("BIMODEM.PTH");
    // "w" is among the modes because it would empty the file if it got as far as creating it; the
    // x must still be there afterwards.
    for (const char* mode : {"r", "w", "a", "r+"}) EXPECT_EQ(file_open("bimodem.pth", mode), nullptr) << mode;
    EXPECT_EQ(file_bytes("bimodem.pth"), "x");
    text_file* other = file_open("other.txt", "w");
    EXPECT_NE(other, nullptr);
    file_close(other);
}

// What a program leaves unwritten in its buffers is lost when it ends, as
// on DOS, and never ends up in the next program's files.
int leaves_a_file_open(int, char**) {
    // Neither flushed nor closed, so the text is still in the buffer when the program returns. The
    // open alone has already created the empty left.txt.
    text_file* f = file_open("left.txt", "w");
    file_puts("never written", f);
    return 0;
}

int writes_another_file(int, char**) {
    text_file* f = file_open("next.txt", "w");
    file_puts("mine", f);
    // If the buffers of the program before were still listed as open, this call would write them
    // out, so it is the step that would reveal shared state.
    file_flush_all();
    return file_close(f) == 0 ? 0 : 1;
}

TEST_F(text_files, programs_do_not_share_open_files) {
    // The order matters: the first run has to leave its file open before the second one flushes.
    EXPECT_EQ(sim_run(leaves_a_file_open, {"ONE"}), 0);
    EXPECT_EQ(sim_run(writes_another_file, {"TWO"}), 0);
    EXPECT_EQ(file_bytes("left.txt"), "");
    EXPECT_EQ(file_bytes("next.txt"), "mine");
}

}  // namespace

namespace {

// file_find over small blocks, so that texts lie across their ends, and
// file_tell before and after.
struct find_case {
    // This becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::string bytes;
    int skip;           // bytes taken with file_getc first
    const char* text;
    int block;
    int32_t found;      // -1: not found
    int after;          // the next byte file_getc gives, -1 at the end
    // After a hit this is the offset just past the text, as 8 + 5 = 13 for "89abc". After a miss
    // it is where the text ends: the first 0x1A, or else the file's size.
    int32_t tell_after;
};

// Offsets count raw bytes, so the "\n" of "one\r\n" is found at 4, and "bc" does not match across
// "b\r\nc". An empty text searches for the end mark: it gives the offset of the first 0x1A, or -1
// when the file has none.
const find_case find_cases[] = {
    {"at_the_start", "needle and more", 0, "needle", 16, 0, ' ', 6},
    {"either_case", "a NeEdLe b", 0, "nEeDlE", 16, 2, ' ', 8},
    {"across_block_ends", "0123456789abcdefghij", 0, "89abc", 10, 8, 'd', 13},
    {"in_the_last_bytes", "0123456789abcdefghij", 0, "hij", 8, 17, -1, 20},
    {"from_the_position", "ab ab ab", 3, "ab", 4, 3, ' ', 5},
    {"missing", "abcdef", 0, "xyz", 8, -1, -1, 6},
    {"not_over_a_line_end", "ab\r\ncd", 0, "bc", 8, -1, -1, 6},
    {"not_after_0x1A", "abc\x1A" "needle", 0, "needle", 16, -1, -1, 3},
    {"over_0x1A", "abc\x1A" "def", 0, "c\x1A" "d", 8, -1, -1, 3},
    {"missing_with_0x1A_in_the_last_bytes", "abcdef\x1A", 0, "xyz", 16, -1, -1, 6},
    {"empty_text_finds_the_end", "abc\x1A" "def", 0, "", 4, 3, -1, 3},
    {"empty_text_at_the_file_end", "abcdefghij", 0, "", 4, -1, -1, 10},
    {"line_end", "one\r\ntwo\r\n", 0, "\n", 4, 4, 't', 5},
    // Texts of letters and digits, either case.
    {"digit_inside_either_case", "xx FiLe6240 yy", 0, "file6240", 16, 3, ' ', 11},
    {"digit_inside_across_block_ends", "abcdefghijklfile6240zz", 0, "FILE6240", 16, 12, 'z', 20},
    {"digit_inside_its_letters_differ", "file6 FILE6 fild6 file6x", 0, "fild6", 10, 12, ' ', 17},
    {"digit_inside_at_the_start", "a6b", 0, "a6", 4, 0, 'b', 2},
    {"digit_inside_text_cut_by_the_end", "abcfile62", 0, "file624", 14, -1, -1, 9},
    {"digit_inside_not_after_0x1A", "file1\x1A" "file2", 0, "file2", 10, -1, -1, 5},
    // Every text steps through a block by the byte under its last
    // character: a step must never pass over a place.
    {"one_letter_either_case", "xyzA", 0, "a", 4, 3, -1, 4},
    {"two_letters_the_last_repeated", "abbb", 0, "BB", 4, 1, 'b', 3},
    {"repeated_letters", "aaabaaaab", 0, "aaab", 16, 0, 'a', 4},
    {"overlapping_start", "ababababc", 0, "ababc", 16, 4, -1, 9},
    {"last_character_earlier_in_the_text", "xxnoonxnoon", 0, "noon", 16, 2, 'x', 6},
    {"either_case_under_the_last_character", "-- ABCd --", 0, "abcD", 16, 3, ' ', 7},
    {"step_across_block_ends", "0123456789needle0123", 0, "needle", 12, 10, '0', 16},
    {"high_bytes_step_by_the_whole_text", "\xC4\xC4\xC4\xC4 end", 0, " end", 16, 4, -1, 8},
};

class text_file_find : public sim_fixture, public ::testing::WithParamInterface<find_case> {};

TEST_P(text_file_find, finds_and_reads_on) {
    const find_case& c = GetParam();
    write_file("in.txt", c.bytes);
    text_file* f = file_open("in.txt", "r");
    ASSERT_NE(f, nullptr);
    for (int i = 0; i < c.skip; ++i) file_getc(f);
    std::vector<uint8_t> block(c.block + 2, 0xEE);  // a canary after the block
    EXPECT_EQ(file_find(f, c.text, block.data(), c.block), c.found);
    EXPECT_EQ(block[c.block], 0xEE);
    // The position is checked before the next read, which would move it.
    EXPECT_EQ(file_tell(f), c.tell_after);
    EXPECT_EQ(file_getc(f), c.after);
    EXPECT_EQ(file_close(f), 0);
}

INSTANTIATE_TEST_SUITE_P(cases, text_file_find, ::testing::ValuesIn(find_cases),
                         [](const ::testing::TestParamInfo<find_case>& info) { return info.param.name; });

// The list view's reads: the buffered bytes up to the text's end, taken
// as file_getc would take them; the size without moving; a search that
// stops when asked.
TEST_F(text_files, buffered_bytes_stop_at_the_end_of_the_text) {
    // The length 9 is given to match the bytes exactly: six of text, the 0x1A and two beyond it.
    write_file("in.txt", std::string("ab\r\ncd\x1A" "ef", 9));
    text_file* f = file_open("in.txt", "r");
    ASSERT_NE(f, nullptr);
    const uint8_t* bytes = nullptr;
    EXPECT_EQ(file_buffered(f, &bytes), 0) << "only for a file that keeps its carriage returns";
    file_keep_carriage_returns(f);
    ASSERT_EQ(file_buffered(f, &bytes), 6);
    EXPECT_EQ(std::string((const char*)bytes, 6), "ab\r\ncd");
    // Taking three bytes passes a, b and the carriage return, so the next read gives the line feed
    // at offset 3.
    file_consume(f, 3);
    EXPECT_EQ(file_tell(f), 3);
    EXPECT_EQ(file_getc(f), '\n');
    file_ungetc('\n', f);
    EXPECT_EQ(file_buffered(f, &bytes), 0) << "a pushed-back byte comes first";
    EXPECT_EQ(file_getc(f), '\n');
    ASSERT_EQ(file_buffered(f, &bytes), 2);
    file_consume(f, 2);
    EXPECT_EQ(file_buffered(f, &bytes), 0);
    EXPECT_EQ(file_getc(f), -1);
    // The size covers the whole file, with the 0x1A and what follows it, while the position stays
    // at 6, where the text ends.
    EXPECT_EQ(file_size(f), 9);
    EXPECT_EQ(file_tell(f), 6);
    EXPECT_EQ(file_close(f), 0);
}

// True for offsets below 12, the size of the block the search is given, and false from there on,
// which comes before the needle at 21.
bool stop_at_the_second_block(int32_t offset) {
    return offset < 12;
}

TEST_F(text_files, a_search_stops_when_asked) {
    write_file("in.txt", "0123456789abcdefghij needle");
    text_file* f = file_open("in.txt", "r");
    ASSERT_NE(f, nullptr);
    uint8_t block[12];
    EXPECT_EQ(file_find(f, "needle", block, sizeof block, stop_at_the_second_block), -1);
    // The stopped search has moved the position, so the full search has to start again from 0.
    file_seek(f, 0);
    EXPECT_EQ(file_find(f, "needle", block, sizeof block), 21);
    EXPECT_EQ(file_close(f), 0);
}

// Where the caller says the text goes on, no 0x1A is looked for; past
// that place the first one ends the text again.
TEST_F(text_files, a_search_looks_for_the_end_only_past_what_is_known) {
    write_file("in.txt", std::string("ab\x1A" "needle\x1A" "more", 14));
    text_file* f = file_open("in.txt", "r");
    ASSERT_NE(f, nullptr);
    uint8_t block[16];
    EXPECT_EQ(file_find(f, "needle", block, sizeof block), -1);
    EXPECT_EQ(file_tell(f), 2);
    file_seek(f, 0);
    // The last argument says the text is known to go on up to offset 3, so the 0x1A at 2 is passed
    // over and the needle found right behind it.
    EXPECT_EQ(file_find(f, "needle", block, sizeof block, nullptr, 3), 3);
    file_seek(f, 0);
    // The second 0x1A, at offset 9, lies past the known part and ends the search there, before
    // "more" at 10.
    EXPECT_EQ(file_find(f, "more", block, sizeof block, nullptr, 3), -1);
    EXPECT_EQ(file_tell(f), 9);
    EXPECT_EQ(file_close(f), 0);
}

TEST_F(text_files, read_bytes_takes_them_as_they_stand) {
    write_file("in.txt", std::string("ab\r\n\x1A" "cd", 7));
    text_file* f = file_open("in.txt", "r");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(file_getc(f), 'a');
    uint8_t block[8] = {};
    // A raw read follows on from file_getc at offset 1, keeps the carriage return and goes through
    // the 0x1A, ending at offset 5.
    EXPECT_EQ(file_read_bytes(f, block, 4), 4);
    EXPECT_EQ(std::string((const char*)block, 4), std::string("b\r\n\x1A", 4));
    EXPECT_EQ(file_tell(f), 5);
    EXPECT_EQ(file_read_bytes(f, block, 8), 2);
    // At the end of the file the count is 0, unlike file_getc, which gives -1.
    EXPECT_EQ(file_read_bytes(f, block, 8), 0);
    file_close(f);
}

TEST_F(text_files, tell_counts_a_pushed_back_byte_as_unread) {
    write_file("in.txt", "ab\r\ncd");
    text_file* f = file_open("in.txt", "r");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(file_tell(f), 0);
    EXPECT_EQ(file_getc(f), 'a');
    EXPECT_EQ(file_tell(f), 1);
    EXPECT_EQ(file_getc(f), 'b');
    EXPECT_EQ(file_getc(f), '\n');  // the CR is dropped
    // The dropped carriage return still counts as read: three characters came out, but four bytes
    // of the file are behind.
    EXPECT_EQ(file_tell(f), 4);
    int c = file_getc(f);
    file_ungetc(c, f);
    EXPECT_EQ(file_tell(f), 4);
    // Seeking to the told position is a round trip even with a byte pushed back: the seek drops
    // that byte, and c is read again from the file at offset 4.
    EXPECT_EQ(file_seek(f, file_tell(f)), 0);
    EXPECT_EQ(file_getc(f), 'c');
    file_close(f);
}

}  // namespace
