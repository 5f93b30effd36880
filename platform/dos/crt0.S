/*
 * Start-up of a .COM. DOS enters at CS:0100 with CS = DS = ES = SS = the
 * PSP, SP = FFFEh (also in a block of less than 64 KB: DOSBox always, and
 * a DOS may), the whole largest memory block given to us, and the high
 * halves of ESP and EBP undefined (EXEC sets only SP and BP; g++ code
 * addresses locals through all 32 bits of ESP). DOS loads the file into a
 * block it fits, not one that holds the zeroed data, the heap and the
 * stack as well: nothing is written, not even a push, before the block
 * has been measured.
 */
#define QUOTED(name) #name
#define TEXT(name) QUOTED(name)

    .section .text.crt0, "ax"

    .globl _start
    .type _start, @function
_start:
/*
 * The file begins with a jump over the program's name and version, so
 * that TYPE KELVOR.COM shows them. TYPE prints the jump's two bytes, the
 * CR takes the cursor back over them, and the 1Ah ends the text for TYPE,
 * as DOS text files end.
 */
    .code16
    jmp     memory_check
    .globl program_ident
program_ident:
    .ascii  "\r", TEXT(PROGRAM_NAME), " v", TEXT(PROGRAM_VERSION), "\r\n\x1a"
    .globl program_ident_end
program_ident_end:

    .globl memory_check
memory_check:
/*
 * The memory DOS gave us: the block's paragraphs, in its memory control
 * block (the paragraph before the PSP), and those up to the top of memory
 * that DOS wrote at PSP:0002; the fewer of the two count. SP goes to the
 * block's last word when the block is under 64 KB, and the program ends
 * with its one line unless the block holds everything up to the end of
 * the stack (__memory_paragraphs). 8086 instructions only, like the
 * processor check after it, and no push before SP is in the block.
 */
    movw    0x0002, %ax         /* DS = the PSP */
    movw    %ds, %dx
    subw    %dx, %ax
    decw    %dx
    movw    %dx, %es
    movw    %es:0x0003, %cx
    movw    %ds, %dx
    movw    %dx, %es
    cmpw    %ax, %cx
    jae     1f
    movw    %cx, %ax            /* AX: the paragraphs we may use */
1:  cmpw    $0x1000, %ax
    jae     2f
    movw    %ax, %bx
    movb    $4, %cl
    shlw    %cl, %bx
    decw    %bx
    decw    %bx
    movw    %bx, %sp
2:  cmpw    $__memory_paragraphs, %ax
    jae     cpu_check
no_memory:
    movw    $no_memory_text, %dx
    movb    $0x09, %ah
    int     $0x21
    movw    $0x4cff, %ax
    int     $0x21

    .globl cpu_check
cpu_check:
/*
 * Everything after the processor check is 386 code (g++ -m16 uses 32-bit
 * registers throughout), which an 8088, 8086 or 286 would run into the
 * ground. So the check itself uses 8086 instructions only: no operand-
 * or address-size prefix, no 0Fh opcodes, no immediate pushes.
 *
 * FLAGS bits 12-15 tell the processors apart: an 8086/8088 (and 80186)
 * always reads them as 1; a 286 in real mode always reads them as 0; a
 * 386 or later keeps what POPF put into bits 12-14 (IOPL and NT).
 */
    pushf
    popw    %ax
    movw    %ax, %cx            /* the flags as DOS gave them */
    andw    $0x0FFF, %ax
    pushw   %ax
    popf
    pushf
    popw    %ax
    andw    $0xF000, %ax
    cmpw    $0xF000, %ax
    je      before_386
    movw    %cx, %ax
    orw     $0x7000, %ax
    pushw   %ax
    popf
    pushf
    popw    %ax
    pushw   %cx
    popf
    testw   $0x7000, %ax
    jnz     cpu_check_end
before_386:
    movw    $cpu_refusal_text, %dx
    movb    $0x09, %ah
    int     $0x21
    movw    $0x4c01, %ax
    int     $0x21
    .globl cpu_check_end
cpu_check_end:
    /* The rest runs once: it lies above what a program that swaps
     * itself out keeps in memory (com.ld places the swap stub here). */
    jmp     start_up

    .section .text.crt0_start_up, "ax"
start_up:
    .code16gcc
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

    /* Paint the stack, so that how deep it has been used can be read off
     * afterwards: the lowest byte that no longer holds the paint
     * (tools/figures/stackuse). Nothing has been pushed yet. */
    movw    $__stack_start, %di
    movw    $__stack_bytes, %cx
    movb    $stack_paint, %al
    rep stosb

    /* Keep only our segment (up to the end of the stack) so that child
     * programs get the rest of memory. ES = the PSP = our block, which
     * memory_check found large enough; a memory chain DOS finds damaged
     * still fails it. */
    movl    $__memory_paragraphs, %ebx
    movb    $0x4a, %ah
    int     $0x21
    jc      no_memory

    calll   dos_start       /* never returns: it ends through DOS 4Ch */

    .globl stack_paint
    .set    stack_paint, 0x5A

    .section .rodata
    .globl no_memory_text
no_memory_text:
    .ascii  "Not enough memory\r\n$"
