"""Counts the real-mode instructions an interrupt takes along one path.

Walks the disassembly (objdump -d -M i8086) of a DOS program's ELF from an
entry symbol: straight on, into calls and back at their returns, through
unconditional jumps, and at each conditional jump as the next letter of
the decisions says (T taken, N not taken), until the entry's own return
(iret). An entry calls the service it was handed through a pointer; the
walk goes into the function named by --service there. Prints each
instruction walked with --path, then the count.

The receive path of COM2 alone (one byte in the UART, nothing else
pending) is com2_handler with --service com_service and the decisions
  NTT TT NTT NTN  the table: COM1's entry empty, COM2 the entered port,
                  COM3's and COM4's empty
  T N T N N N     IIR names a source; the first (interrupts on); received
                  data; the ring not full; no wrap; no next port
  N N T T         IIR shows nothing; no next port; quiet all round; the
                  entered port is COM2 (end of interrupt)
  N               the entry: the interrupt was ours
Usage: isr_path.py <elf> <entry symbol> <decisions> [--service SYMBOL] [--path]
"""

import re
import subprocess
import sys

LINE = re.compile(r"^\s*([0-9a-f]+):\s+(\S+)\s*(.*)$")
SYMBOL = re.compile(r"^([0-9a-f]+) <([^>]+)>:$")
TARGET = re.compile(r"^([0-9a-f]+) <")


def disassemble(elf):
    text = subprocess.run(["objdump", "-d", "-M", "i8086", "--no-show-raw-insn", elf],
                          check=True, capture_output=True, text=True).stdout
    code, symbols, order = {}, {}, []
    for line in text.splitlines():
        m = SYMBOL.match(line)
        if m:
            symbols[m.group(2)] = int(m.group(1), 16)
            continue
        m = LINE.match(line)
        if m:
            address = int(m.group(1), 16)
            code[address] = (m.group(2), m.group(3).strip())
            order.append(address)
    following = {a: b for a, b in zip(order, order[1:])}
    return code, symbols, following


def walk(elf, entry, decisions, show, service=None):
    code, symbols, following = disassemble(elf)
    if entry not in symbols:
        raise SystemExit("isr_path: no symbol %s in %s" % (entry, elf))
    address, stack, count, left = symbols[entry], [], 0, list(decisions)
    while True:
        mnemonic, operands = code[address]
        count += 1
        if show:
            print("%6x  %-7s %s" % (address, mnemonic, operands))
        target = TARGET.match(operands)
        if mnemonic in ("call", "calll"):
            stack.append(following[address])
            if target:
                address = int(target.group(1), 16)
            elif service in symbols:
                address = symbols[service]
            else:
                raise SystemExit("isr_path: an indirect call at %x and no --service" % address)
        elif mnemonic in ("ret", "retl", "retw"):
            address = stack.pop()
        elif mnemonic in ("iret", "iretw", "iretl"):
            if left:
                raise SystemExit("isr_path: decisions left over: %s" % "".join(left))
            return count
        elif mnemonic.startswith("j") and target:
            if mnemonic == "jmp":
                address = int(target.group(1), 16)
            else:
                if not left:
                    raise SystemExit("isr_path: more conditional jumps than decisions, at %x" % address)
                taken = left.pop(0) == "T"
                address = int(target.group(1), 16) if taken else following[address]
        else:
            address = following[address]


def main():
    args = [a for a in sys.argv[1:] if a != "--path"]
    service = None
    if "--service" in args:
        at = args.index("--service")
        if at + 1 >= len(args):
            print(__doc__)
            return 2
        service = args[at + 1]
        del args[at:at + 2]
    if len(args) != 3:
        print(__doc__)
        return 2
    print(walk(args[0], args[1], args[2].upper().replace(" ", ""), "--path" in sys.argv, service))
    return 0


if __name__ == "__main__":
    sys.exit(main())
