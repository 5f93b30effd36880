/* A small-model .EXE: a code segment and a data segment.
 *
 * The header's CS is the PSP (FFF0h, relative to the load segment that
 * follows the PSP) and IP 100h, so the code segment begins with the PSP
 * and the code sits at 100h, as in a .COM. The data segment starts at the
 * paragraph that holds the code's last byte (__data_paragraph, counted
 * from the PSP) and the data start just after the code's end in it, so
 * that no byte is lost to the seam and no object lies at offset 0, which
 * a null pointer would name. The header's SS:SP names the top of the
 * stack; crt0 sets DS, ES and SS to the data segment, which it finds as
 * CS + __data_paragraph.
 *
 * TYPE KELVOR.EXE shows the header's bytes up to the first 1Ah, and the
 * identification after the fixed fields covers them (crt0.S). So no byte
 * of the fixed fields may be one the teletype acts on instead of showing
 * it: 07h (a beep), 08h, 09h, 0Ah (a new row), 0Dh, 1Ah (the end of the
 * text) or 1Bh (an escape sequence under ANSI.SYS). The link chooses the
 * fields so: the file is padded until its page count and its last page's
 * byte count are clean; the minimum allocation is raised (never lowered)
 * to the next clean count; and SS:SP names the top of the stack through
 * another segment (SS - k, SP + 16k), found by the fix-ups below, which
 * move the segment down (or, should the stack pointer overflow, up) past
 * each harmful byte in turn. The link fails if they find none.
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

/* The harmful bytes, and for a byte b the nearest byte at or above it and
 * at or below it that is not harmful (b itself when it is clean):
 *   harmful:  b >= 7 && b <= 10 || b == 13 || b == 26 || b == 27
 *   above:    b >= 7 && b <= 10 ? 11 : b == 13 ? 14 : b == 26 || b == 27 ? 28 : b
 *   below:    b >= 7 && b <= 10 ? 6 : b == 13 ? 12 : b == 26 || b == 27 ? 25 : b
 * ld has no macros: the expressions below spell them out. */

SECTIONS
{
    .header 0x100 - __header_bytes : {
        SHORT(0x5A4D)                           /* "MZ" */
        SHORT(__file_bytes % 512)               /* bytes in the last 512-byte page */
        SHORT((__file_bytes + 511) / 512)       /* pages in the file */
        SHORT(0)                                /* no relocations */
        SHORT(__header_bytes / 16)              /* header paragraphs */
        SHORT(__min_paragraphs)                 /* fewest paragraphs beyond the load module */
        SHORT(0xFFFF)                           /* most: all there is, as a .COM gets */
        SHORT(__header_ss)                      /* SS, relative to the load segment */
        SHORT(__header_sp)                      /* SP: SS:SP is the top of the stack */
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
    .data : AT(__data_base + ADDR(.data)) {
        *(.data .data.*)
        __data_unpadded = .;
        . += __file_pad;                        /* zeros, for a clean header */
    }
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

    /* The file's size: its page count, then its last page's byte count
     * raised to a clean byte (the padding ends the data, before the BSS). */
    __file_unpadded = __header_bytes + __data_base + __data_unpadded - 0x100;
    __pages_unpadded = (__file_unpadded + 511) >> 9;
    __pages_low = __pages_unpadded & 0xFF;
    __pages_clean = __pages_unpadded - __pages_low +
        (__pages_low >= 7 && __pages_low <= 10 ? 11 : __pages_low == 13 ? 14 :
         __pages_low == 26 || __pages_low == 27 ? 28 : __pages_low);
    __file_paged = __pages_clean == __pages_unpadded ? __file_unpadded : ((__pages_clean - 1) << 9) + 1;
    __last_low = __file_paged & 0xFF;
    __file_bytes = __file_paged +
        (__last_low >= 7 && __last_low <= 10 ? 11 : __last_low == 13 ? 14 :
         __last_low == 26 || __last_low == 27 ? 28 : __last_low) - __last_low;
    __file_pad = __file_bytes - __file_unpadded;

    /* The load module runs from the code to the end of the data. */
    __load_bytes = __data_base + __data_end - 0x100;
    __load_paragraphs = (__load_bytes + 15) >> 4;
    /* What the program keeps from its PSP on: up to the top of the stack. */
    __program_paragraphs = __data_paragraph + ((__stack_end + 15) >> 4);

    /* The fewest paragraphs beyond the load module: the program's need,
     * raised to clean bytes, high byte first. */
    __min_need = __program_paragraphs - 0x10 - __load_paragraphs;
    __min_high = (__min_need >> 8) & 0xFF;
    __min_raised = __min_high >= 7 && __min_high <= 10 ? 0x0B00 : __min_high == 13 ? 0x0E00 :
        __min_high == 26 || __min_high == 27 ? 0x1C00 : __min_need;
    __min_low = __min_raised & 0xFF;
    __min_paragraphs = __min_raised - __min_low +
        (__min_low >= 7 && __min_low <= 10 ? 11 : __min_low == 13 ? 14 :
         __min_low == 26 || __min_low == 27 ? 28 : __min_low);

    /* The header's stack: the top of the stack, __stack_top bytes from the
     * load segment, as SS:SP with SP = __stack_top - 16 * SS. Each round
     * moves SS past a harmful high byte, a harmful low byte, then SP past
     * a harmful low byte and a harmful high byte; three rounds settle
     * every case the layout tests try. Downward first (SP grows). */
    __stack_top = ((__data_paragraph - 0x10) << 4) + __stack_end;
    __ss_down_0 = __data_paragraph - 0x10;
    __ss_up_0 = __ss_down_0;

    __h_t1 = (__ss_down_0 >> 8) & 0xFF;
    __ss_down_1a = __h_t1 >= 7 && __h_t1 <= 10 ? 0x6FF : __h_t1 == 13 ? 0xCFF : __h_t1 == 26 || __h_t1 == 27 ? 0x19FF : __ss_down_0;
    __l_t1 = __ss_down_1a & 0xFF;
    __ss_down_1b = __ss_down_1a - __l_t1 +
        (__l_t1 >= 7 && __l_t1 <= 10 ? 6 : __l_t1 == 13 ? 12 : __l_t1 == 26 || __l_t1 == 27 ? 25 : __l_t1);
    __l_t2 = (__stack_top - (__ss_down_1b << 4)) & 0xFF;
    __ss_down_1c = (__l_t2 >= 7 && __l_t2 <= 10 || __l_t2 == 13 || __l_t2 == 26 || __l_t2 == 27) && __ss_down_1b >= 2 ?
        __ss_down_1b - 2 + (__l_t2 >> 4) : __ss_down_1b;
    __sp_t1 = (__stack_top - (__ss_down_1c << 4)) & 0xFFFF;
    __h_t2 = __sp_t1 >> 8;
    __ss_down_1 = __ss_down_1c -
        (__h_t2 >= 7 && __h_t2 <= 10 ? (0x0B00 - __sp_t1 + 15) >> 4 : __h_t2 == 13 ? (0x0E00 - __sp_t1 + 15) >> 4 :
         __h_t2 == 26 || __h_t2 == 27 ? (0x1C00 - __sp_t1 + 15) >> 4 : 0);
    __h_t3 = (__ss_up_0 >> 8) & 0xFF;
    __ss_up_1a = __h_t3 >= 7 && __h_t3 <= 10 ? 0x0B00 : __h_t3 == 13 ? 0x0E00 : __h_t3 == 26 || __h_t3 == 27 ? 0x1C00 : __ss_up_0;
    __l_t3 = __ss_up_1a & 0xFF;
    __ss_up_1b = __ss_up_1a - __l_t3 +
        (__l_t3 >= 7 && __l_t3 <= 10 ? 11 : __l_t3 == 13 ? 14 : __l_t3 == 26 || __l_t3 == 27 ? 28 : __l_t3);
    __l_t4 = (__stack_top - (__ss_up_1b << 4)) & 0xFF;
    __ss_up_1c = __l_t4 >= 7 && __l_t4 <= 10 || __l_t4 == 13 || __l_t4 == 26 || __l_t4 == 27 ?
        __ss_up_1b + 1 + (__l_t4 >> 4) : __ss_up_1b;
    __sp_t2 = (__stack_top - (__ss_up_1c << 4)) & 0xFFFF;
    __h_t4 = __sp_t2 >> 8;
    __ss_up_1 = __ss_up_1c +
        (__h_t4 >= 7 && __h_t4 <= 10 ? (__sp_t2 - 0x6FF + 15) >> 4 : __h_t4 == 13 ? (__sp_t2 - 0xCFF + 15) >> 4 :
         __h_t4 == 26 || __h_t4 == 27 ? (__sp_t2 - 0x19FF + 15) >> 4 : 0);

    __h_t5 = (__ss_down_1 >> 8) & 0xFF;
    __ss_down_2a = __h_t5 >= 7 && __h_t5 <= 10 ? 0x6FF : __h_t5 == 13 ? 0xCFF : __h_t5 == 26 || __h_t5 == 27 ? 0x19FF : __ss_down_1;
    __l_t5 = __ss_down_2a & 0xFF;
    __ss_down_2b = __ss_down_2a - __l_t5 +
        (__l_t5 >= 7 && __l_t5 <= 10 ? 6 : __l_t5 == 13 ? 12 : __l_t5 == 26 || __l_t5 == 27 ? 25 : __l_t5);
    __l_t6 = (__stack_top - (__ss_down_2b << 4)) & 0xFF;
    __ss_down_2c = (__l_t6 >= 7 && __l_t6 <= 10 || __l_t6 == 13 || __l_t6 == 26 || __l_t6 == 27) && __ss_down_2b >= 2 ?
        __ss_down_2b - 2 + (__l_t6 >> 4) : __ss_down_2b;
    __sp_t3 = (__stack_top - (__ss_down_2c << 4)) & 0xFFFF;
    __h_t6 = __sp_t3 >> 8;
    __ss_down_2 = __ss_down_2c -
        (__h_t6 >= 7 && __h_t6 <= 10 ? (0x0B00 - __sp_t3 + 15) >> 4 : __h_t6 == 13 ? (0x0E00 - __sp_t3 + 15) >> 4 :
         __h_t6 == 26 || __h_t6 == 27 ? (0x1C00 - __sp_t3 + 15) >> 4 : 0);
    __h_t7 = (__ss_up_1 >> 8) & 0xFF;
    __ss_up_2a = __h_t7 >= 7 && __h_t7 <= 10 ? 0x0B00 : __h_t7 == 13 ? 0x0E00 : __h_t7 == 26 || __h_t7 == 27 ? 0x1C00 : __ss_up_1;
    __l_t7 = __ss_up_2a & 0xFF;
    __ss_up_2b = __ss_up_2a - __l_t7 +
        (__l_t7 >= 7 && __l_t7 <= 10 ? 11 : __l_t7 == 13 ? 14 : __l_t7 == 26 || __l_t7 == 27 ? 28 : __l_t7);
    __l_t8 = (__stack_top - (__ss_up_2b << 4)) & 0xFF;
    __ss_up_2c = __l_t8 >= 7 && __l_t8 <= 10 || __l_t8 == 13 || __l_t8 == 26 || __l_t8 == 27 ?
        __ss_up_2b + 1 + (__l_t8 >> 4) : __ss_up_2b;
    __sp_t4 = (__stack_top - (__ss_up_2c << 4)) & 0xFFFF;
    __h_t8 = __sp_t4 >> 8;
    __ss_up_2 = __ss_up_2c +
        (__h_t8 >= 7 && __h_t8 <= 10 ? (__sp_t4 - 0x6FF + 15) >> 4 : __h_t8 == 13 ? (__sp_t4 - 0xCFF + 15) >> 4 :
         __h_t8 == 26 || __h_t8 == 27 ? (__sp_t4 - 0x19FF + 15) >> 4 : 0);

    __h_t9 = (__ss_down_2 >> 8) & 0xFF;
    __ss_down_3a = __h_t9 >= 7 && __h_t9 <= 10 ? 0x6FF : __h_t9 == 13 ? 0xCFF : __h_t9 == 26 || __h_t9 == 27 ? 0x19FF : __ss_down_2;
    __l_t9 = __ss_down_3a & 0xFF;
    __ss_down_3b = __ss_down_3a - __l_t9 +
        (__l_t9 >= 7 && __l_t9 <= 10 ? 6 : __l_t9 == 13 ? 12 : __l_t9 == 26 || __l_t9 == 27 ? 25 : __l_t9);
    __l_t10 = (__stack_top - (__ss_down_3b << 4)) & 0xFF;
    __ss_down_3c = (__l_t10 >= 7 && __l_t10 <= 10 || __l_t10 == 13 || __l_t10 == 26 || __l_t10 == 27) && __ss_down_3b >= 2 ?
        __ss_down_3b - 2 + (__l_t10 >> 4) : __ss_down_3b;
    __sp_t5 = (__stack_top - (__ss_down_3c << 4)) & 0xFFFF;
    __h_t10 = __sp_t5 >> 8;
    __ss_down_3 = __ss_down_3c -
        (__h_t10 >= 7 && __h_t10 <= 10 ? (0x0B00 - __sp_t5 + 15) >> 4 : __h_t10 == 13 ? (0x0E00 - __sp_t5 + 15) >> 4 :
         __h_t10 == 26 || __h_t10 == 27 ? (0x1C00 - __sp_t5 + 15) >> 4 : 0);
    __h_t11 = (__ss_up_2 >> 8) & 0xFF;
    __ss_up_3a = __h_t11 >= 7 && __h_t11 <= 10 ? 0x0B00 : __h_t11 == 13 ? 0x0E00 : __h_t11 == 26 || __h_t11 == 27 ? 0x1C00 : __ss_up_2;
    __l_t11 = __ss_up_3a & 0xFF;
    __ss_up_3b = __ss_up_3a - __l_t11 +
        (__l_t11 >= 7 && __l_t11 <= 10 ? 11 : __l_t11 == 13 ? 14 : __l_t11 == 26 || __l_t11 == 27 ? 28 : __l_t11);
    __l_t12 = (__stack_top - (__ss_up_3b << 4)) & 0xFF;
    __ss_up_3c = __l_t12 >= 7 && __l_t12 <= 10 || __l_t12 == 13 || __l_t12 == 26 || __l_t12 == 27 ?
        __ss_up_3b + 1 + (__l_t12 >> 4) : __ss_up_3b;
    __sp_t6 = (__stack_top - (__ss_up_3c << 4)) & 0xFFFF;
    __h_t12 = __sp_t6 >> 8;
    __ss_up_3 = __ss_up_3c +
        (__h_t12 >= 7 && __h_t12 <= 10 ? (__sp_t6 - 0x6FF + 15) >> 4 : __h_t12 == 13 ? (__sp_t6 - 0xCFF + 15) >> 4 :
         __h_t12 == 26 || __h_t12 == 27 ? (__sp_t6 - 0x19FF + 15) >> 4 : 0);

    /* A choice is good when SP lies in 2..10000h (0 stands for 10000h: the
     * first push wraps to FFFEh) and no byte of SS or SP is harmful. */
    __s_t1 = __ss_down_3;
    __sp_t7 = (__stack_top - (__s_t1 << 4)) & 0xFFFF;
    __ss_down_good = (__s_t1 << 4) + 2 <= __stack_top && __stack_top <= (__s_t1 << 4) + 0x10000 && __s_t1 < 0xFFF0 &&
        !(((__s_t1 & 0xFF) >= 7 && (__s_t1 & 0xFF) <= 10) || (__s_t1 & 0xFF) == 13 || (__s_t1 & 0xFF) == 26 || (__s_t1 & 0xFF) == 27) &&
        !((__s_t1 >> 8 >= 7 && __s_t1 >> 8 <= 10) || __s_t1 >> 8 == 13 || __s_t1 >> 8 == 26 || __s_t1 >> 8 == 27) &&
        !(((__sp_t7 & 0xFF) >= 7 && (__sp_t7 & 0xFF) <= 10) || (__sp_t7 & 0xFF) == 13 || (__sp_t7 & 0xFF) == 26 || (__sp_t7 & 0xFF) == 27) &&
        !((__sp_t7 >> 8 >= 7 && __sp_t7 >> 8 <= 10) || __sp_t7 >> 8 == 13 || __sp_t7 >> 8 == 26 || __sp_t7 >> 8 == 27);
    __s_t2 = __ss_up_3;
    __sp_t8 = (__stack_top - (__s_t2 << 4)) & 0xFFFF;
    __ss_up_good = (__s_t2 << 4) + 2 <= __stack_top && __stack_top <= (__s_t2 << 4) + 0x10000 && __s_t2 < 0xFFF0 &&
        !(((__s_t2 & 0xFF) >= 7 && (__s_t2 & 0xFF) <= 10) || (__s_t2 & 0xFF) == 13 || (__s_t2 & 0xFF) == 26 || (__s_t2 & 0xFF) == 27) &&
        !((__s_t2 >> 8 >= 7 && __s_t2 >> 8 <= 10) || __s_t2 >> 8 == 13 || __s_t2 >> 8 == 26 || __s_t2 >> 8 == 27) &&
        !(((__sp_t8 & 0xFF) >= 7 && (__sp_t8 & 0xFF) <= 10) || (__sp_t8 & 0xFF) == 13 || (__sp_t8 & 0xFF) == 26 || (__sp_t8 & 0xFF) == 27) &&
        !((__sp_t8 >> 8 >= 7 && __sp_t8 >> 8 <= 10) || __sp_t8 >> 8 == 13 || __sp_t8 >> 8 == 26 || __sp_t8 >> 8 == 27);
    __header_ss = __ss_down_good ? __ss_down_3 : __ss_up_3;
    __header_sp = (__stack_top - (__header_ss << 4)) & 0xFFFF;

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
ASSERT(__load_paragraphs + 0x10 <= __program_paragraphs, "the padded file reaches beyond the stack")
ASSERT(__ss_down_good || __ss_up_good, "no stack segment for the MZ header without a byte TYPE would act on")
ASSERT(__swap_image_start <= 0x800, "the swap stub has grown: the PSP, start-up code and stub must stay within 2048 bytes")
