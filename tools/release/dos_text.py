#!/usr/bin/env python3
"""Turns a text file kept in the repository (UTF-8, LF line ends) into a
DOS text file: code page 437 (or plain ASCII), CR LF line ends.

usage: dos_text.py cp437|ascii SOURCE OUTPUT

A character the code page does not have stops the build with its line
number, rather than turning into a question mark on the user's screen."""
import sys


def main():
    encoding, source, output = sys.argv[1:4]
    with open(source, encoding="utf-8") as f:
        text = f.read()
    out = bytearray()
    for number, line in enumerate(text.split("\n"), 1):
        if number > 1:
            out += b"\r\n"
        try:
            out += line.encode(encoding)
        except UnicodeEncodeError as e:
            sys.exit("%s:%d: %r is not in %s" % (source, number, line[e.start], encoding))
    with open(output, "wb") as f:
        f.write(bytes(out))


if __name__ == "__main__":
    main()
