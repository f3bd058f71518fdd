#!/usr/bin/env python3
"""Records what GNU Fortran writes and reads for real(4) and real(8) under the formats and modes
of this folder's tables: builds write_cases.f90 and read_cases.f90 with gfortran -O0, runs them
over the cases made here and writes ../real_output.tsv and ../real_input.tsv.

    python3 generate.py            # needs gfortran
"""
import math
import os
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.dirname(HERE)


def bits8(x):
    return struct.unpack('<Q', struct.pack('<d', x))[0]


def bits4(x):
    return struct.unpack('<I', struct.pack('<f', x))[0]


def double_of(bits):
    return struct.unpack('<d', struct.pack('<Q', bits))[0]


def float_of(bits):
    return struct.unpack('<f', struct.pack('<I', bits))[0]


INF = float('inf')
NAN_BITS8 = 0x7FF8000000000000
NAN_BITS4 = 0x7FC00000

# Values of every kind of interest: zeros, ties at many places, thirds, powers of ten and
# their neighbours, values next to G's bounds, the extremes and the subnormals.
VALUES = [
    0.0, -0.0, 1.5, -1.5, 0.1, -0.1, 1 / 3, -2 / 3, math.pi, -math.e, 0.5, -0.5, 2.5, -2.5, 0.125,
    -0.125, 0.375, 0.0625, 9.5, 99.5, -999.5, 0.95, 0.05, 1e-5, -1e-5, 123.456, -12345.678,
    1234567.875, 1e22, 1e23, -1e23, 2.0 ** 53, 2.0 ** 53 + 2, 9007199254740993.0, 0.0999999999, 0.09995,
    99.95, 999.4999, 9.999999999999999e-2, 0.09999999999999999, 9999999.5, 1e15, 1e16, 1e17,
    123456789012345680.0, 1e100, -1e-100, 1e300, 1e-300, 1.7976931348623157e308, -1.7976931348623157e308,
    2.2250738585072014e-308, 5e-324, -5e-324, 1e-310, 1.0000000000000002, 0.30000000000000004,
    4.35, 2.675, 1.005, 1e-45, 3.4028234663852886e38, 1.401298464324817e-45, 1.1754943508222875e-38,
]
SPECIAL = ['inf', '-inf', 'nan']


def value_bits(kind):
    seen = []
    for v in VALUES:
        if kind == 4:
            try:
                b = bits4(v)
            except OverflowError:
                continue
            if float_of(b) == 0.0 and v != 0.0:
                continue
        else:
            b = bits8(v)
        if b not in seen:
            seen.append(b)
    if kind == 4:
        seen += [0x7F800000, 0xFF800000, NAN_BITS4]
    else:
        seen += [0x7FF0000000000000, 0xFFF0000000000000, NAN_BITS8]
    return seen


# Every descriptor with widths, digits, exponent digits and zero widths, as real(8) takes them.
REAL_FORMATS = [
    'f0.0', 'f0.1', 'f0.3', 'f0.6', 'f0.17', 'f0.20', 'f1.0', 'f3.0', 'f4.3', 'f5.1', 'f8.3', 'f12.6',
    'f25.17', 'f40.20', 'f330.3', 'e12.4', 'e15.6', 'e23.15', 'e25.17', 'e30.20', 'e9.3e1', 'e10.3e0',
    'e12.4e3', 'e30.20e4', 'e0.1', 'e0.4', 'e0.17', 'e0.0', 'e0.4e5', 'd12.4', 'd25.17', 'd0.6', 'd0.0',
    'es12.4', 'es23.15', 'es25.17', 'es0.5', 'es0.0', 'en12.3', 'en25.16', 'en0.3', 'en0.0',
    'en20.6e4', 'g8.1', 'g10.3', 'g12.4', 'g15.6', 'g25.17', 'g30.20e4', 'g0', 'g0.0', 'g0.5', 'g0.17',
    'g12.4e0', 'b0', 'b64', 'b70.66', 'o0', 'o25', 'o22.22', 'z0', 'z16', 'z20.18', 'z8', 'z16.0',
    '-3p,f12.6', '3p,f20.6', '-2p,e15.6', '2p,e15.6', '1p,g20.10', '-1p,g20.10', '1p,e0.6',
    '1p,g0', '-2p,f0.3', 'sp,f12.6', 'sp,e15.6', 'sp,g0', 'sp,f0.3', 'sp,z0', 'ss,f12.6',
    '-13p,f25.3', '-20p,f40.3', '-8p,g32.5e3',
]

# The modes, each over a set of formats on which rounding and the decimal symbol show.
MODES = ['rn', 'rz', 'ru', 'rd', 'rc', 'rp', 'dc', 'dp', 'dc,rz', 'dc,ru', 'rd,dc', 'ru,sp']
MODE_FORMATS = [
    'f12.6', 'f5.1', 'f5.2', 'f4.0', 'f0.3', 'f0.0', 'f25.17', 'e15.6', 'e9.1', 'e0.4', 'e25.17',
    'd15.6', 'es12.4', 'es0.1', 'en12.3', 'en0.2', 'g15.6', 'g10.2', 'g0', 'g0.3', 'g25.17', 'e23.15',
    '2p,e15.6', '-2p,f12.6', '1p,g12.3', 'z0', 'f8.3,f8.3',
]
ASTERISK_FORMATS = ['e0.11e1', 'e0.14e1', 'e0.15e1', 'e0.23e1', 'e0.24e1', 'g0.15e1', 'g0.24e1', 'es0.14e1',
                    'en0.14e1']

# Values that round differently under each mode: ties, values just above and below them, both signs.
MODE_VALUES = [
    0.0, -0.0, 0.125, -0.125, 0.375, -0.375, 2.5, -2.5, 1.25, -1.25, 0.0625, 1 / 3, -1 / 3, 2 / 3,
    -2 / 3, 0.1, -0.1, 9.95, -9.95, 99.5, 999.5, -999.5, 9999999.5, 1e-5, 1.5, 0.05, -0.05, 123.456,
    -123.456, 1e300, 5e-324, 1.7976931348623157e308,
]


def mode_bits(kind):
    out = []
    for v in MODE_VALUES:
        if kind == 4:
            try:
                b = bits4(v)
            except OverflowError:
                continue
        else:
            b = bits8(v)
        if b not in out:
            out.append(b)
    out += [0x7F800000, 0xFF800000] if kind == 4 else [0x7FF0000000000000, 0xFFF0000000000000]
    return out


def output_cases():
    cases = []
    for f in REAL_FORMATS:
        for b in value_bits(8):
            cases.append((8, b, '(' + f + ')'))
    for kind in (4, 8):
        for mode in MODES:
            for f in MODE_FORMATS:
                for b in mode_bits(kind):
                    cases.append((kind, b, '(' + mode + ',' + f + ')'))
    # Zero widths whose exponent outgrows its Ee: the asterisks count the optional 0 only up to the
    # runtime's buffer.
    for kind in (4, 8):
        for f in ASTERISK_FORMATS:
            for v in (1e-20, -1e-20, 1.5e25, -1.5e25, 1e-300, -1e-300):
                if kind == 4 and abs(v) < 1e-40:
                    continue
                cases.append((kind, bits4(v) if kind == 4 else bits8(v), '(' + f + ')'))
    # Modes in force across a group and reversion, and changed within one record.
    for kind in (4, 8):
        for f in ['(ru,f6.2,rd,f6.2,rn,f6.2)', '(dc,f6.2,dp,f6.2)', '(rz,(f6.2))', '(dc,e12.3,rc,g12.3)']:
            for b in mode_bits(kind):
                cases.append((kind, b, f))
    return cases


def escaped(text):
    out = []
    for ch in text:
        c = ord(ch)
        if ch == '\\':
            out.append('\\\\')
        elif ch == '\t':
            out.append('\\t')
        elif ch == '\n':
            out.append('\\n')
        elif ch == '\r':
            out.append('\\r')
        elif c < 32 or c >= 127:
            out.append('\\x%02x' % c)
        else:
            out.append(ch)
    return ''.join(out)


def item_of(kind, b):
    if kind == 4:
        return 'r:%08x=%r' % (b, float_of(b))
    return 'd:%016x=%r' % (b, double_of(b))


def run(program, text):
    return subprocess.run([program], input=text.encode('latin-1'), stdout=subprocess.PIPE,
                          check=True).stdout.decode('latin-1')


def record_output(build):
    cases = output_cases()
    text = ''.join('%d %0*X %s\n' % (k, 8 if k == 4 else 16, b, f) for k, b, f in cases)
    out = run(os.path.join(build, 'write_cases'), text)
    results = []
    pending = ''
    for line in out.split('\n')[:-1]:
        if line.startswith('@@ '):
            results.append((pending, line[3:]))
            pending = ''
        else:
            pending += line + '\n'
    assert len(results) == len(cases), (len(results), len(cases))
    rows = []
    refused = []
    for (k, b, f), (written, status) in zip(cases, results):
        if status != '0':
            refused.append('%s\t%s\t%s' % (f, item_of(k, b), status))
        else:
            rows.append('write\t%s\t%s\t%s' % (f, item_of(k, b), escaped(written)))
    with open(os.path.join(DATA, 'real_output.tsv'), 'w') as table:
        table.write('# Formatted WRITE of GNU Fortran 12.2 (gfortran -O0), one real(4) (r:) or real(8) (d:) item '
                    'to standard output, as tests/data/fortran_format/vectors.tsv. Made by generator/generate.py.\n')
        table.write('\n'.join(rows) + '\n')
    with open(os.path.join(DATA, 'real_output_refused.tsv'), 'w') as table:
        table.write('# The cases of generator/generate.py that GNU Fortran 12.2 refuses at run time: '
                    'format<TAB>item<TAB>iostat and message.\n')
        table.write('\n'.join(refused) + '\n')
    return len(rows), len(refused)


# Records read under formats and modes, and list-directed under decimal='comma'.
INPUT_TEXTS = [
    '0.1', '-0.1', '0.3', '1.5', '-2.25', '1e400', '-1e400', '1e-400', '2.5e-324', '4.9406564584124654e-324',
    '2.4703282292062327e-324', '2.4703282292062328e-324', '0.30000000000000004', '123456789012345678901234567890',
    '1.00000000000000011102230246251565404236316680908203125', '1.000000059604644775390625',
    '1.0000000596046448', '3.4028235677973366e38', '3.4028236e38', '1.7976931348623158e308',
    '1.7976931348623159e308', '1.401298464324817e-45', '7.006492321624085e-46', '7.0064923216240862e-46',
    '12345', '1234567890123456789', '9007199254740993', '16777217', '  1.5e3', '1.5d-2', '-.5', '1.5+3',
    '0.1e1', '.', 'inf', '-Infinity', 'nan', '1,5', '-2,25', '1,5e3', '0,1', '1.5', '1,5.3',
    '2.2250738585072011e-308', '2.2250738585072012e-308', '1.1754942807573642e-38', '100', '-33333333333',
]
INPUT_MODES = ['', 'rn,', 'rz,', 'ru,', 'rd,', 'rc,', 'rp,', 'dc,', 'dp,', 'dc,ru,', 'dc,rd,', '2p,', 'bz,']
INPUT_FORMATS = ['f40.0', 'f40.3', 'e40.6', 'g40.6', 'd40.2', 'es40.3', 'en40.3']
LIST_TEXTS = ['1,5', '-2,25e3', '1,5;2', '  0,1  ', '1.5', '3*2,5', '1;', '0,30000000000000004', '1', '1,5 2',
              ';', ' 7,25/']


def input_cases():
    cases = []
    for kind in (4, 8):
        for mode in INPUT_MODES:
            for f in INPUT_FORMATS:
                for t in INPUT_TEXTS:
                    cases.append((kind, '(' + mode + f + ')', t))
        for t in LIST_TEXTS + INPUT_TEXTS:
            cases.append((kind, '*C', t))
        for t in LIST_TEXTS:
            cases.append((kind, '*', t))
    return cases


def record_input(build):
    cases = input_cases()
    text = ''.join('%d %s\n%s|\n' % (k, f, t) for k, f, t in cases)
    out = run(os.path.join(build, 'read_cases'), text).split('\n')[:-1]
    assert len(out) == len(cases)
    rows = []
    for (k, f, t), line in zip(cases, out):
        status, bits = line.split()
        rows.append('%d\t%s\t%s|\t%s\t%s' % (k, f, t, status, bits.lower()))
    with open(os.path.join(DATA, 'real_input.tsv'), 'w') as table:
        table.write('# Formatted READ of GNU Fortran 12.2 (gfortran -O0) of one real from an internal record. '
                    'Columns: kind (4 or 8)<TAB>format ("*" list-directed, "*C" list-directed under '
                    "decimal='comma')<TAB>record, | after its end<TAB>iostat (0, 5010 a bad value, -1 the end)"
                    '<TAB>bits of the value read (of 0 where iostat is not 0). Made by generator/generate.py.\n')
        table.write('\n'.join(rows) + '\n')
    return len(rows)


def main():
    with tempfile.TemporaryDirectory() as build:
        for name in ('write_cases', 'read_cases'):
            subprocess.run(['gfortran', '-O0', '-o', os.path.join(build, name), os.path.join(HERE, name + '.f90')],
                           check=True, cwd=build)
        print('output: %d written, %d refused' % record_output(build))
        print('input: %d read' % record_input(build))


if __name__ == '__main__':
    sys.exit(main())
