// Interrupt entries of the serial driver, com1_handler to com4_handler.
// An interrupt finds only CS to be ours; a .COM program has one segment, so
// CS is also our DS, ES and the segment of the ports' private stacks.
//
// Interrupted program's stack once an entry has saved everything:
//   SP+44  IP, CS, FLAGS   the interrupt's return frame (16-bit words)
//   SP+12  EDI ESI EBP ESP EBX EDX ECX EAX   pushal, 32 bytes
//   SP+10  DS   SP+8 ES   SP+6 FS   SP+4 GS
//   SP+2   return address of the near call to serve (SP+0 after it)
// Port's private stack while com_service runs (SS = our segment):
//   isr_stack_top-4   index (32-bit)
//   isr_stack_top-8   control block (32-bit)
//   isr_stack_top-12  return address of calll
        .code16
        .text

// In: DI = port index, IF = 0 (we came through the interrupt).
// Out: AX = com_service's result; DS and ES ours; back on the interrupted
// stack. EBX, ESI and EDI survive the call (callee-saved in the i386 ABI).
serve:
        mov     %cs, %ax
        mov     %ax, %ds
        mov     %ax, %es
        cld                                 // g++ code assumes DF = 0
        mov     %di, %bx
        shl     $2, %bx
        mov     com_ports(%bx), %bx         // our pointers are offsets in DS
        mov     com_entry_saved_stack, %si
        mov     %sp, (%bx,%si)              // saved_stack: offset, then segment
        mov     %ss, 2(%bx,%si)
        mov     com_entry_stack_top, %si
        mov     %ax, %ss
        mov     (%bx,%si), %sp
        movzwl  %sp, %esp                   // g++ addresses locals through ESP
        movzwl  %di, %eax
        pushl   %eax
        movzwl  %bx, %eax
        pushl   %eax
        calll   com_service
        addl    $8, %esp
        mov     com_entry_saved_stack, %si
        lss     (%bx,%si), %sp
        ret

        .macro  save index
        pushal
        push    %ds
        push    %es
        push    %fs
        push    %gs
        mov     $\index, %di
        call    serve
        .endm

        .macro  restore
        pop     %gs
        pop     %fs
        pop     %es
        pop     %ds
        popal
        .endm

        .globl  com1_handler
com1_handler:
        save    0
        restore
        iret

        .globl  com2_handler
com2_handler:
        save    1
        restore
        iret

// COM3 and COM4 share their IRQ with COM1 and COM2. When their UART had
// nothing pending, the interrupt goes on to the vector's previous holder
// with every register as it came and the return frame still in place.
        .macro  shared index, chain
        save    \index
        test    %ax, %ax
        jz      1f
        restore
        iret
1:      mov     com_ports + 4 * \index, %bx
        mov     com_entry_old_vector, %si
        mov     (%bx,%si), %eax
        mov     %eax, \chain
        restore
        ljmp    *%cs:\chain
        .endm

        .globl  com3_handler
com3_handler:
        shared  2, com3_chain

        .globl  com4_handler
com4_handler:
        shared  3, com4_chain

        .data
// Where the pass-on jumps; written with interrupts off just before the jump.
com3_chain:     .long   0
com4_chain:     .long   0
