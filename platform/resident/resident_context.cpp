// The DOS context switch around a pop-up. The extended error information
// is read before any other DOS call can overwrite it and written back after
// the last one.
#include "platform/resident/resident_context.h"

void resident_context_enter(resident_context* saved, uint16_t our_psp) {
    dos_get_extended_error(&saved->error);
    saved->psp = dos_get_psp();
    dos_set_psp(our_psp);
    saved->dta = dos_get_dta();
    far_ptr our_dta = {0x80, our_psp};
    dos_set_dta(our_dta);
    saved->break_check = dos_get_break_check();
    dos_set_break_check(0);
    saved->verify = dos_get_verify();
    saved->break_vector = dos_get_vector(0x1B);
    saved->ctrl_c_vector = dos_get_vector(0x23);
    saved->critical_vector = dos_get_vector(0x24);
    dos_set_vector(0x1B, resident_ignore_break_handler());
    dos_set_vector(0x23, resident_ignore_break_handler());
    dos_set_vector(0x24, resident_fail_critical_handler());
}

void resident_context_leave(const resident_context* saved) {
    dos_set_vector(0x1B, saved->break_vector);
    dos_set_vector(0x23, saved->ctrl_c_vector);
    dos_set_vector(0x24, saved->critical_vector);
    dos_set_verify(saved->verify);
    dos_set_break_check(saved->break_check);
    dos_set_dta(saved->dta);
    dos_set_psp(saved->psp);
    dos_set_extended_error(&saved->error);
}
