// Figures for the list view on the host build: how long the first page of a
// listing takes to appear for a small and a very large file (the same, as
// pages are read straight from the open file), and how fast ENTER pages
// through the large one to its end. The listings are generated into /tmp
// at run time and removed afterwards.
//
//   pick_bench [megabytes of the large listing, 200 unless given]
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sim/sim_pc.h"
#include "shell/shell.h"

namespace {

using bench_clock = std::chrono::steady_clock;

double seconds_between(bench_clock::time_point a, bench_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// A BBS file listing: names at the left edge, sizes, dates, descriptions.
long long write_listing(const std::string& path, long long bytes_wanted) {
    std::ofstream out(path, std::ios::binary);
    std::vector<char> chunk;
    chunk.reserve(1 << 20);
    long long written = 0;
    unsigned n = 0;
    char line[128];
    while (written < bytes_wanted) {
        int len = snprintf(line, sizeof line, "FILE%04u.ZIP  %7u  07-01-89  Sample archive number %u of the board\r\n",
                           n % 10000, 1000 + n * 37 % 900000, n);
        if (written + len > bytes_wanted) len = (int)(bytes_wanted - written);
        chunk.insert(chunk.end(), line, line + len);
        written += len;
        ++n;
        if (chunk.size() > (1 << 20) - 128) {
            out.write(chunk.data(), (std::streamsize)chunk.size());
            chunk.clear();
        }
    }
    out.write(chunk.data(), (std::streamsize)chunk.size());
    return written;
}

struct page_run {
    double first_page_s = 0;  // from ENTER at the prompt to the first page shown
    double to_end_s = 0;      // from then on, ENTER after ENTER until "end of file"
    long pages = 0;
};

// Runs "kelvor g /" on the simulated PC, types the name, and either stops
// at the first page or pages through to the end.
page_run run_get_pick(const std::string& folder, const std::string& name, bool to_end) {
    sim_reset();
    sim_set_folder(folder);
    page_run run;
    std::string keys = name + "\r";
    size_t typed = 0;
    bench_clock::time_point enter_at, first_page_at;
    bool first_page_seen = false;
    sim_set_idle_hook([&]() {
        if (typed < keys.size()) {
            char one[2] = {keys[typed++], 0};
            sim_push_text(one);
            if (typed == keys.size()) enter_at = bench_clock::now();
            return true;
        }
        bench_clock::time_point now = bench_clock::now();
        if (!first_page_seen) {
            first_page_seen = true;
            first_page_at = now;
            run.first_page_s = seconds_between(enter_at, now);
            if (!to_end) return false;
        }
        if (sim_row_text(0).compare(0, 11, "end of file") == 0) {
            run.to_end_s = seconds_between(first_page_at, now);
            return false;
        }
        ++run.pages;
        sim_push_key(0x1C0D);
        return true;
    });
    sim_run(kelvor_main, {"kelvor", "g", "/"});
    sim_set_idle_hook(nullptr);
    return run;
}

double median_first_page(const std::string& folder, const std::string& name, int times) {
    std::vector<double> s;
    for (int i = 0; i < times; ++i) s.push_back(run_get_pick(folder, name, false).first_page_s);
    std::sort(s.begin(), s.end());
    return s[s.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    long long megabytes = argc > 1 ? atoll(argv[1]) : 200;
    if (megabytes < 1) megabytes = 1;
    char pattern[] = "/tmp/pick-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
        perror("mkdtemp");
        return 1;
    }
    std::string folder = pattern;

    long long small_bytes = write_listing(folder + "/small.lst", 1024);
    long long big_bytes = write_listing(folder + "/big.lst", megabytes * 1024 * 1024);

    const int times = 7;
    double small_first = median_first_page(folder, "small.lst", times);
    double big_first = median_first_page(folder, "big.lst", times);
    printf("first page, %lld-byte listing:       %9.3f ms (median of %d)\n", small_bytes, small_first * 1e3, times);
    printf("first page, %lld MB listing:        %9.3f ms (median of %d)\n", megabytes, big_first * 1e3, times);
    printf("ratio large / small:                  %9.2f\n", small_first > 0 ? big_first / small_first : 0.0);

    // The same first page with 250 picks in BIMODEM.PTH, ten of them on
    // the page: the page reads the path file for its marks.
    {
        std::ofstream pth(folder + "/bimodem.pth", std::ios::binary);
        for (int n = 0; n < 250; ++n) {
            char name[16];
            snprintf(name, sizeof name, n < 10 ? "FILE%04d.ZIP" : "OLD%05d.ZIP", n);
            std::string entry = "D       " + std::string(name);
            entry.resize(248, ' ');
            pth << entry;
        }
    }
    double marked_first = median_first_page(folder, "small.lst", times);
    std::remove((folder + "/bimodem.pth").c_str());
    printf("first page, %lld-byte listing, 250 picks in BIMODEM.PTH: %9.3f ms (median of %d)\n", small_bytes,
           marked_first * 1e3, times);

    page_run through = run_get_pick(folder, "big.lst", true);
    double mb = (double)big_bytes / (1024.0 * 1024.0);
    printf("paging %lld MB to its end:          %9.3f s, %ld pages\n", megabytes, through.to_end_s, through.pages);
    printf("per megabyte:                         %9.3f ms\n", through.to_end_s * 1e3 / mb);
    printf("per page:                             %9.3f us\n",
           through.pages ? through.to_end_s * 1e6 / (double)through.pages : 0.0);

    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
