/*
 * What crt0 prints on a processor before the 386, named after the program:
 * built once for each program with PROGRAM_NAME set to its name. A "$" ends
 * a text for DOS function 09h. It lies in the code segment, where the
 * processor check finds it before any data segment is set up.
 */
#define QUOTED(name) #name
#define TEXT(name) QUOTED(name)

    .section .text.cpu_refusal_text, "a"
    .globl cpu_refusal_text
cpu_refusal_text:
    .ascii  TEXT(PROGRAM_NAME), " needs an 80386 or later processor.\r\n$"
