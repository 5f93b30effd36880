/*
 * intcall(vector, in, out) and intcall_far(handler, in, out): load every
 * register from a biosregs block, run the interrupt, store every register
 * and the flags back. Called from g++ -m16 code: 32-bit cdecl arguments,
 * 32-bit return address. SS = DS = ES = CS on entry.
 */
    .code16gcc
    .text

    .globl intcall
    .type intcall, @function
intcall:
    movb    4(%esp), %al
    /* Patch the INT instruction's vector; the jump flushes the prefetch queue. */
    movb    %al, %cs:int_vector
    jmp     1f
1:  movb    $0, %cs:use_far
    jmp     call_common

    .globl intcall_far
    .type intcall_far, @function
intcall_far:
    movl    4(%esp), %eax
    movl    (%eax), %eax
    movl    %eax, %cs:far_target
    movb    $1, %cs:use_far

call_common:
    /* Stack now: 0 return address, 4 vector/handler, 8 in, 12 out. */
    pushfl
    pushw   %fs
    pushw   %gs
    pushal
    /* 40 bytes saved: in at 48, out at 52. Build the block to load below them. */
    subw    $44, %sp
    movw    92(%esp), %si
    movw    %sp, %di
    movw    $11, %cx
    cld
    rep movsl
    /* in is now at 92, out at 96. */
    popal
    popw    %gs
    popw    %fs
    popw    %es
    popw    %ds
    popfl
    cmpb    $0, %cs:use_far
    jne     2f
    .byte   0xcd            /* INT imm8 */
int_vector:
    .byte   0
    jmp     3f
2:  pushfw                  /* what INT pushes: flags, then a far return address */
    lcallw  *%cs:far_target
3:
    pushfl
    pushw   %ds
    pushw   %es
    pushw   %fs
    pushw   %gs
    pushal
    cld
    movzwl  %sp, %esp
    movw    %cs, %ax
    movw    %ax, %ds
    movw    %ax, %es
    movw    96(%esp), %di
    andw    %di, %di
    jz      4f
    movw    %sp, %si
    movw    $11, %cx
    rep movsl
4:  addw    $44, %sp
    popal
    popw    %gs
    popw    %fs
    popfl
    retl

    .data
far_target:
    .long   0
use_far:
    .byte   0
