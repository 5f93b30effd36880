// How much of the image stays in memory.
#include "platform/resident.h"
#include "tagger/orblax.h"

uint16_t resident_paragraphs(uint16_t selector) {
    program_image image = program_image_layout();
    uint16_t x = image.static_end;
    if (selector >= 2) x = (uint16_t)(x + orblax_heap_bytes);
    if (selector >= 3) x = (uint16_t)(x + orblax_stack_bytes);
    // Rounded up, and one paragraph more when x is already a multiple of
    // 16, together with everything before the data segment.
    return (uint16_t)((uint16_t)(x + 16) >> 4) + image.data_segment - image.psp_segment;
}
