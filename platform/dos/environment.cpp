// dos_getenv: our environment block is the segment the PSP names, a list of
// NUL-terminated NAME=value strings ended by an empty one.
#include "platform/dos/cpu.h"
#include "platform/dos/dos_internal.h"
#include "platform/pc.h"

static char env_value[256];

const char* dos_getenv(const char* name) {
    uint16_t env = peek16(dos_psp_segment(), psp_environment);
    if (env == 0) return nullptr;
    // DOS limits the environment to 32 KB.
    uint16_t at = 0;
    while (at < 0x8000 && peek8(env, at) != 0) {
        uint16_t p = at;
        const char* n = name;
        while (*n && peek8(env, p) == (uint8_t)*n) {
            ++n;
            ++p;
        }
        if (*n == 0 && peek8(env, p) == '=') {
            ++p;
            unsigned i = 0;
            while (i < sizeof env_value - 1 && peek8(env, p) != 0) env_value[i++] = (char)peek8(env, p++);
            env_value[i] = 0;
            return env_value;
        }
        while (at < 0x8000 && peek8(env, at) != 0) ++at;
        ++at;
    }
    return nullptr;
}
