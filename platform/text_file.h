// DOS text-mode files over the handle services of platform/pc.h, the same
// code on both platforms: a line feed is written as CR LF, reading drops CR
// and treats the byte 0x1A as the end of the file.
#pragma once
#include <stdint.h>

struct text_file;

// mode: "r", "w" (made anew: create_file_anew), "a" (append, created when
// absent), "r+" (read and update, must exist). Null when it cannot be
// opened or memory for its buffer is short, when a mode that writes meets
// a name that may not be written (file_may_be_written), and when the name
// is a device.
text_file* file_open(const char* name, const char* mode);
// True when the last file_open failed because its name is a device.
bool file_refused_device();
int file_close(text_file* f);                 // 0, or -1 when a write failed
int file_getc(text_file* f);                  // next byte 0..255, -1 at the end
int file_ungetc(int c, text_file* f);
// From now on reading keeps the carriage returns (a capture's lone CR
// means something); 0x1A still ends the file. Nothing for a null file.
void file_keep_carriage_returns(text_file* f);         // one byte pushed back
int file_putc(int c, text_file* f);           // c, or -1
int file_write(const void* data, int n, text_file* f);  // bytes taken
int file_puts(const char* s, text_file* f);
// Reads up to max - 1 bytes of a line into buffer (without its line end,
// which is consumed); returns the length or -1 at the end of the file.
int file_read_line(char* buffer, int max, text_file* f);
int file_seek(text_file* f, int32_t offset); // from the start; drops pushback
// The offset in the file of the byte file_getc takes next (a pushed-back
// byte counts as the byte read just before), or -1.
int32_t file_tell(text_file* f);
// The file's length in bytes, or -1; the position stays.
int32_t file_size(text_file* f);
// Looks for text from file_tell on, up to the end of the file's text (the
// first 0x1A), ASCII letters of either case alike, reading the file a block
// at a time into the caller's block (the longer, the fewer DOS calls; the
// text at most half of it). Returns the offset where the text begins, and
// file_getc goes on after it, or -1. The empty text finds the end of the
// text, and the file stands there. The bytes are compared as they stand: a
// text without CR or line feed is only found within a line.
// go_on, when given, is asked with the offset before each block is read;
// false stops the search, which then finds nothing (the file stands
// anywhere). text_known: the caller knows that no 0x1A lies in front of
// this offset, and the search looks for one only from there on. seen, when
// given, is handed the bytes of each block known to be text (up to the
// end of the text, or of what the next block reads again) and their offset.
int32_t file_find(text_file* f, const char* text, uint8_t* block, int block_size,
                  bool (*go_on)(int32_t offset) = nullptr, int32_t text_known = 0,
                  void (*seen)(const uint8_t* bytes, int n, int32_t offset) = nullptr);
// Reads up to size bytes from file_tell on into block, as they stand
// (carriage returns, and 0x1A too: for bytes known to lie within the
// text); file_getc goes on after them. Returns how many, 0 at the end.
int file_read_bytes(text_file* f, uint8_t* block, int size);
// For a file that keeps carriage returns: the bytes file_getc would give
// next that are already in the buffer (reading the next block when it is
// empty), up to the end of the text; *bytes points at them. 0 at the end,
// or while a byte is pushed back. file_consume(f, n) then takes n of them
// as if file_getc had.
int file_buffered(text_file* f, const uint8_t** bytes);
void file_consume(text_file* f, int n);
int file_flush(text_file* f);
bool file_failed(text_file* f);               // a write or flush came up short
void file_flush_all();
