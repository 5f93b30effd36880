// REFSCAN.COM: the least a scan of a listing can cost, the yardstick of the
// list view's End and find: the file read in 4 KB blocks through DOS, each
// block passed once with repne scasb (memchr) for its line ends.
//
//   REFSCAN FILE     writes REFSCAN.TXT in the current directory:
//   lines N bytes B clocks C
// C in 8253 clocks (1/1,193,182 s) from the open to the close.
#include <stddef.h>

#include "platform/pc.h"
#include "tools/figures/pit_clock.h"
#include "tools/figures/report_text.h"

extern "C" void* memchr(const void* s, int c, size_t n);

namespace {

enum { block_size = 4096 };

uint8_t block[block_size];

}  // namespace

extern "C" int program_main(int argc, char** argv) {
    if (argc < 2) return 1;
    pit_clock::use_rate_generator();
    pit_clock::reading start = pit_clock::now();
    int handle = dos_open(argv[1], dos_open_read);
    if (handle < 0) return 1;
    uint32_t lines = 0, bytes = 0;
    for (;;) {
        int n = dos_read(handle, block, block_size);
        if (n <= 0) break;
        bytes += (uint32_t)n;
        const uint8_t* end = block + n;
        for (const uint8_t* p = block; p < end; ++lines) {
            p = (const uint8_t*)memchr(p, '\n', (size_t)(end - p));
            if (!p) break;
            ++p;
        }
    }
    dos_close(handle);
    uint32_t clocks = pit_clock::clocks_between(start, pit_clock::now());
    using namespace report;
    length = 0;
    put("lines ");
    put_number(lines);
    put(" bytes ");
    put_number(bytes);
    put(" clocks ");
    put_number(clocks);
    put("\r\n");
    int out = dos_create("REFSCAN.TXT");
    if (out < 0) return 1;
    dos_write(out, text, (uint16_t)length);
    dos_close(out);
    return 0;
}
