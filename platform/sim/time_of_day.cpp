// The BIOS tick counter and the DOS clock.
//
// The tick counter at 0040:006C counts 1193182 / 65536 ticks a second from
// midnight and goes back to 0 at 0x1800B0, setting the midnight flag at
// 0040:0070. The DOS clock is derived from the same time of day, so one
// "day" lasts 0x1800B0 ticks, as on a PC. With real time on, virtual time
// follows the host's monotonic clock and the time of day the host's local
// time.
#include <time.h>
#include <unistd.h>

#include "platform/sim/time_of_day.h"

#include "platform/sim/machine.h"

namespace sim {

static const uint64_t pit_hz = 1193182;
// Microseconds in one run of the tick counter from 0 to 0x1800B0.
static const uint64_t day_us = (uint64_t)bios_ticks_per_day * 65536 * 1000000 / pit_hz;

static int64_t base_day;        // days since 1980-01-01 at virtual time base_at
static uint64_t base_tod_us;    // time of day at base_at
static uint64_t base_at;
static bool real_time;
static uint64_t real_origin_host_us, real_origin_virtual_us;
static uint32_t last_ticks_seen;
static uint64_t last_day_seen;

static uint64_t host_monotonic_us() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (uint64_t)ts.tv_sec * 1000000 + (uint64_t)ts.tv_nsec / 1000;
}

// Days from 1980-01-01 of a civil date (proleptic Gregorian).
static int64_t days_from_civil(int y, int m, int d) {
    y -= m <= 2;
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468 - 3652;  // 3652 days from 1970 to 1980
}

static void civil_from_days(int64_t z, int* y, int* m, int* d) {
    z += 719468 + 3652;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t yy = yoe + era * 400;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    *d = (int)(doy - (153 * mp + 2) / 5 + 1);
    *m = (int)(mp < 10 ? mp + 3 : mp - 9);
    *y = (int)(yy + (*m <= 2));
}

static void set_clock(int year, int month, int day, int hour, int minute, int second) {
    base_day = days_from_civil(year, month, day);
    base_tod_us = ((uint64_t)hour * 3600 + (uint64_t)minute * 60 + (uint64_t)second) * 1000000;
    if (base_tod_us >= day_us) base_tod_us = day_us - 1;
    base_at = virtual_now();
    last_day_seen = 0;
}

// Day number and time of day now.
static void now_of_day(int64_t* day, uint64_t* tod) {
    if (real_time) {
        timespec ts;
        clock_gettime(CLOCK_REALTIME, &ts);
        time_t t = ts.tv_sec;
        struct tm lt;
        localtime_r(&t, &lt);
        *day = days_from_civil(lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday);
        uint64_t us = ((uint64_t)lt.tm_hour * 3600 + lt.tm_min * 60 + lt.tm_sec) * 1000000 +
                      (uint64_t)ts.tv_nsec / 1000;
        *tod = us < day_us ? us : day_us - 1;
        return;
    }
    uint64_t total = base_tod_us + (virtual_now() - base_at);
    *day = base_day + (int64_t)(total / day_us);
    *tod = total % day_us;
}

void reset_time() {
    real_time = false;
    set_clock(1989, 7, 1, 13, 5, 9);
    last_ticks_seen = 0xFFFFFFFF;
}

uint32_t current_ticks() {
    int64_t day;
    uint64_t tod;
    now_of_day(&day, &tod);
    uint32_t ticks = (uint32_t)(tod * pit_hz / 65536 / 1000000);
    if (ticks >= bios_ticks_per_day) ticks = bios_ticks_per_day - 1;
    return ticks;
}

void update_ticks() {
    if (real_time) {
        uint64_t host = host_monotonic_us() - real_origin_host_us + real_origin_virtual_us;
        // Virtual time never runs backwards, and never lags the host.
        if (host > virtual_now()) set_now_only(host);
    }
    int64_t day;
    uint64_t tod;
    now_of_day(&day, &tod);
    if (last_day_seen != 0 && (uint64_t)day != last_day_seen) bda_wr8(bda_midnight, 1);
    last_day_seen = (uint64_t)day;
    bda_wr16(bda_ticks, (uint16_t)current_ticks());
    bda_wr16(bda_ticks + 2, (uint16_t)(current_ticks() >> 16));
}

// A program that reads the same tick value again is waiting for time to
// pass: on the host, give the time back to the machine instead of spinning.
static bool read_since_ticks;

void note_file_read() {
    read_since_ticks = true;
}

void real_time_pause_if_polling() {
    if (!real_time) return;
    uint32_t t = bda_rd16(bda_ticks) | (uint32_t)bda_rd16(bda_ticks + 2) << 16;
    if (t == last_ticks_seen && !read_since_ticks) usleep(1000);
    last_ticks_seen = t;
    read_since_ticks = false;
}

void date_time_now(dos_datetime* now) {
    int64_t day;
    uint64_t tod;
    now_of_day(&day, &tod);
    int y, m, d;
    civil_from_days(day, &y, &m, &d);
    now->year = (uint16_t)y;
    now->month = (uint8_t)m;
    now->day = (uint8_t)d;
    // 1980-01-01 was a Tuesday.
    now->weekday = (uint8_t)(((day % 7) + 7 + 2) % 7);
    uint64_t s = tod / 1000000;
    now->hour = (uint8_t)(s / 3600);
    now->minute = (uint8_t)(s / 60 % 60);
    now->second = (uint8_t)(s % 60);
    now->hundredths = (uint8_t)(tod / 10000 % 100);
}

uint64_t time_of_day_us() {
    int64_t day;
    uint64_t tod;
    now_of_day(&day, &tod);
    return tod;
}

}  // namespace sim

using namespace sim;

void sim_set_datetime(int year, int month, int day, int hour, int minute, int second) {
    set_clock(year, month, day, hour, minute, second);
    update_ticks();
}

void sim_use_real_time(bool on) {
    real_time = on;
    if (on) {
        real_origin_host_us = host_monotonic_us();
        real_origin_virtual_us = virtual_now();
    }
    update_ticks();
}
