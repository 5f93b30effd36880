/*
 * The swap stub: stores KELVOR's image (everything above this stub, up
 * to the top of the stack) in XMS, EMS or a file, shrinks our block to
 * the PSP and this stub with 4Ah, runs the child with 4B00h, grows the
 * block back and loads the image again. swap.cpp fills the data block
 * (swap_stub.h) and calls swap_stub_run; com.ld places this section
 * right after the start-up code, below the image.
 *
 * From the store to the end of the load, Ctrl-C and Ctrl-Break do
 * nothing and a critical error fails the DOS call that met it while we
 * are the current process (our own int 23h and 24h, kept through the
 * shrink, the EXEC, 4Dh and the grow): DOS can never end us with the image
 * out or half loaded. A child's go on to the handlers we were started
 * with. The image that comes back must have the sum it left with and hold
 * the run's cookie, and a swap file must end where the image ends;
 * anything else takes the way of an image that cannot come back.
 *
 * When a program the child left resident keeps our block from growing
 * back, the program moves to another free block large enough
 * (move_block). If the image cannot come back at all (no such block; the
 * XMS or EMS block or the file is gone or unreadable), the stub releases
 * what holds the image, prints one line and ends the program with status
 * 0; nothing runs in memory we do not own.
 *
 * Plain 16-bit code (IRET, PUSH and POP are the 16-bit forms unless
 * suffixed). The stub works in the code segment, which begins with the
 * PSP: CS = DS = ES = SS once it has left its caller's stack, which is in
 * the data segment (SWAP_DATA_PARAGRAPH paragraphs above the PSP; the same
 * segment in a .COM). The image runs from the code segment at
 * SWAP_IMAGE_OFFSET to the top of the stack in the data segment.
 */
#include "platform/dos/psp.h"
#include "platform/dos/swap_stub.h"

    .code16
    .section .text.swap_stub, "ax"

    .globl swap_stub
swap_stub:
    .space  SWAP_DATA_BYTES

#define D(field) (swap_stub + field)

/* swap_stub_run, called from g++ code (calll, 32-bit return address);
 * returns the child's exit code, SWAP_EXEC_FAILED or SWAP_NOT_OUT in EAX.
 * Our caller's stack is part of the image, so the stub works on its own.
 * Stack at the switch (from the saved SP, in the data segment):
 *   0 EDI ESI EBP ESP EBX EDX ECX EAX(28) | 32 return
 * SS, DS and ES come back as the data segment, which may be another
 * segment than at the call (move_block); g++ code uses FS and GS only
 * through the helpers that load them. */
/* What runs before the image leaves needs no place below it: it lies in
 * the image (a section of its own among the code), and jumps to
 * run_child in the stub once the image is stored. */
    .section .text.swap_out, "ax"
    .globl swap_stub_run
    .type swap_stub_run, @function
swap_stub_run:
    pushal
    movw    %cs, %ax
    movw    %ax, %ds
    movw    %ax, %es
    movw    %sp, D(SWAP_SAVED_SP)
    cli
    movw    %ax, %ss
    movw    $stub_stack_top, %sp
    sti
    /* The handlers we were started with, put back when the stub ends. */
    movw    $0x3523, %ax
    int     $0x21
    movw    %bx, D(SWAP_OLD_23)
    movw    %es, D(SWAP_OLD_23 + 2)
    movb    $0x24, %al
    int     $0x21
    movw    %bx, D(SWAP_OLD_24)
    movw    %es, D(SWAP_OLD_24 + 2)
    pushw   %ds
    popw    %es
    call    point_breaks
    call    image_sum
    movw    %ax, D(SWAP_CHECKSUM)
    movb    $1, %dl
    call    refresh_fat         /* the swap file's drive */
    call    copy_out
    movb    $0, %dl
    call    refresh_fat         /* the current drive */
    jnc     run_child
    call    unhook_breaks
    movw    $SWAP_NOT_OUT, %ax
    /* Back to the caller, from the image: it never left, or it has come
     * back whole. AX: the status. */
back:
    /* Our data segment, wherever the block is now; the interrupt entries
     * read it from the code segment. */
    movw    %cs, %bx
    addw    D(SWAP_DATA_PARAGRAPH), %bx
    movw    %bx, program_data_segment
    cli
    movw    %bx, %ss
    movw    D(SWAP_SAVED_SP), %sp
    sti
    movzwl  %sp, %esp
    movw    %sp, %bp
    movswl  %ax, %eax
    movl    %eax, 28(%bp)
    movw    %bx, %ds
    movw    %bx, %es
    popal
    retl

/* CF set when the image could not be stored. */
copy_out:
    movw    $D(SWAP_MOVE_OUT), %si
    movb    D(SWAP_TARGET), %al
    cmpb    $SWAP_TO_FILE, %al
    jne     move
    movw    D(SWAP_HANDLE), %bx
    movb    $0x40, %ah
    call    file_image
    movw    $0, %si
    adcw    $0, %si             /* SI = 1: a write failed or came short */
    movb    $0x3e, %ah          /* a full disk may show only at the close */
    int     $0x21
    adcw    $0, %si
    negw    %si                 /* CF = SI != 0 */
    ret

/* Before the shrink and the EXEC, with the image stored: a free block
 * lower down that holds the PSP and this stub (first fit, 48h) takes them
 * (move_into frees the whole old block), so that the child's memory
 * begins as low as it can. After T the stub's old place lies below
 * ORBLAX, which KELVOR came back above: without this the hole (the stub's
 * block and the command interpreter's that loaded ORBLAX) would stay free
 * below, and each child would get that much less. It runs from the image,
 * which is still in place; move_into returns to the caller in the stub. */
move_down:
    movw    D(SWAP_KEEP_PARAGRAPHS), %bx
    movb    $0x48, %ah
    int     $0x21
    jc      9f
    movw    %cs, %dx
    cmpw    %dx, %ax
    jae     8f
    cmpb    $SWAP_TO_FILE, D(SWAP_TARGET)
    jne     move_into
    movw    %ax, %bx
    pushw   %ax
    call    rename_file
    popw    %ax
    jmp     move_into
8:  movw    %ax, %es            /* not lower: given back */
    movb    $0x49, %ah
    int     $0x21
    pushw   %ds
    popw    %es
9:  ret

/* The swap file's name carries its owner's PSP segment: before the move
 * down ahead of the EXEC it is renamed to the new one (56h), so that a
 * KELVOR started from the child knows it for a running owner's. (After a
 * move once the child has ended, the file is read and deleted at once: it
 * keeps its name.) BX: the new segment. Left as it is when the rename
 * fails. The new name is made on the stack (BP). Runs from the image. */
rename_file:
    pushw   %bp
    subw    $SWAP_NAME_BYTES, %sp
    movw    %sp, %bp
    movw    $D(SWAP_FILE_NAME), %si
    movw    %bp, %di
    movw    $SWAP_NAME_BYTES, %cx
    rep movsb
    movw    D(SWAP_NAME_SEGMENT), %di
    addw    %bp, %di
    movw    %bx, %ax
    movw    $4, %cx
1:  rolw    $4, %ax
    movb    %al, %dl
    andb    $15, %dl
    addb    $'0', %dl
    cmpb    $'9', %dl
    jbe     2f
    addb    $'A' - '9' - 1, %dl
2:  movb    %dl, (%di)
    incw    %di
    loop    1b
    pushw   %bx
    movw    $D(SWAP_FILE_NAME), %dx
    movw    %bp, %di
    movb    $0x56, %ah
    int     $0x21
    popw    %bx
    jc      3f
    movw    %bp, %si
    movw    $D(SWAP_FILE_NAME), %di
    movw    $SWAP_NAME_BYTES, %cx
    rep movsb
3:  addw    $SWAP_NAME_BYTES, %sp
    popw    %bp
    ret

    .section .text.swap_stub, "ax"
    /* Our handlers stay in force from here to the end of the copy back:
     * DOS saves them in the child's PSP at the EXEC and sets them from
     * there when the child ends. While the child is the current process
     * they pass Ctrl-C and critical errors on to the handlers we found. */
run_child:
    call    move_down
    movw    D(SWAP_KEEP_PARAGRAPHS), %bx
    movb    $0x4a, %ah
    int     $0x21
    call    point_breaks        /* where the stub is now */
    movw    $D(SWAP_PROGRAM), %dx
    movw    $D(SWAP_EXEC_BLOCK), %bx
    movw    $0x4b00, %ax
    int     $0x21
    /* DOS 2 keeps no register across EXEC but CS:IP. */
    movw    %cs, %bx
    cli
    movw    %bx, %ss
    movw    $stub_stack_top, %sp
    sti
    movw    %bx, %ds
    movw    %bx, %es
    cld
    movw    $SWAP_EXEC_FAILED, D(SWAP_STATUS)
    jc      2f
    movb    $0x4d, %ah
    int     $0x21
    xorb    %ah, %ah
    movw    %ax, D(SWAP_STATUS)
2:  movw    D(SWAP_FULL_PARAGRAPHS), %bx
    movb    $0x4a, %ah
    int     $0x21
    jnc     3f
    call    move_block
    movw    $place_lost_text, %dx
    jc      lost
    call    point_breaks        /* the handlers moved with the stub */
3:  movb    $1, %dl
    call    refresh_fat
    call    copy_in
    movb    $0, %dl
    call    refresh_fat
    movw    $image_lost_text, %dx
    jc      lost
    /* The image is the one that left: its sum, and this run's cookie
     * where the image keeps it (a block or file of another run, or one a
     * child wrote into, is not). */
    call    image_sum
    movw    $image_lost_text, %dx
    cmpw    D(SWAP_CHECKSUM), %ax
    jne     lost
    movw    %cs, %ax
    addw    D(SWAP_DATA_PARAGRAPH), %ax
    movw    %ax, %es
    movw    D(SWAP_COOKIE_AT), %bx
    movw    %es:(%bx), %ax
    pushw   %ds
    popw    %es
    cmpw    D(SWAP_COOKIE), %ax
    jne     lost
    call    unhook_breaks
    movw    D(SWAP_STATUS), %ax
    jmp     back            /* in the image, which is whole again */

/* The image cannot come back: DX is the line to print. */
lost:
    pushw   %dx
    call    release
    call    unhook_breaks
    movb    $0x09, %ah
    movw    $lost_text, %dx
    int     $0x21
    popw    %dx
    movb    $0x09, %ah
    int     $0x21
    /* As KELVOR leaves it when it ends by ESC. */
    movw    $0x3301, %ax
    movb    $1, %dl
    int     $0x21
    movw    $0x4c00, %ax
    int     $0x21

/* Our block cannot grow back: a program the child left resident sits
 * above it. The program keeps no segment of its own anywhere but the
 * data segment's word that back: rewrites (near pointers only, segments
 * read from CS and DS when needed, no vector of ours is hooked), so it
 * can go on in any free block large enough: the PSP and this stub are
 * copied there (the image is loaded there next), the new block becomes
 * the current process and owns the environment, and the old one is
 * freed. CF set when no block is large enough. */
move_block:
    movw    D(SWAP_FULL_PARAGRAPHS), %bx
    movb    $0x48, %ah
    int     $0x21
    jc      9f
/* AX: the new block. */
move_into:
    movw    %ax, %es
    xorw    %si, %si
    xorw    %di, %di
    movw    D(SWAP_IMAGE_OFFSET), %cx
    shrw    %cx
    /* The stack moves with the copy: nothing is pushed between the copy
     * and the switch (an interrupt pushes below SP, on the old one). */
    cli
    rep movsw
    movw    %ax, %ss
    sti
    pushw   %ax
    pushw   $moved
    lret
moved:
    movw    %ds, %dx            /* the old segment */
    movw    %cs, %bx
    movw    %bx, %ds
    movw    %bx, %es
    /* The PSP's end of memory and its handle table's address, which
     * points into the PSP itself. */
    movw    %bx, %ax
    addw    D(SWAP_FULL_PARAGRAPHS), %ax
    movw    %ax, PSP_END_OF_MEMORY
    cmpw    %dx, PSP_HANDLE_TABLE + 2
    jne     1f
    movw    %bx, PSP_HANDLE_TABLE + 2
    /* The EXEC block's tail and FCBs are in the PSP. */
1:  movw    %bx, D(SWAP_EXEC_BLOCK + 4)
    movw    %bx, D(SWAP_EXEC_BLOCK + 8)
    movw    %bx, D(SWAP_EXEC_BLOCK + 12)
    /* The owners in the memory control blocks (offset 1 of the paragraph
     * before each block): our new block, and the environment. */
    leaw    -1(%bx), %ax
    movw    %ax, %es
    movw    %bx, %es:1
    movw    PSP_ENVIRONMENT, %ax
    testw   %ax, %ax
    jz      2f
    decw    %ax
    movw    %ax, %es
    movw    %bx, %es:1
2:  movb    $0x50, %ah          /* BX: the current process */
    int     $0x21
    movw    %dx, %es
    movb    $0x49, %ah
    int     $0x21
    pushw   %ds
    popw    %es
    /* The image now goes back into the new segment. */
    movb    D(SWAP_TARGET), %al
    cmpb    $SWAP_TO_XMS, %al
    jne     3f
    movw    %bx, D(SWAP_MOVE_IN + XMS_MOVE_DEST_SEGMENT)
3:  cmpb    $SWAP_TO_EMS, %al
    jne     4f
    movw    %bx, D(SWAP_MOVE_IN + EMS_MOVE_DEST_SEGMENT)
4:  clc
9:  ret

/* CF set when the image could not be loaded. */
copy_in:
    movw    $D(SWAP_MOVE_IN), %si
    movb    D(SWAP_TARGET), %al
    cmpb    $SWAP_TO_FILE, %al
    jne     move
    movw    $D(SWAP_FILE_NAME), %dx
    movw    $0x3d00, %ax
    int     $0x21
    jc      4f
    movw    %ax, %bx
    movb    $0x3f, %ah
    call    file_image
    movw    $0, %si
    adcw    $0, %si
    /* And nothing after it: a file a child lengthened is not the image. */
    jnz     5f
    movb    $0x3f, %ah
    movw    $1, %cx
    movw    $D(SWAP_SPARE_BYTE), %dx
    int     $0x21
    jc      6f
    testw   %ax, %ax
    jz      5f
6:  incw    %si
5:  movb    $0x3e, %ah
    int     $0x21
    movw    $D(SWAP_FILE_NAME), %dx
    movb    $0x41, %ah
    int     $0x21
    negw    %si
4:  ret

/* DOS 40h (write) or 3Fh (read) in AH: the whole image through the handle
 * in BX, in pieces of at most 32 KB, each addressed from a segment of its
 * own (the image spans both segments and may be larger than 64 KB). CF set
 * when a call failed or moved fewer bytes than asked. */
file_image:
    movw    %ax, %bp
    movw    D(SWAP_IMAGE_OFFSET), %si
    shrw    $4, %si
    movw    %cs, %ax
    addw    %ax, %si            /* the segment of the next piece */
    movw    D(SWAP_IMAGE_PARAGRAPHS), %di
1:  testw   %di, %di            /* clears CF */
    jz      3f
    movw    $0x800, %cx         /* paragraphs in a piece */
    cmpw    %cx, %di
    jae     2f
    movw    %di, %cx
2:  subw    %cx, %di
    shlw    $4, %cx
    movw    %bp, %ax
    xorw    %dx, %dx
    pushw   %ds
    movw    %si, %ds
    int     $0x21
    popw    %ds
    jc      3f
    cmpw    %cx, %ax
    jne     4f
    shrw    $4, %ax
    addw    %ax, %si
    jmp     1b
4:  stc
3:  ret

/* XMS 0Bh or EMS 5700h on the block at SI (AL: the target); CF on failure. */
move:
    cmpb    $SWAP_TO_XMS, %al
    jne     6f
    movb    $0x0b, %ah
    lcallw  *D(SWAP_XMS_ENTRY)
    cmpw    $1, %ax             /* AX = 1: moved; CF = AX == 0 */
    ret
6:  movw    $0x5700, %ax
    int     $0x67
    cmpb    $1, %ah             /* AH = 0: moved */
    cmc
    ret

/* Frees the XMS or EMS block, or deletes the file. */
release:
    movw    D(SWAP_HANDLE), %dx
    movb    D(SWAP_TARGET), %al
    cmpb    $SWAP_TO_XMS, %al
    jne     7f
    movb    $0x0a, %ah
    lcallw  *D(SWAP_XMS_ENTRY)
    ret
7:  cmpb    $SWAP_TO_EMS, %al
    jne     8f
    movb    $0x45, %ah
    int     $0x67
    ret
8:  movw    $D(SWAP_FILE_NAME), %dx
    movb    $0x41, %ah
    int     $0x21
    ret

/* 23h and 24h to our handlers in this segment. */
point_breaks:
    movw    $ignore_break, %dx
    movw    $0x2523, %ax
    int     $0x21
    movw    $fail_critical, %dx
    movb    $0x24, %al
    int     $0x21
    ret

unhook_breaks:
    pushw   %ds
    ldsw    D(SWAP_OLD_23), %dx
    movw    $0x2523, %ax
    int     $0x21
    popw    %ds
    pushw   %ds
    ldsw    D(SWAP_OLD_24), %dx
    movb    $0x24, %al
    int     $0x21
    popw    %ds
    ret

/* Ctrl-C and Ctrl-Break do nothing while we are the current process (the
 * PSP is the code segment's start); the child's go to the handler we
 * found, which ends it. 62h is one of the calls that do not use DOS's
 * stacks, so it may be made from within 23h and 24h.
 *   stack: IP CS FLAGS of the interrupted DOS call */
ignore_break:
    pushw   %ax
    pushw   %bx
    movb    $0x62, %ah
    int     $0x21
    movw    %cs, %ax
    cmpw    %ax, %bx
    popw    %bx
    popw    %ax
    jne     1f
    iret
1:  ljmp    *%cs:D(SWAP_OLD_23)

/* AL = 3: fail the call (DOS 3.1 and later) when it is ours; a child's
 * critical error goes to the handler we found (Abort, Retry, Fail). */
fail_critical:
    pushw   %ax
    pushw   %bx
    movb    $0x62, %ah
    int     $0x21
    movw    %cs, %ax
    cmpw    %ax, %bx
    popw    %bx
    popw    %ax
    jne     1f
    movb    $3, %al
    iret
1:  ljmp    *%cs:D(SWAP_OLD_24)

/* Around the swap file's write and its read and delete: DOSBox 0.74
 * keeps one cache of FAT sectors, by sector number, for all its FAT
 * images, and the file may be on another image than the current drive.
 * Two 36h on a drive read all of its FAT sectors again (swap.cpp,
 * fat_refreshed): for the file's drive before it is used (DL = 1), for
 * the current drive after (DL = 0). Only for a swap file; keeps every
 * register and the flags. */
refresh_fat:
    pushfw
    pushaw
    cmpb    $SWAP_TO_FILE, D(SWAP_TARGET)
    jne     2f
    testb   %dl, %dl
    jz      1f
    movb    D(SWAP_FILE_NAME), %dl
    orb     $0x20, %dl
    subb    $'a' - 1, %dl
1:  movw    $2, %cx
3:  pushw   %cx
    pushw   %dx
    movb    $0x36, %ah
    int     $0x21
    popw    %dx
    popw    %cx
    loop    3b
2:  popaw
    popfw
    ret

/* The image's sum in AX: each word added to the sum rotated left by one,
 * paragraph by paragraph from the image's first (its segments in turn). */
image_sum:
    pushw   %ds
    movw    D(SWAP_IMAGE_OFFSET), %si
    shrw    $4, %si
    movw    %cs, %ax
    addw    %ax, %si
    movw    D(SWAP_IMAGE_PARAGRAPHS), %cx
    xorw    %dx, %dx
1:  jcxz    3f
    movw    %si, %ds
    xorw    %bx, %bx
2:  rolw    $1, %dx
    addw    (%bx), %dx
    addw    $2, %bx
    cmpw    $16, %bx
    jb      2b
    incw    %si
    decw    %cx
    jmp     1b
3:  popw    %ds
    movw    %dx, %ax
    ret

lost_text:
    .ascii  "KELVOR could not come back: $"
place_lost_text:
    .ascii  "a resident program took its memory.\r\n$"
image_lost_text:
    .ascii  "its swapped-out image is lost.\r\n$"

/* Our stack while the image is out: hardware interrupts, resident
 * programs' hooks and DOS's entry use it. */
    .balign 2
    .space  384
stub_stack_top:
