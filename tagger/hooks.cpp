// The hooks the residency services call besides the pop-up, and the
// vectors the program's start-up saved.
#include "platform/pc.h"
#include "platform/resident.h"
#include "tagger/orblax.h"

namespace {

const uint8_t startup_vector_numbers[4] = {0x00, 0x04, 0x05, 0x06};
far_ptr startup_vectors[4];

}  // namespace

void save_startup_vectors() {
    for (int i = 0; i < 4; ++i) startup_vectors[i] = dos_get_vector(startup_vector_numbers[i]);
}

uint16_t tsr_background_check() {
    return 0;
}

void tsr_background_run() {
}

void tsr_cleanup(uint16_t removing) {
    if (!removing) return;
    for (int i = 0; i < 4; ++i) dos_set_vector(startup_vector_numbers[i], startup_vectors[i]);
}
