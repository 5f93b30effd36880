/*
 * intcall(vector, in, out) and intcall_far(handler, in, out): load every
 * register from a biosregs block, run the interrupt handler, store every
 * register and the flags back. Called from g++ -m16 code: 32-bit cdecl
 * arguments, 32-bit return address; SS = DS = ES = our data segment on
 * entry (the code segment is another in an .EXE).
 *
 * The handler is entered as INT enters it: flags pushed, IF cleared, a
 * far call. intcall takes its address from the vector table at 0000:0000,
 * so nothing here is patched or kept in memory and an interrupt handler
 * of ours may call it while another call is under way.
 *
 * Stack while the handler runs (offsets from SP after the call returns):
 *   0   the handler's far address
 *   4   EDI ESI EBP ESP EBX EDX ECX EAX   (our pushal)
 *  36   GS  38 FS                           (ours)
 *  40   EFLAGS                              (ours)
 *  44   return address, 48 vector/handler, 52 in, 56 out
 */
    .code16gcc
    .text

    .globl intcall
    .type intcall, @function
intcall:
    pushfl
    pushw   %fs
    pushw   %gs
    pushal
    movzbl  44(%esp), %ebx
    shlw    $2, %bx
    xorw    %ax, %ax
    movw    %ax, %fs
    pushl   %fs:(%bx)
    jmp     call_common

    .globl intcall_far
    .type intcall_far, @function
intcall_far:
    pushfl
    pushw   %fs
    pushw   %gs
    pushal
    movl    44(%esp), %ebx
    pushl   (%bx)

call_common:
    /* The block to load goes below; in is then at 96. */
    subw    $44, %sp
    movw    96(%esp), %si
    movw    %sp, %di
    movw    $11, %cx
    cld
    rep movsl
    popal
    popw    %gs
    popw    %fs
    popw    %es
    popw    %ds
    popfl
    pushfw
    cli
    lcallw  *%ss:2(%esp)
    /* The handler has popped its frame (IRET, or RETF 2 keeping its own
     * flags): the far address is on top again. */
    pushfl
    pushw   %ds
    pushw   %es
    pushw   %fs
    pushw   %gs
    pushal
    cld
    movzwl  %sp, %esp
    /* Our code always runs on a stack in our data segment. */
    movw    %ss, %ax
    movw    %ax, %ds
    movw    %ax, %es
    movw    100(%esp), %di
    andw    %di, %di
    jz      1f
    movw    %sp, %si
    movw    $11, %cx
    rep movsl
1:  addw    $48, %sp
    popal
    popw    %gs
    popw    %fs
    popfl
    retl
