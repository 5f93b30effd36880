/*
 * Start-up of a .COM. DOS enters at CS:0100 with CS = DS = ES = SS = the
 * PSP, SP near the top of the segment, the whole largest memory block
 * given to us, and the high halves of ESP and EBP undefined (EXEC sets
 * only SP and BP; g++ code addresses locals through all 32 bits of ESP).
 */
    .code16gcc
    .section .text.crt0, "ax"

    .globl _start
    .type _start, @function
_start:
    cld
    /* Our own stack. __stack_end may be 0x10000: SP then starts at 0 and
     * the first push wraps it to the top of the segment. */
    movl    $__stack_end, %esp
    movzwl  %sp, %esp
    xorl    %ebp, %ebp

    /* Zero the BSS. */
    movw    $__bss_start, %di
    movw    $__bss_end, %cx
    subw    %di, %cx
    xorb    %al, %al
    rep stosb

    /* Keep only our segment (up to the end of the stack) so that child
     * programs get the rest of memory. ES = the PSP = our block. */
    movl    $__stack_end + 15, %ebx
    shrl    $4, %ebx
    movb    $0x4a, %ah
    int     $0x21
    jc      no_memory

    calll   dos_start       /* never returns: it ends through DOS 4Ch */

no_memory:
    movw    $no_memory_text, %dx
    movb    $0x09, %ah
    int     $0x21
    movw    $0x4cff, %ax
    int     $0x21

    .section .rodata
no_memory_text:
    .ascii  "Not enough memory\r\n$"
