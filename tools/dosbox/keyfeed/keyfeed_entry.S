/*
 * The key feeder's interrupt 16h entry. Functions 00h/10h (read) and
 * 01h/11h (check) go to keyfeed_int16 in C++; every other function, and
 * any call that arrives while we are already inside (the DOS calls of a
 * capture, a timer tick while we wait), goes straight on to the handler
 * we replaced.
 *
 * On the interrupted stack after the pushes (all offsets from SP):
 *   0  EDI ESI EBP ESP EBX EDX ECX EAX   (pushal)
 *  32  GS  34 FS  36 ES  38 DS           (16-bit pushes)
 *  40  EFLAGS                             (pushfl)
 *  44  IP  46 CS  48 FLAGS                (the INT's return frame)
 * That is a biosregs block; it is copied to keyfeed_frame, C++ works on
 * the copy on our own stack (SS = DS = our segment), and the copy goes
 * back before the registers are popped. We return with RETF 2 so that
 * the flags C++ chose (ZF for a check) reach the caller.
 */
    .code16gcc
    .text

    .globl keyfeed_int16_entry
    .type keyfeed_int16_entry, @function
keyfeed_int16_entry:
    cmpb    $0, %cs:keyfeed_busy
    jne     pass_on
    cmpb    $0x00, %ah
    je      1f
    cmpb    $0x01, %ah
    je      1f
    cmpb    $0x10, %ah
    je      1f
    cmpb    $0x11, %ah
    je      1f
pass_on:
    ljmp    *%cs:keyfeed_old_int16

1:  movb    $1, %cs:keyfeed_busy
    pushfl
    pushw   %ds
    pushw   %es
    pushw   %fs
    pushw   %gs
    pushal
    cld
    movw    %ss, %ax
    movw    %ax, %ds
    movw    %sp, %si
    movw    %cs, %ax
    movw    %ax, %es
    movw    $keyfeed_frame, %di
    movw    $11, %cx
    rep movsl
    movw    %ax, %ds
    movw    %ss, keyfeed_saved_ss
    movw    %sp, keyfeed_saved_sp
    movw    %ax, %ss
    movl    $keyfeed_stack_top, %esp
    pushl   $keyfeed_frame
    movl    $keyfeed_frame, %eax    /* the argument in EAX (-mregparm=3) */
    calll   keyfeed_int16
    cli
    movw    keyfeed_saved_ss, %ss
    movw    keyfeed_saved_sp, %sp
    movzwl  %sp, %esp
    movw    %ss, %ax
    movw    %ax, %es
    movw    %sp, %di
    movw    $keyfeed_frame, %si
    movw    $11, %cx
    cld
    rep movsl
    popal
    popw    %gs
    popw    %fs
    popw    %es
    popw    %ds
    movb    $0, %cs:keyfeed_busy
    popfl
    lretw   $2

    .data
    .globl keyfeed_old_int16, keyfeed_saved_ss, keyfeed_saved_sp
keyfeed_old_int16:
    .long   0
keyfeed_saved_ss:
    .word   0
keyfeed_saved_sp:
    .word   0
keyfeed_busy:
    .byte   0

    .bss
    .balign 4
keyfeed_frame:
    .space  44
keyfeed_stack:
    .space  1536
keyfeed_stack_top:
