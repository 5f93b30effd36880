// Interrupt entries for the serial ports, com1_handler to com4_handler.
// An interrupt finds only CS to be ours: our data segment (DS, ES and the
// segment of the private stacks) is the word program_data_segment in the
// code segment (crt0.S), the pass-on's jump target a far pointer in the
// code segment next to each entry.
//
// Each entry follows its slot in com_entry_slots (com_entry_address.cpp,
// which checks that the offsets below match its layout):
        .set    slot_service, 0         // near address of the service
        .set    slot_argument, 4
        .set    slot_stack_top, 8
        .set    slot_saved_stack, 12    // near address of a far pointer
        .set    slot_pass_on, 16        // near address of a far pointer
        .set    slot_bytes, 20
//
// Interrupted program's stack once an entry has saved everything:
//   SP+44  IP, CS, FLAGS   the interrupt's return frame (16-bit words)
//   SP+12  EDI ESI EBP ESP EBX EDX ECX EAX   pushal, 32 bytes
//   SP+10  DS   SP+8 ES   SP+6 FS   SP+4 GS
//   SP+2   return address of the near call to serve (SP+0 after it)
// Private stack while the service runs (SS = our segment):
//   stack_top-4   argument (32-bit)
//   stack_top-8   return address of calll
        .code16
        .text

// In: DI = the entry's slot, IF = 0 (we came through the interrupt).
// Out: AX = the service's result; DS and ES ours; back on the interrupted
// stack. EBX, ESI and EDI survive the call (callee-saved in the i386 ABI).
serve:
        mov     %cs:program_data_segment, %ax
        mov     %ax, %ds
        mov     %ax, %es
        cld                                 // g++ code assumes DF = 0
        mov     slot_saved_stack(%di), %bx  // our pointers are offsets in DS
        mov     %sp, (%bx)                  // offset, then segment
        mov     %ss, 2(%bx)
        mov     %ax, %ss
        mov     slot_stack_top(%di), %sp
        movzwl  %sp, %esp                   // g++ addresses locals through ESP
        movl    slot_argument(%di), %eax    // in EAX for g++ code (-mregparm=3), on the stack as well
        pushl   %eax
        calll   *slot_service(%di)
        addl    $4, %esp
        mov     slot_saved_stack(%di), %bx
        lss     (%bx), %sp
        ret

        .macro  restore
        pop     %gs
        pop     %fs
        pop     %es
        pop     %ds
        popal
        .endm

// When the service says the interrupt is not ours, it goes on to the
// vector's previous holder with every register as it came and the return
// frame still in place.
        .macro  entry name, index
        .globl  \name
\name:
        pushal
        push    %ds
        push    %es
        push    %fs
        push    %gs
        mov     $com_entry_slots + \index * slot_bytes, %di
        call    serve
        test    %ax, %ax
        jz      1f
        restore
        iret
1:      mov     slot_pass_on(%di), %bx
        mov     (%bx), %eax
        mov     %eax, %cs:\name\()_chain  // interrupts are still off
        restore
        ljmp    *%cs:\name\()_chain
        .balign 2
        .globl  \name\()_chain
\name\()_chain:
        .long   0
        .endm

        entry   com1_handler, 0
        entry   com2_handler, 1
        entry   com3_handler, 2
        entry   com4_handler, 3
