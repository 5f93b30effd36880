/*
 * Interrupt entries of the residency code: the keyboard (09h), the timer
 * (08h), DOS's idle call (28h), the video BIOS (10h), the disk BIOS (13h)
 * and, during a pop-up
 * only, Ctrl-Break (1Bh), Ctrl-C (23h) and critical errors (24h).
 *
 * The decisions are made in C++ (resident_dos.cpp). g++ code needs
 * SS = DS = ES = our data segment, the direction flag clear and the high
 * half of ESP clear, so every call into it first moves to one of our own
 * stacks (an interrupt finds only CS to be ours: the data segment is the
 * word program_data_segment in the code segment, crt0.S):
 *   - the check stack, for the short checks; they run with interrupts
 *     disabled from start to end, so one stack serves every entry;
 *   - the pop-up stack (its top set by tsr_set_stacks), for the pop-up and
 *     the removal, which run with interrupts enabled; the library's busy
 *     state keeps a second one from starting inside the first.
 *
 * Plain 16-bit code: IRET, PUSH and POP are the 16-bit forms unless
 * suffixed.
 */
#include "platform/pic_registers.h"

    .code16
    .text

/* Every register of the interrupted program, on its own stack:
 *   ... FLAGS CS IP | EAX ECX EDX EBX ESP EBP ESI EDI | DS ES FS GS   <- SP */
.macro SAVE_ALL
    pushal
    pushw   %ds
    pushw   %es
    pushw   %fs
    pushw   %gs
.endm

.macro RESTORE_ALL
    popw    %gs
    popw    %fs
    popw    %es
    popw    %ds
    popal
.endm

/* Moves to our stack whose top offset is in the word at \top, leaving the
 * interrupted SS and ESP on it:  ... SS(2) ESP(4)  <- SP.
 * Clobbers EAX, EBX, EDX. Interrupts must be off. */
.macro TO_OUR_STACK top
    movw    %ss, %dx
    movl    %esp, %ebx
    movw    %cs:program_data_segment, %ax
    movw    %ax, %ds
    movw    %ax, %es
    movw    %ax, %ss
    movzwl  \top, %esp
    pushw   %dx
    pushl   %ebx
    cld
.endm

/* Back to the interrupted stack. Clobbers EBX, EDX; keeps EAX. */
.macro TO_THEIR_STACK
    popl    %ebx
    popw    %dx
    movw    %dx, %ss
    movl    %ebx, %esp
.endm

/* Runs resident_run(action) on the pop-up stack with interrupts enabled.
 * Entered with the action in EAX and interrupts off; leaves them off. */
.macro RUN_ON_POPUP_STACK
    movl    %eax, %ecx
    TO_OUR_STACK resident_popup_top
    sti
    pushl   %ecx
    movl    %ecx, %eax      /* the argument in EAX (-mregparm=3) */
    calll   resident_run
    addw    $4, %sp
    cli
    TO_THEIR_STACK
.endm

/* Keyboard hardware interrupt. The scan code is read from the keyboard
 * port before the BIOS reads it (a second read gives the same byte). A
 * hot key is swallowed here: the 8259 gets its end of interrupt from us
 * and the BIOS never sees the key. */
    .globl resident_int09_entry
resident_int09_entry:
    SAVE_ALL
    inb     $0x60, %al
    movzbl  %al, %ecx
    TO_OUR_STACK check_stack_top_word
    pushl   %ecx
    movl    %ecx, %eax      /* the argument in EAX (-mregparm=3) */
    calll   resident_keyboard
    addw    $4, %sp
    TO_THEIR_STACK
    testl   %eax, %eax
    jnz     1f
    RESTORE_ALL
    ljmpw   *%cs:code_old_09
1:  movb    $PIC_EOI, %al
    outb    %al, $PIC_COMMAND_PORT
    RESTORE_ALL
    iretw

/* Timer tick. The BIOS handler runs first, so its end of interrupt has
 * been sent by the time we look at the 8259's in-service register. */
    .globl resident_int08_entry
resident_int08_entry:
    pushfw
    lcallw  *%cs:code_old_08
    cli
    SAVE_ALL
    TO_OUR_STACK check_stack_top_word
    calll   resident_timer
    TO_THEIR_STACK
    testl   %eax, %eax
    jz      1f
    RUN_ON_POPUP_STACK
1:  RESTORE_ALL
    iretw

/* DOS idle call, issued while DOS waits for a key in functions 01h-0Ch. */
    .globl resident_int28_entry
resident_int28_entry:
    cli
    SAVE_ALL
    TO_OUR_STACK check_stack_top_word
    calll   resident_idle
    TO_THEIR_STACK
    testl   %eax, %eax
    jz      1f
    RUN_ON_POPUP_STACK
1:  RESTORE_ALL
    ljmpw   *%cs:code_old_28

/* A BIOS service that must not be re-entered from a pop-up: counts the
 * calls in progress in \count (in the code segment) and hands back the
 * BIOS's flags (carry is the disk BIOS's error flag) instead of the
 * caller's. */
.macro COUNTED_BIOS_ENTRY name, count, old
    .globl \name
\name:
    incb    %cs:\count
    pushfw
    lcallw  *%cs:\old
    pushfw
    decb    %cs:\count
    popfw
    lretw   $2
.endm

/* Disk BIOS and video BIOS. */
    COUNTED_BIOS_ENTRY resident_int13_entry, resident_in_disk, code_old_13
    COUNTED_BIOS_ENTRY resident_int10_entry, resident_in_video, code_old_10

/* Ctrl-Break and Ctrl-C during a pop-up: nothing happens. */
    .globl resident_ignore_entry
resident_ignore_entry:
    iretw

/* Critical error during a pop-up: AL = 3, the DOS call fails at once. */
    .globl resident_fail_entry
resident_fail_entry:
    movb    $3, %al
    iretw

/* Copies the previous holders' addresses from the data segment, where the
 * C++ code keeps them, to the code segment, where the entries reach them
 * before they load our data segment or after they gave the interrupted
 * one back, and clears the BIOS counts. Called from g++ code once the
 * addresses are known and before any vector is ours; keeps all but EAX. */
    .globl resident_keep_vectors
resident_keep_vectors:
    movl    resident_old_08, %eax
    movl    %eax, %cs:code_old_08
    movl    resident_old_09, %eax
    movl    %eax, %cs:code_old_09
    movl    resident_old_10, %eax
    movl    %eax, %cs:code_old_10
    movl    resident_old_13, %eax
    movl    %eax, %cs:code_old_13
    movl    resident_old_28, %eax
    movl    %eax, %cs:code_old_28
    movw    $0, %cs:resident_in_disk    /* and resident_in_video */
    retl

    .balign 4
code_old_08:
    .long   0
code_old_09:
    .long   0
code_old_10:
    .long   0
code_old_13:
    .long   0
code_old_28:
    .long   0
    .globl resident_in_disk
resident_in_disk:
    .byte   0
resident_in_video:              /* just after resident_in_disk: read together */
    .byte   0

    .data
    .balign 2
check_stack_top_word:
    .word   check_stack_top

    .bss
    .balign 16
check_stack:
    .space  1024
check_stack_top:
