/*
 * The interrupted program's type-ahead taken aside for a pop-up and put
 * back after it (platform/resident/resident_typeahead.h). Assembly because
 * it stays in the resident image; the simulated PC's resident/typeahead_sim.cpp
 * takes the same steps.
 *
 * Called from g++ code (calll, a bool result in AL) with DS = ES = our data
 * segment, where the state below lies, and the direction flag clear; ES,
 * SI and DI are given back as found, EBX and EBP are not touched (g++
 * keeps them across calls), EAX, ECX, EDX may change.
 * Plain 16-bit code.
 */
    .code16
    .text

/* The head and the tail at the hot key, in one read: they are adjacent
 * words, and a keyboard interrupt cannot fall between them. */
    .globl typeahead_mark
typeahead_mark:
    pushw   %es
    movw    $0x40, %ax
    movw    %ax, %es
    movl    %es:0x1A, %eax
    movl    %eax, mark_head     /* mark_head, then mark_tail */
    popw    %es
    retl

    .globl typeahead_take_aside
typeahead_take_aside:
    pushw   %si
    pushw   %di
    pushfw
    cli
    pushw   %es
    movw    $0x40, %ax
    movw    %ax, %es
    movw    %es:0x80, %si       /* the ring: SI its start, DX its end */
    movw    %es:0x82, %dx
    movw    %dx, %cx
    subw    %si, %cx            /* CX its bytes */
    movw    %es:0x1A, %di       /* the head now */
    /* Bytes round the ring from the head at the hot key to the head now
     * (what the program has read since) and to the tail then. */
    movw    %di, %ax
    subw    mark_head, %ax
    jae     2f
    addw    %cx, %ax
2:  movw    mark_tail, %dx
    subw    mark_head, %dx
    jae     3f
    addw    %cx, %dx
3:  cmpw    %dx, %ax
    jae     kept                /* none of the program's keys waits */
    cmpw    $32, %cx
    ja      refused
    movw    %di, saved_head
    movw    %si, ring_start
    movw    %cx, ring_bytes
    movw    mark_tail, %ax
    movw    %ax, %es:0x1A       /* its keys count as read */
    pushw   %ds                 /* the ring at 0040:SI into ours */
    pushw   %es
    popw    %ds
    popw    %es
    movw    $ring, %di
    rep movsb
    pushw   %es
    popw    %ds
kept:
    movb    $1, %al             /* a bool: AL alone */
    jmp     4f
refused:
    movb    $0, %al
4:  popw    %es
    popfw
    popw    %di
    popw    %si
    retl

    .globl typeahead_put_back
typeahead_put_back:
    movw    ring_bytes, %cx
    jcxz    1f
    pushw   %si
    pushw   %di
    pushfw
    cli
    pushw   %es
    movw    $0x40, %ax
    movw    %ax, %es
    movw    ring_start, %di
    movw    $ring, %si
    rep movsb
    movw    %cx, ring_bytes     /* 0: nothing taken any more */
    movw    saved_head, %ax
    movw    %ax, %es:0x1A
    movw    mark_tail, %ax
    movw    %ax, %es:0x1C
    popw    %es
    popfw
    popw    %di
    popw    %si
1:  retl

    .bss
    .balign 2
mark_head:  .space 2
mark_tail:  .space 2
saved_head: .space 2            /* the program's head when the pop-up started */
ring_start: .space 2
ring_bytes: .space 2            /* 0 while nothing is taken */
ring:       .space 32
