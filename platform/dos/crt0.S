/*
 * Start-up of a .COM or of our .EXE. DOS enters at CS:0100 with CS = the
 * PSP in both: a .COM has DS = ES = SS = CS; our .EXE's header sets SS:SP
 * to its data segment and the top of its stack, and DS = ES = the PSP.
 * The whole largest memory block is ours; the high halves of ESP and EBP
 * are undefined (EXEC sets only SP and BP; g++ code addresses locals
 * through all 32 bits of ESP).
 *
 * Nothing is written, not even a push, before the block has been
 * measured: a DOS gives a .COM any block that holds its file, and may
 * start it with SP = FFFEh beyond a block under 64 KB; an .EXE's stack
 * lies where its header says, inside the block only when DOS honoured the
 * header's minimum allocation.
 */
#define QUOTED(name) #name
#define TEXT(name) QUOTED(name)

#ifdef PROGRAM_EXE
/*
 * The program's name and version, for TYPE KELVOR.EXE: in the MZ header
 * after its fixed fields (exe.ld). TYPE shows the header's bytes first;
 * the CR goes back over them, the name and blanks cover them, and the 1Ah
 * ends the text for TYPE, as DOS text files end.
 */
    .section .exe_ident, "a"
    .globl program_ident
program_ident:
    .ascii  "\r"
ident_line:
    .ascii  TEXT(PROGRAM_NAME), " v", TEXT(PROGRAM_VERSION)
    .fill   40 - (. - ident_line), 1, 0x20
    .ascii  "\r\n\x1a"
    .globl program_ident_end
program_ident_end:
#endif

    .section .text.crt0, "ax"

    .globl _start
    .type _start, @function
_start:
    .code16
#ifdef PROGRAM_EXE
/*
 * The checks run once, before anything else: they lie above what a
 * program that swaps itself out keeps in memory while a child runs (the
 * swap stub follows this jump), and the entry only jumps to them.
 */
    jmp     memory_check
#else
/*
 * A .COM begins with a jump over the program's name and version, so
 * that TYPE KELVOR.COM shows them. TYPE prints the jump's two bytes, the
 * CR takes the cursor back over them, and the 1Ah ends the text for TYPE,
 * as DOS text files end.
 */
    jmp     memory_check
    .globl program_ident
program_ident:
    .ascii  "\r", TEXT(PROGRAM_NAME), " v", TEXT(PROGRAM_VERSION), "\r\n\x1a"
    .globl program_ident_end
program_ident_end:
#endif

#ifdef PROGRAM_EXE
    .section .text.crt0_start_up, "ax"
#endif
    .globl memory_check
memory_check:
/*
 * The memory DOS gave us: the block's paragraphs, in its memory control
 * block (the paragraph before the PSP), and those up to the top of memory
 * that DOS wrote at PSP:0002; the fewer of the two count. Unless they
 * reach the end of the stack (__program_paragraphs, from the PSP), the
 * program prints its one line and ends, on a stack in the PSP's upper
 * half, which is ours whatever the block. 8086 instructions only, like the
 * processor check after it. DS = ES = the PSP.
 */
    movw    0x0002, %ax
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
1:  cmpw    $__program_paragraphs, %ax
    jae     memory_fits
    movw    %dx, %ss            /* no interrupt before the next instruction */
    movw    $0x100, %sp
    movw    $no_memory_text, %dx
    movb    $0x09, %ah
    int     $0x21
    movw    $0x4cff, %ax
    int     $0x21
memory_fits:
#ifndef PROGRAM_EXE
    /* A .COM's SP may be FFFEh in a block under 64 KB: the block's last
     * word instead. */
    cmpw    $0x1000, %ax
    jae     cpu_check
    movb    $4, %cl
    shlw    %cl, %ax
    decw    %ax
    decw    %ax
    movw    %ax, %sp
#endif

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
    /* DS is the PSP, as DOS started us: the code segment, where the text
     * is (cpu_refusal.S). */
    movw    $cpu_refusal_text, %dx
    movb    $0x09, %ah
    int     $0x21
    movw    $0x4c01, %ax
    int     $0x21
    .globl cpu_check_end
cpu_check_end:
#ifdef PROGRAM_EXE
    /* The rest runs once, as the checks do: it follows them, above what
     * a program that swaps itself out keeps in memory. */
#else
    /* The rest runs once: it lies above what a program that swaps
     * itself out keeps in memory (com.ld places the swap stub here). */
    jmp     start_up

    .section .text.crt0_start_up, "ax"
#endif
start_up:
    .code16gcc
    cld
    /* The data segment is __data_paragraph paragraphs from the code
     * segment (none in a .COM). The interrupt entries find it in the code
     * segment. ES is still the PSP, which is our block. */
    movw    %cs, %ax
    addw    $__data_paragraph, %ax
    movw    %ax, %cs:program_data_segment
    movw    %ax, %ds
    movw    %es, %dx
    movw    %ax, %es
    /* Our own stack, in the data segment: the same top as the header's
     * SS:SP. __stack_end may be 0x10000: SP then starts at 0 and the first
     * push wraps it to the top of the segment. No interrupt comes between
     * the move to SS and the next instruction. */
    movw    %ax, %ss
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

    /* Keep only the PSP, the code and the data segment up to the end of
     * the stack, so that child programs get the rest of memory. */
    movw    %dx, %es
    movl    $__program_paragraphs, %ebx
    movb    $0x4a, %ah
    int     $0x21
    pushw   %ds
    popw    %es
    jc      no_memory

    calll   dos_start       /* never returns: it ends through DOS 4Ch */

no_memory:
    movw    %cs, %ax            /* the text lies in the code segment */
    movw    %ax, %ds
    movw    $no_memory_text, %dx
    movb    $0x09, %ah
    int     $0x21
    movw    $0x4cff, %ax
    int     $0x21

    .globl stack_paint
    .set    stack_paint, 0x5A

/* Our data segment, where code that finds only CS to be ours (the
 * interrupt entries) reads it. Written once by the start-up code, and by
 * the swap stub when the program moves to another block. */
    .section .text.crt0_start_up, "ax"
    .balign 2
    .globl program_data_segment
program_data_segment:
    .word   0

/* In the code segment, where the memory check finds it before any data
 * segment is set up. */
    .section .text.no_memory_text, "a"
    .globl no_memory_text
no_memory_text:
    .ascii  "Not enough memory\r\n$"
