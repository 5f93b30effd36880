// The menus' clock text, made from the DOS date and time.
#include "platform/pc.h"
#include "shell/menu_parts.h"

static const char weekday_names[7][4] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
static const char month_names[12][4] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

static char* put_name(char* p, const char* name) {
    while (*name) *p++ = *name++;
    return p;
}

static char* put_two_digits(char* p, unsigned value) {
    *p++ = (char)('0' + value / 10 % 10);
    *p++ = (char)('0' + value % 10);
    return p;
}

void make_clock_text(char* out) {
    dos_datetime now;
    dos_get_datetime(&now);
    // DOS reports weekday 0-6 and month 1-12; anything else would index
    // past the name tables.
    char* p = put_name(out, weekday_names[now.weekday % 7]);
    *p++ = ' ';
    p = put_name(p, month_names[(now.month + 11) % 12]);
    *p++ = ' ';
    p = put_two_digits(p, now.day);
    *p++ = ' ';
    p = put_two_digits(p, now.hour);
    *p++ = ':';
    p = put_two_digits(p, now.minute);
    *p++ = ':';
    p = put_two_digits(p, now.second);
    *p++ = ' ';
    p = put_two_digits(p, now.year / 100);
    p = put_two_digits(p, now.year);
    *p++ = '\n';
    *p = 0;
}
