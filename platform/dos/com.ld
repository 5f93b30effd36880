/* A tiny-model .COM: one 64 KB segment with CS = DS = ES = SS = the PSP.
 * DOS loads the file at offset 0x100, after the 256-byte PSP.
 *
 *   0x100         start-up code, the swap stub (KELVOR only)
 *   __swap_image_start  what the swap stores while a child runs:
 *                 code
 *                 read-only data, constructors, data   (end of the file)
 *                 BSS                                   (zeroed by crt0)
 *                 heap                                  (mem_alloc)
 *                 stack                                 (grows down from __stack_end)
 *
 * Sizes are chosen per program with --defsym:
 *   __stack_size  bytes of stack (default 8192)
 *   __heap_size   bytes of heap (default: everything between the BSS and
 *                 the stack, the stack then ending at the top of the segment)
 * A resident program keeps everything up to __stack_end.
 */
OUTPUT_FORMAT(elf32-i386)
OUTPUT_ARCH(i386)
ENTRY(_start)

SECTIONS
{
    . = 0x100;
    __text_start = .;
    .text : {
        KEEP(*(.text.crt0))
        __swap_stub_start = .;
        *(.text.swap_stub)
        /* The swap stores whole paragraphs; without a stub nothing is swapped. */
        . = . > __swap_stub_start ? ALIGN(16) : .;
        __swap_image_start = .;
        KEEP(*(.text.crt0_start_up))
        *(.text.unlikely .text.unlikely.*)
        *(.text.startup .text.startup.*)
        *(.text .text.*)
    }
    __text_end = .;

    __data_start = .;
    .rodata : { *(.rodata .rodata.*) }
    .init_array : {
        __init_array_start = .;
        KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
        KEEP(*(.init_array .ctors))
        __init_array_end = .;
    }
    .data : { *(.data .data.*) }
    __data_end = .;

    .bss (NOLOAD) : {
        __bss_start = .;
        *(.bss .bss.*)
        *(COMMON)
        __bss_end = .;
    }

    . = ALIGN(16);
    __stack_bytes = DEFINED(__stack_size) ? __stack_size : 8192;
    __heap_start = .;
    __heap_end = DEFINED(__heap_size) ? __heap_start + __heap_size : 0x10000 - __stack_bytes;
    __stack_start = __heap_end;
    __stack_end = __stack_start + __stack_bytes;

    /* The one segment is the PSP's: the data segment is the code segment. */
    __data_paragraph = 0;
    __program_paragraphs = (__stack_end + 15) >> 4;

    /DISCARD/ : {
        *(.eh_frame*) *(.note*) *(.comment) *(.gnu*) *(.fini_array*) *(.dtors*)
    }
}

ASSERT(__heap_end >= __heap_start, "program does not fit its 64 KB segment: no room left for the heap")
ASSERT(__stack_end <= 0x10000, "program does not fit its 64 KB segment")
ASSERT(__stack_bytes >= 512, "stack below 512 bytes")
ASSERT(__swap_image_start <= 0x800, "the swap stub has grown: the PSP, start-up code and stub must stay within 2048 bytes")
