#!/usr/bin/env python3
"""Turns a text file kept in the repository (UTF-8, LF line ends) into a
DOS text file: code page 437 (or plain ASCII), CR LF line ends.

usage: dos_text.py cp437|ascii SOURCE OUTPUT [NAME=FILE...]

Each @SIZE:NAME@ in the text becomes FILE's size in bytes, written as DIR
writes it (25,940), so that the manual gives the sizes of the programs
it ships with.

A character the code page does not have stops the build with its line
number, rather than turning into a question mark on the user's screen."""
import os
import sys


def main():
    encoding, source, output = sys.argv[1:4]
    with open(source, encoding="utf-8") as f:
        text = f.read()
    for pair in sys.argv[4:]:
        name, _, path = pair.partition("=")
        text = text.replace("@SIZE:%s@" % name, "{:,}".format(os.path.getsize(path)))
    if "@SIZE:" in text:
        sys.exit("%s: no size given for %s" % (source, text[text.index("@SIZE:"):].split("@")[1]))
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
