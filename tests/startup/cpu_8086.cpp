// The 8086 subset: PUSHF, POPF, PUSH/POP r16 and segment registers, MOV
// r16,r16 and r,imm, MOV between r16 and a segment register, MOV r16 from
// a direct address (with a segment prefix), AND/OR/TEST/CMP with an
// immediate on AX or a register, SUB and CMP r16,r16, INC and DEC r16, SHL
// r16 by CL, the
// conditional jumps, short and near JMP, and INT 21h. Register numbers are
// the 8086's encoding: AX CX DX BX SP BP SI DI; AL CL DL BL AH CH DH BH for
// bytes; ES CS SS DS for the segment registers. Memory is the first
// megabyte, addressed as segment * 16 + offset.
#include "tests/startup/cpu_8086.h"

#include <stdio.h>

#include <utility>

namespace {

enum : uint16_t {
    carry_flag = 0x0001,
    parity_flag = 0x0004,
    adjust_flag = 0x0010,
    zero_flag = 0x0040,
    sign_flag = 0x0080,
    overflow_flag = 0x0800,
    // The flags an arithmetic or logical instruction rewrites here. Bits outside this mask, such
    // as the interrupt and direction flags, pass through such instructions unchanged.
    status_flags = carry_flag | parity_flag | adjust_flag | zero_flag | sign_flag | overflow_flag,
};

enum { ax, cx, dx, bx, sp };
enum { es, cs, ss, ds };

// The 81h/83h group and F7h /0: the reg field of the ModR/M byte picks the
// operation; the interpreter knows those the check may use.
enum alu_op { alu_or = 1, alu_and = 4, alu_cmp = 7, alu_test = 8 };

struct machine {
    std::vector<uint8_t> memory = std::vector<uint8_t>(0x100000);
    uint16_t reg[8] = {};
    uint16_t sreg[4] = {};
    uint16_t ip = 0x100;
    uint16_t flags = 0;
    cpu_flags_rule rule{};
    dos_block block{};
    cpu_run run;

    static uint32_t linear(uint16_t segment, uint16_t offset) {
        return ((uint32_t)segment * 16 + offset) & 0xFFFFF;
    }
    uint8_t byte_at(uint16_t segment, uint16_t offset) const { return memory[linear(segment, offset)]; }
    uint16_t word_at(uint16_t segment, uint16_t offset) const {
        return (uint16_t)(byte_at(segment, offset) | byte_at(segment, (uint16_t)(offset + 1)) << 8);
    }
    void write8(uint16_t segment, uint16_t offset, uint8_t value) {
        uint32_t at = linear(segment, offset);
        uint32_t first = (uint32_t)block.psp * 16, end = first + (uint32_t)block.paragraphs * 16;
        if (at < first || at >= end) {
            if (run.writes_outside == 0) run.first_write_outside = at;
            ++run.writes_outside;
        }
        memory[at] = value;
    }
    uint8_t fetch8() { return byte_at(sreg[cs], ip++); }
    uint16_t fetch16() {
        uint16_t w = word_at(sreg[cs], ip);
        ip = (uint16_t)(ip + 2);
        return w;
    }

    void push(uint16_t value) {
        reg[sp] = (uint16_t)(reg[sp] - 2);
        write8(sreg[ss], reg[sp], (uint8_t)value);
        write8(sreg[ss], (uint16_t)(reg[sp] + 1), (uint8_t)(value >> 8));
    }
    uint16_t pop() {
        uint16_t value = word_at(sreg[ss], reg[sp]);
        reg[sp] = (uint16_t)(reg[sp] + 2);
        return value;
    }

    // What the processor keeps of a FLAGS value; bit 1 is always 1 and bits
    // 3 and 5 always 0 on every x86.
    uint16_t held(uint16_t value) const {
        // The zero mask is applied after the ones, so a bit named in both rules ends up 0. With an
        // empty rule, FFFFh is held as FFD7h and 0 as 0002h.
        return (uint16_t)(((value | rule.always_one | 0x0002) & ~rule.always_zero) & ~0x0028);
    }

    // Clears all six status flags, then derives zero, sign and parity from the result. Carry,
    // overflow and adjust stay clear unless the caller passes them in others, which only the
    // compare does.
    void set_result_flags(uint16_t result, uint16_t others) {
        uint16_t f = (uint16_t)(flags & ~status_flags);
        if (result == 0) f |= zero_flag;
        if (result & 0x8000) f |= sign_flag;
        // Parity looks at the low byte alone and is set for an even number of ones: 0003h sets it,
        // 0001h does not.
        if (!__builtin_parity(result & 0xFF)) f |= parity_flag;
        flags = (uint16_t)(f | others);
    }

    // The flags of a - b, as SUB and CMP set them.
    uint16_t subtract(uint16_t a, uint16_t b) {
        uint16_t r = (uint16_t)(a - b);
        uint16_t f = 0;
        if (a < b) f |= carry_flag;
        if ((a ^ b) & (a ^ r) & 0x8000) f |= overflow_flag;
        if ((a ^ b ^ r) & 0x10) f |= adjust_flag;
        set_result_flags(r, f);
        return r;
    }

    // INC and DEC leave the carry flag as it was.
    void step_by(uint16_t* target, int by) {
        uint16_t a = *target, r = (uint16_t)(a + by);
        uint16_t f = (uint16_t)(flags & carry_flag);
        if (by > 0 ? r == 0x8000 : a == 0x8000) f |= overflow_flag;
        if ((a ^ r) & 0x10) f |= adjust_flag;
        set_result_flags(r, f);
        *target = r;
    }

    // OR and AND store their result; TEST and CMP only set the flags.
    void alu(alu_op op, uint16_t* target, uint16_t operand) {
        uint16_t a = *target;
        switch (op) {
        case alu_or: *target = (uint16_t)(a | operand); set_result_flags(*target, 0); break;
        case alu_and: *target = (uint16_t)(a & operand); set_result_flags(*target, 0); break;
        case alu_test: set_result_flags((uint16_t)(a & operand), 0); break;
        case alu_cmp: subtract(a, operand); break;
        }
    }

    // Returns false every time, so that a caller can record the cause and stop the run in one
    // return statement.
    bool ends_with(cpu_end end) {
        run.end = end;
        return false;
    }

    // The upper three bits of the code pick a test and the lowest bit inverts it. For 75h (JNE)
    // the code is 5: test 2 is the zero flag, inverted, so the jump is taken when it is clear.
    bool condition(int code) const {
        bool cf = flags & carry_flag, zf = flags & zero_flag, sf = flags & sign_flag,
             of = flags & overflow_flag, pf = flags & parity_flag;
        bool holds = false;
        switch (code >> 1) {
        case 0: holds = of; break;
        case 1: holds = cf; break;
        case 2: holds = zf; break;
        case 3: holds = cf || zf; break;
        case 4: holds = sf; break;
        case 5: holds = pf; break;
        case 6: holds = sf != of; break;
        case 7: holds = zf || sf != of; break;
        }
        return (code & 1) ? !holds : holds;
    }

    void set_reg8(int r, uint8_t value) {
        // The low two bits pick the word register and bit 2 its high half: 4 is AH, in register 0,
        // and 7 is BH, in register 3. The other half is kept.
        uint16_t& w = reg[r & 3];
        w = (r & 4) ? (uint16_t)((w & 0x00FF) | value << 8) : (uint16_t)((w & 0xFF00) | value);
    }

    // DOS: 09h prints DS:DX up to "$" (and leaves AL = "$"), 4Ch ends.
    bool int_21h() {
        ++run.dos_calls;
        uint8_t function = (uint8_t)(reg[ax] >> 8);
        if (function == 0x09) {
            for (uint32_t at = reg[dx]; at < 0x10000; ++at) {
                uint8_t c = byte_at(sreg[ds], (uint16_t)at);
                if (c == '$') {
                    set_reg8(0, '$');
                    return true;
                }
                run.printed += (char)c;
            }
            return ends_with(cpu_text_unended);
        }
        if (function == 0x4C) {
            run.exit_code = reg[ax] & 0xFF;
            return ends_with(cpu_exited);
        }
        return ends_with(cpu_unknown_service);
    }

    // Executes one instruction; false when the run ends here.
    bool step() {
        uint8_t op = fetch8();
        // A segment prefix: the segment of the direct address that follows.
        int data_segment = ds;
        if (op == 0x26 || op == 0x2E || op == 0x36 || op == 0x3E) {
            data_segment = op >> 3 & 3;
            op = fetch8();
            if (op != 0xA1 && op != 0x8B) return ends_with(cpu_unknown_opcode);
        }
        if (op >= 0x50 && op <= 0x57) push(reg[op & 7]);
        else if (op >= 0x40 && op <= 0x47) step_by(&reg[op & 7], 1);
        else if (op >= 0x48 && op <= 0x4F) step_by(&reg[op & 7], -1);
        else if (op == 0x06 || op == 0x0E || op == 0x16 || op == 0x1E) push(sreg[op >> 3]);
        else if (op == 0x07 || op == 0x17 || op == 0x1F) sreg[op >> 3] = pop();
        else if (op >= 0x58 && op <= 0x5F) reg[op & 7] = pop();
        else if (op >= 0xB0 && op <= 0xB7) set_reg8(op & 7, fetch8());
        else if (op >= 0xB8 && op <= 0xBF) reg[op & 7] = fetch16();
        else if (op >= 0x70 && op <= 0x7F) {
            int8_t offset = (int8_t)fetch8();
            if (condition(op & 0x0F)) ip = (uint16_t)(ip + offset);
        } else
            switch (op) {
            case 0x9C: push(held(flags)); break;
            case 0x9D: flags = held(pop()); break;
            case 0x25: alu(alu_and, &reg[ax], fetch16()); break;
            case 0x0D: alu(alu_or, &reg[ax], fetch16()); break;
            case 0x3D: alu(alu_cmp, &reg[ax], fetch16()); break;
            case 0xA9: alu(alu_test, &reg[ax], fetch16()); break;
            case 0xEB: {
                int8_t offset = (int8_t)fetch8();
                ip = (uint16_t)(ip + offset);
                break;
            }
            case 0xE9: {
                uint16_t offset = fetch16();
                ip = (uint16_t)(ip + offset);
                break;
            }
            case 0x89:  // MOV r/m16, r16: registers only
            case 0x8B: {  // MOV r16, r/m16: a register or a direct address
                uint8_t modrm = fetch8();
                if (op == 0x8B && (modrm & 0xC7) == 0x06) {
                    reg[modrm >> 3 & 7] = word_at(sreg[data_segment], fetch16());
                    break;
                }
                if (modrm >> 6 != 3) return ends_with(cpu_unknown_opcode);
                int to = modrm & 7, from = modrm >> 3 & 7;
                if (op == 0x8B) std::swap(to, from);
                reg[to] = reg[from];
                break;
            }
            case 0xA1: reg[ax] = word_at(sreg[data_segment], fetch16()); break;
            case 0x8C:  // MOV r16, Sreg
            case 0x8E: {  // MOV Sreg, r16 (not CS)
                uint8_t modrm = fetch8();
                int segment = modrm >> 3 & 7;
                if (modrm >> 6 != 3 || segment > ds || (op == 0x8E && segment == cs))
                    return ends_with(cpu_unknown_opcode);
                if (op == 0x8C) reg[modrm & 7] = sreg[segment];
                else sreg[segment] = reg[modrm & 7];
                break;
            }
            case 0x29:  // SUB r/m16, r16 and SUB r16, r/m16: registers only
            case 0x2B:
            case 0x39:  // CMP, the same forms
            case 0x3B: {
                uint8_t modrm = fetch8();
                if (modrm >> 6 != 3) return ends_with(cpu_unknown_opcode);
                int to = modrm & 7, from = modrm >> 3 & 7;
                if (op & 2) std::swap(to, from);
                uint16_t r = subtract(reg[to], reg[from]);
                if (op < 0x30) reg[to] = r;
                break;
            }
            case 0x81:  // group 1, r16 with imm16 or sign-extended imm8
            case 0x83: {
                uint8_t modrm = fetch8();
                int kind = modrm >> 3 & 7;
                if (modrm >> 6 != 3 || (kind != alu_or && kind != alu_and && kind != alu_cmp))
                    return ends_with(cpu_unknown_opcode);
                uint16_t operand = op == 0x81 ? fetch16() : (uint16_t)(int16_t)(int8_t)fetch8();
                alu((alu_op)kind, &reg[modrm & 7], operand);
                break;
            }
            case 0xD3: {  // group 2: only SHL r16, CL
                uint8_t modrm = fetch8();
                if (modrm >> 6 != 3 || (modrm >> 3 & 7) != 4) return ends_with(cpu_unknown_opcode);
                uint16_t& r = reg[modrm & 7];
                int count = reg[cx] & 0x1F;
                if (count == 0) break;
                uint32_t wide = (uint32_t)r << count;
                r = (uint16_t)wide;
                set_result_flags(r, (wide & 0x10000) ? carry_flag : 0);
                break;
            }
            case 0xF7: {  // group 3: only TEST r16, imm16
                uint8_t modrm = fetch8();
                if (modrm >> 6 != 3 || (modrm >> 3 & 7) != 0) return ends_with(cpu_unknown_opcode);
                alu(alu_test, &reg[modrm & 7], fetch16());
                break;
            }
            case 0xCD: {
                if (fetch8() != 0x21) return ends_with(cpu_unknown_service);
                // The processor's frame on the caller's stack; DOS's IRET
                // takes it off.
                push(held(flags));
                push(sreg[cs]);
                push(ip);
                bool on = int_21h();
                reg[sp] = (uint16_t)(reg[sp] + 6);
                return on;
            }
            default: return ends_with(cpu_unknown_opcode);
            }
        return true;
    }
};

}  // namespace

cpu_run run_8086(const std::string& com_image, uint16_t stop, cpu_flags_rule rule, uint16_t flags_at_entry,
                 int max_instructions) {
    return run_8086_in_block(com_image, stop, rule, flags_at_entry, dos_block{0x1000, 0x9000, 0xA000},
                             max_instructions);
}

cpu_run run_8086_in_block(const std::string& com_image, uint16_t stop, cpu_flags_rule rule, uint16_t flags_at_entry,
                          dos_block block, int max_instructions) {
    machine m;
    m.rule = rule;
    m.block = block;
    m.flags = m.held(flags_at_entry);
    // The block's memory control block: 'Z' (the last), its owner, its size.
    uint32_t mcb = machine::linear((uint16_t)(block.psp - 1), 0);
    m.memory[mcb] = 'Z';
    m.memory[mcb + 1] = (uint8_t)block.psp;
    m.memory[mcb + 2] = (uint8_t)(block.psp >> 8);
    m.memory[mcb + 3] = (uint8_t)block.paragraphs;
    m.memory[mcb + 4] = (uint8_t)(block.paragraphs >> 8);
    // The prefix: INT 20h at 0, the top of memory at 2.
    uint32_t psp = machine::linear(block.psp, 0);
    m.memory[psp] = 0xCD;
    m.memory[psp + 1] = 0x20;
    m.memory[psp + 2] = (uint8_t)block.top_of_memory;
    m.memory[psp + 3] = (uint8_t)(block.top_of_memory >> 8);
    for (size_t i = 0; i < com_image.size() && 0x100 + i < 0x10000; ++i)
        m.memory[machine::linear(block.psp, (uint16_t)(0x100 + i))] = (uint8_t)com_image[i];
    for (uint16_t& s : m.sreg) s = block.psp;
    if (block.entry_ss) m.sreg[ss] = block.entry_ss;
    // DOS starts a .COM with SP at the top of its segment, or of its block
    // when that is smaller.
    m.reg[sp] = block.entry_sp                 ? block.entry_sp
                : block.paragraphs >= 0x1000 ? 0xFFFE
                                             : (uint16_t)(block.paragraphs * 16 - 2);
    m.run.end = cpu_ran_too_long;
    m.run.ip = m.ip;
    for (int n = 0; n < max_instructions; ++n) {
        m.run.ip = m.ip;
        if (m.ip == stop) {
            m.run.end = cpu_reached_stop;
            break;
        }
        if (!m.step()) break;
        m.run.ip = m.ip;
    }
    for (int i = 0; i < 6; ++i) m.run.bytes.push_back(m.byte_at(m.sreg[cs], (uint16_t)(m.run.ip + i)));
    m.run.flags = m.held(m.flags);
    m.run.sp = m.reg[sp];
    m.run.ss = m.sreg[ss];
    return m.run;
}

std::string describe(const cpu_run& run) {
    // Indexed by run.end, so the order must follow the values of cpu_end.
    static const char* const ends[] = {
        "reached the stop address", "ended through int 21h 4Ch", "met an instruction it does not know",
        "called a service it does not know", "printed a text without its $", "ran too long",
    };
    char line[160];
    snprintf(line, sizeof line, "%s at %04Xh (bytes", ends[run.end], run.ip);
    std::string text = line;
    for (uint8_t b : run.bytes) {
        snprintf(line, sizeof line, " %02X", b);
        text += line;
    }
    snprintf(line, sizeof line, "), %d DOS calls, exit code %d, FLAGS %04Xh", run.dos_calls, run.exit_code,
             run.flags);
    return text + line;
}
