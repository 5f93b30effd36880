/*
 * The data of the swap stub (swap_stub.S), which stays resident with the
 * PSP while a child runs and KELVOR's image is out. Offsets are written
 * once here for the assembly and for C++ (swap.cpp checks them against
 * its struct). The block lies in the code segment: swap.cpp fills a copy
 * in its data and puts it there before each swap.
 */
#pragma once

#define SWAP_TARGET 0          /* byte: swap_to_xms, swap_to_ems, swap_to_file */
#define SWAP_SPARE_BYTE 1      /* byte: where the stub reads past the swap file's end */
#define SWAP_XMS_ENTRY 2       /* far address of the XMS driver */
#define SWAP_HANDLE 6          /* XMS or EMS handle, or the open file's handle */
#define SWAP_IMAGE_OFFSET 8    /* where the image starts in the code segment (a paragraph) */
#define SWAP_IMAGE_PARAGRAPHS 10  /* its length, up to the top of the stack in the data segment */
#define SWAP_KEEP_PARAGRAPHS 12  /* the block while the image is out */
#define SWAP_FULL_PARAGRAPHS 14  /* the block with the image */
#define SWAP_SAVED_SP 16
#define SWAP_STATUS 18
#define SWAP_OLD_23 20
#define SWAP_OLD_24 24
#define SWAP_MOVE_OUT 28       /* XMS 0Bh or EMS 5700h block, image to store */
#define SWAP_MOVE_IN 46        /* and back */
#define XMS_MOVE_DEST_SEGMENT 14  /* in an XMS 0Bh block: the far address's segment */
#define EMS_MOVE_DEST_SEGMENT 16  /* in an EMS 5700h block */
#define SWAP_EXEC_BLOCK 64     /* the 4B00h parameter block */
#define SWAP_PROGRAM 78        /* the program's name, NUL-terminated */
#define SWAP_FILE_NAME 158     /* the swap file's full name */
#define SWAP_NAME_BYTES 80
#define SWAP_DATA_PARAGRAPH 238  /* the data segment less the code segment (the PSP) */
#define SWAP_COOKIE 240        /* the run's cookie: also in the image, and in the swap file's name */
#define SWAP_COOKIE_AT 242     /* where the image keeps its copy, in the data segment */
#define SWAP_CHECKSUM 244      /* the image's sum as it left, made by the stub */
#define SWAP_NAME_SEGMENT 246  /* where the PSP segment's 4 hex digits stand in the swap file's name */
#define SWAP_DATA_BYTES 248

#define SWAP_TO_XMS 1
#define SWAP_TO_EMS 2
#define SWAP_TO_FILE 3

/* What swap_stub_run returns besides the child's exit code (0-255). */
#define SWAP_EXEC_FAILED (-1)  /* the image came back; 4B00h failed */
#define SWAP_NOT_OUT (-2)      /* the image could not be stored: nothing ran */
