/* A small-model .EXE: a code segment and a data segment.
 *
 * The header's CS is the PSP (FFF0h, relative to the load segment that
 * follows the PSP) and IP 100h, so the code segment begins with the PSP
 * and the code sits at 100h, as in a .COM. The data segment starts at the
 * paragraph that holds the code's last byte (__data_paragraph, counted
 * from the PSP) and the data start just after the code's end in it, so
 * that no byte is lost to the seam and no object lies at offset 0, which
 * a null pointer would name. The header's SS:SP is the data segment and
 * the top of the stack; crt0 takes DS and ES from SS.
 *
 *   PSP:0100      start-up code, the swap stub (KELVOR only)
 *   __swap_image_start  what the swap stores while a child runs: the
 *                 code, and the whole data segment:
 *   data:         read-only data, constructors, data   (end of the file)
 *                 BSS                                   (zeroed by crt0)
 *                 heap                                  (mem_alloc)
 *                 stack                                 (grows down from __stack_end)
 *
 * Sizes are chosen per program with --defsym:
 *   __stack_size  bytes of stack (default 8192)
 *   __heap_size   bytes of heap (default: everything between the BSS and
 *                 the stack, the stack then ending at the top of the segment)
 * A resident program keeps everything up to __stack_end in the data segment.
 *
 * Sections are laid out in the file by their load addresses (LMA), which
 * count from the PSP; the data's addresses (VMA) count from the data
 * segment and overlap the code's, so the link runs with --no-check-sections
 * and the assertions below check what matters.
 */
OUTPUT_FORMAT(elf32-i386)
OUTPUT_ARCH(i386)
ENTRY(_start)

/* The MZ header: its fixed fields, then the program's name for TYPE. */
__header_bytes = 80;

SECTIONS
{
    .header 0x100 - __header_bytes : {
        SHORT(0x5A4D)                           /* "MZ" */
        SHORT(__file_bytes % 512)               /* bytes in the last 512-byte page */
        SHORT((__file_bytes + 511) / 512)       /* pages in the file */
        SHORT(0)                                /* no relocations */
        SHORT(__header_bytes / 16)              /* header paragraphs */
        SHORT(__program_paragraphs - 0x10 - __load_paragraphs)  /* fewest paragraphs beyond the load module */
        SHORT(0xFFFF)                           /* most: all there is, as a .COM gets */
        SHORT((__data_paragraph - 0x10) & 0xFFFF)  /* SS, relative to the load segment */
        SHORT(__stack_end & 0xFFFF)             /* SP */
        SHORT(0)                                /* checksum, unused */
        SHORT(0x100)                            /* IP */
        SHORT(0xFFF0)                           /* CS: the PSP */
        SHORT(0x1C)                             /* where relocations would be */
        SHORT(0)                                /* overlay number */
        KEEP(*(.exe_ident))
        . = __header_bytes;
    }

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

    __data_paragraph = (__text_end - 1) >> 4;
    __data_base = __data_paragraph << 4;

    . = __text_end - __data_base;
    __data_start = .;
    .rodata : AT(__data_base + ADDR(.rodata)) { *(.rodata .rodata.*) }
    .init_array : AT(__data_base + ADDR(.init_array)) {
        __init_array_start = .;
        KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
        KEEP(*(.init_array .ctors))
        __init_array_end = .;
    }
    .data : AT(__data_base + ADDR(.data)) { *(.data .data.*) }
    __data_end = .;

    .bss (NOLOAD) : AT(__data_base + ADDR(.bss)) {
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

    /* The load module runs from the code to the end of the data. */
    __load_bytes = __data_base + __data_end - 0x100;
    __load_paragraphs = (__load_bytes + 15) >> 4;
    __file_bytes = __header_bytes + __load_bytes;
    /* What the program keeps from its PSP on: up to the top of the stack. */
    __program_paragraphs = __data_paragraph + ((__stack_end + 15) >> 4);

    /DISCARD/ : {
        *(.eh_frame*) *(.note*) *(.comment) *(.gnu*) *(.fini_array*) *(.dtors*)
    }
}

ASSERT(SIZEOF(.header) == __header_bytes, "the MZ header's identification does not fit its paragraphs")
ASSERT(__text_end <= 0x10000, "the code does not fit its 64 KB segment")
ASSERT(__data_start > 0 && __data_start <= 16, "the data do not start just after the code")
ASSERT(__heap_end >= __heap_start, "the data do not fit their 64 KB segment: no room left for the heap")
ASSERT(__stack_end <= 0x10000, "the data do not fit their 64 KB segment")
ASSERT(__stack_bytes >= 512, "stack below 512 bytes")
ASSERT(__swap_image_start <= 0x800, "the swap stub has grown: the PSP, start-up code and stub must stay within 2048 bytes")
