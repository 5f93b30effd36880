// The C functions that g++ emits calls to even in freestanding code, and
// strlen and memchr. DS = ES throughout our code, which rep movs and stos need.
#include <stddef.h>
#include <stdint.h>

extern "C" {

void* memcpy(void* dest, const void* src, size_t n) {
    void* d = dest;
    asm volatile("rep movsb" : "+D"(d), "+S"(src), "+c"(n) : : "memory");
    return dest;
}

void* memmove(void* dest, const void* src, size_t n) {
    if ((uintptr_t)dest <= (uintptr_t)src || (uintptr_t)dest >= (uintptr_t)src + n)
        return memcpy(dest, src, n);
    // Overlapping with dest above src: copy downwards.
    void* d = (char*)dest + n - 1;
    const void* s = (const char*)src + n - 1;
    asm volatile("std\n\trep movsb\n\tcld" : "+D"(d), "+S"(s), "+c"(n) : : "memory");
    return dest;
}

void* memset(void* dest, int c, size_t n) {
    void* d = dest;
    asm volatile("rep stosb" : "+D"(d), "+c"(n) : "a"(c) : "memory");
    return dest;
}

int memcmp(const void* a, const void* b, size_t n) {
    const unsigned char* p = (const unsigned char*)a;
    const unsigned char* q = (const unsigned char*)b;
    for (; n; --n, ++p, ++q)
        if (*p != *q) return *p < *q ? -1 : 1;
    return 0;
}

// The first n bytes of s searched for the byte c. repne scasb costs a few
// clocks a byte where a loop costs a dozen instructions: whole-file scans
// rely on it.
void* memchr(const void* s, int c, size_t n) {
    if (n == 0) return nullptr;
    const void* p = s;
    bool found;
    asm volatile("repne scasb" : "+D"(p), "+c"(n), "=@ccz"(found) : "a"(c) : "memory");
    return found ? (void*)((const char*)p - 1) : nullptr;
}

size_t strlen(const char* s) {
    size_t n = 0;
    while (s[n]) ++n;
    return n;
}

}
