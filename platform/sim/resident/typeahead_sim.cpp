// The type-ahead taken aside for a pop-up, on the simulated PC: the steps
// of platform/dos/resident/typeahead.S over the simulated BIOS data area.
#include <stdint.h>

#include "platform/bios_data.h"
#include "platform/pc.h"
#include "platform/resident/resident_typeahead.h"

namespace {

// Keeps the keys waiting at the hot key from the pop-up and gives them back to the program
// afterwards. The mark bounds those keys; taking aside moves the BIOS head past them and copies
// the ring, and putting back undoes both. A nonzero ring_bytes means a copy is held.
struct typeahead_state {
    uint16_t mark_head, mark_tail;  // at the hot key
    uint16_t saved_head;            // the program's head when the pop-up started
    uint16_t ring_start, ring_bytes;
    uint8_t ring[typeahead_ring_bytes];
};
typeahead_state t;

}  // namespace

void typeahead_mark() {
    t.mark_head = bda_read16(bda_key_head);
    t.mark_tail = bda_read16(bda_key_tail);
}

bool typeahead_take_aside() {
    uint32_t flags = cpu_disable_interrupts();
    uint16_t start = bda_read16(bda_key_buffer_start), end = bda_read16(bda_key_buffer_end);
    uint16_t bytes = (uint16_t)(end - start);
    uint16_t head = bda_read16(bda_key_head);
    auto round = [bytes](uint16_t from, uint16_t to) {
        return (uint16_t)(to >= from ? to - from : to - from + bytes);
    };
    bool fits = true;
    // Marked 1Eh to 22h with the head now at 20h, 2 < 4: one key is still unread. Once all are
    // read, nothing is held and the result stays true.
    if (round(t.mark_head, head) < round(t.mark_head, t.mark_tail)) {
        fits = bytes <= typeahead_ring_bytes;
        if (fits) {
            t.saved_head = head;
            t.ring_start = start;
            t.ring_bytes = bytes;
            bda_write16(bda_key_head, t.mark_tail);
            // The whole ring, since keys typed during the pop-up can wrap round over the waiting
            // ones.
            for (uint16_t i = 0; i < bytes; ++i) t.ring[i] = far_read8(bios_data_segment, (uint16_t)(start + i));
        }
    }
    cpu_restore_flags(flags);
    return fits;
}

void typeahead_put_back() {
    if (t.ring_bytes == 0) return;
    uint32_t flags = cpu_disable_interrupts();
    for (uint16_t i = 0; i < t.ring_bytes; ++i)
        far_write8(bios_data_segment, (uint16_t)(t.ring_start + i), t.ring[i]);
    t.ring_bytes = 0;
    bda_write16(bda_key_head, t.saved_head);
    // Drops keys typed after the hot key that the pop-up left unread.
    bda_write16(bda_key_tail, t.mark_tail);
    cpu_restore_flags(flags);
}

void sim_typeahead_reset() {
    t = {};
}
