// What crt0 hands over to: the heap, static constructors, the command
// line as argc/argv, the program, and the end through DOS 4Ch.
#include <stdint.h>

#include "platform/dos/cpu.h"
#include "platform/dos/dos_internal.h"
#include "platform/pc.h"

extern "C" int program_main(int argc, char** argv);

typedef void (*constructor)();
extern "C" constructor __init_array_start[], __init_array_end[];

namespace {

enum { max_args = 64, tail_size = 128, name_size = 13 };

// DOS 3 and later put the program's full path after the environment's
// last variable (a second NUL, then a word count of 1). argv[0] is its
// base name without the extension, as "KELVOR".
void find_program_name(char* program_name) {
    uint16_t env = peek16(dos_psp_segment(), psp_environment);
    const char fallback[] = "PROGRAM";
    unsigned n = 0;
    if (env != 0) {
        uint16_t at = 0;
        while (at < 0x7FF0 && !(peek8(env, at) == 0 && peek8(env, (uint16_t)(at + 1)) == 0)) ++at;
        at = (uint16_t)(at + 2);
        if (at < 0x7FF0 && peek16(env, at) >= 1) {
            at = (uint16_t)(at + 2);
            uint16_t base = at;
            for (uint16_t p = at; p < at + 128 && peek8(env, p); ++p) {
                uint8_t c = peek8(env, p);
                if (c == '\\' || c == '/' || c == ':') base = (uint16_t)(p + 1);
            }
            for (uint16_t p = base; n < name_size - 1; ++p) {
                uint8_t c = peek8(env, p);
                if (c == 0 || c == '.') break;
                if (c >= 'a' && c <= 'z') c = (uint8_t)(c - 'a' + 'A');
                program_name[n++] = (char)c;
            }
        }
    }
    if (n == 0)
        for (; fallback[n]; ++n) program_name[n] = fallback[n];
    program_name[n] = 0;
}

// The command tail at PSP:0080: a count byte, the text, a carriage return.
// Arguments are separated by blanks and tabs; there is no quoting in DOS.
int split_tail(char* tail_text, char* program_name, char** arguments) {
    uint16_t psp = dos_psp_segment();
    unsigned length = peek8(psp, psp_tail);
    if (length > 127) length = 127;
    for (unsigned i = 0; i < length; ++i) tail_text[i] = (char)peek8(psp, (uint16_t)(psp_tail + 1 + i));
    tail_text[length] = 0;
    int argc = 0;
    arguments[argc++] = program_name;
    char* p = tail_text;
    for (;;) {
        while (*p == ' ' || *p == '\t') ++p;
        if (*p == 0 || *p == '\r' || argc == max_args) break;
        arguments[argc++] = p;
        while (*p && *p != ' ' && *p != '\t' && *p != '\r') ++p;
        if (*p == 0) break;
        *p++ = 0;
    }
    arguments[argc] = nullptr;
    return argc;
}

}  // namespace

// The command line lives in this frame, which stays for the whole run: it
// takes nothing from the static data, which a resident program keeps.
extern "C" [[noreturn]] void dos_start() {
    char tail_text[tail_size];
    char program_name[name_size];
    char* arguments[max_args + 1];
    heap_init();
    for (constructor* c = __init_array_start; c != __init_array_end; ++c) (*c)();
    find_program_name(program_name);
    int argc = split_tail(tail_text, program_name, arguments);
    int status = program_main(argc, arguments);
    dos_exit((uint8_t)status);
}

// Objects with destructors at namespace scope register them here; a
// program's end is DOS 4Ch, which never runs them.
extern "C" int __cxa_atexit(void (*)(void*), void*, void*) {
    return 0;
}
extern "C" {
void* __dso_handle = nullptr;
}
