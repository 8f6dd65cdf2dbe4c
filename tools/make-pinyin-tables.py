#!/usr/bin/env python3
"""Writes the pinyin tables of the chat kit (src/chat/kit/pinyin/pinyintables.cpp).

    apt-get install unicode-data
    tools/make-pinyin-tables.py src/chat/kit/pinyin/pinyintables.cpp

Run it by hand when the readings should change; the build only compiles the file it wrote.

Readings come from Unihan's kMandarin field (the usual reading of a character, with tone
marks), in /usr/share/unicode/Unihan_Readings.txt.bz2. GB2312 codes are found through
glibc's iconv, the same converter the app encodes with:
- the syllable table: every GB2312 character of rows 16 to 87 (code = row * 100 + cell),
  spelt without tone marks in upper case, with ü written as U. The level-1 part (rows 16 to
  55) is kept as ranges of consecutive codes that share a syllable; a range may step over the
  cells 95 to 99 and 00, which no character has. The level-2 part (rows 56 to 87) is a direct
  table from 5601 to 8794.
- the initial-letter table: the first letter of the reading of each of U+4E00 to U+9FA5, or
  '#' for the few that have no Mandarin reading at all (units such as 兙 and characters made
  in Japan such as 桛), which are then filed with the other texts that start with no letter.
"""
import bz2
import ctypes
import ctypes.util
import sys
import unicodedata

UNIHAN = '/usr/share/unicode/Unihan_Readings.txt.bz2'
FIRST_IDEOGRAPH, LAST_IDEOGRAPH = 0x4E00, 0x9FA5
LEVEL1_FIRST, LEVEL1_LAST = 1601, 5589
LEVEL2_FIRST, LEVEL2_LAST = 5601, 8794


OTHER_READINGS = ('kHanyuPinyin', 'kXHC1983', 'kTGHZ2013', 'kHanyuPinlu')


def readings():
    """Two maps of code points: the kMandarin reading (the first when there are two), and every
    reading any dictionary field knows, each spelt toneless."""
    usual, known = {}, {}
    with bz2.open(UNIHAN, 'rt', encoding='utf-8') as f:
        for line in f:
            if line.startswith('#') or not line.strip():
                continue
            cp, field, value = line.rstrip('\n').split('\t')
            cp = int(cp[2:], 16)
            if field == 'kMandarin':
                usual[cp] = value.split()[0]
                known.setdefault(cp, set()).update(toneless(v) for v in value.split())
            elif field in OTHER_READINGS:
                known.setdefault(cp, set()).update(toneless(v) for v in other_readings(value))
    return usual, known


def other_readings(value):
    """The readings of a kHanyuPinyin ("10004.010:kǎo,qiǎo"), kXHC1983 / kTGHZ2013
    ("0001.010:ā 086.010:ē") or kHanyuPinlu ("a(1102) ā(404)") value."""
    for entry in value.split():
        entry = entry.split(':')[-1].split('(')[0]
        yield from (r for r in entry.split(',') if r)


def toneless(reading):
    """nǚ -> NU, zhāng -> ZHANG."""
    letters = []
    for ch in unicodedata.normalize('NFD', reading):
        if unicodedata.category(ch) == 'Mn':
            continue
        letters.append(ch)
    text = ''.join(letters).replace('ü', 'u').upper()
    if not text.isascii() or not text.isalpha():
        raise ValueError(f'unexpected reading {reading!r}')
    return text


class Iconv:
    """glibc's iconv from GB2312 to UTF-32LE, one character at a time."""

    def __init__(self):
        libc = ctypes.CDLL(ctypes.util.find_library('c'), use_errno=True)
        self.open = libc.iconv_open
        self.open.restype = ctypes.c_void_p
        self.open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
        self.conv = libc.iconv
        self.conv.restype = ctypes.c_size_t
        self.conv.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_char_p),
                              ctypes.POINTER(ctypes.c_size_t), ctypes.POINTER(ctypes.c_char_p),
                              ctypes.POINTER(ctypes.c_size_t)]
        self.handle = self.open(b'UTF-32LE', b'GB2312')
        if self.handle in (None, ctypes.c_void_p(-1).value):
            raise OSError('iconv cannot convert from GB2312')

    def decode(self, data):
        """The code point of a two-byte GB2312 character, or None when it has none."""
        self.conv(self.handle, None, None, None, None)  # back to the initial state
        inbuf = ctypes.create_string_buffer(data, len(data))
        outbuf = ctypes.create_string_buffer(16)
        inptr, outptr = ctypes.c_char_p(ctypes.addressof(inbuf)), ctypes.c_char_p(ctypes.addressof(outbuf))
        inleft, outleft = ctypes.c_size_t(len(data)), ctypes.c_size_t(16)
        rc = self.conv(self.handle, ctypes.byref(inptr), ctypes.byref(inleft), ctypes.byref(outptr),
                       ctypes.byref(outleft))
        if rc == ctypes.c_size_t(-1).value or inleft.value != 0 or outleft.value != 12:
            return None
        return int.from_bytes(outbuf.raw[:4], 'little')


def gb2312_characters():
    """Maps each GB2312 code of rows 16 to 87 to its code point."""
    conv = Iconv()
    characters = {}
    for row in range(16, 88):
        for cell in range(1, 95):
            cp = conv.decode(bytes([row + 160, cell + 160]))
            if cp is not None:
                characters[row * 100 + cell] = cp
    return characters


def level2_syllables(characters, usual):
    return {code: toneless(usual[cp]) for code, cp in characters.items()
            if code >= LEVEL2_FIRST and cp in usual}


def level1_syllables(characters, usual, known):
    """GB2312 files its level-1 characters in the order of their readings, under one reading of
    each. Where a character has several, the usual reading may not be the one it is filed under
    (柞, filed among the ZUO, usually reads zhà). So each character takes, from the readings it
    has, the one that keeps the syllables in alphabetical order, with as few departures from the
    usual readings as possible."""
    codes = [c for c in sorted(characters) if c <= LEVEL1_LAST]
    # best[i][s]: (departures, previous syllable) of the cheapest ordered choice ending in s.
    best = []
    for i, code in enumerate(codes):
        cp = characters[code]
        own = toneless(usual[cp]) if cp in usual else None
        choices = {}
        for syllable in known.get(cp, set()) | ({own} if own else set()):
            cost = 0 if syllable == own else 1
            if i == 0:
                choices[syllable] = (cost, None)
                continue
            before = [(c, s) for s, (c, _) in best[-1].items() if s <= syllable]
            if before:
                c, s = min(before)
                choices[syllable] = (c + cost, s)
        if not choices:
            raise ValueError(f'no ordered reading for GB2312 {code} (U+{cp:04X})')
        best.append(choices)
    syllable = min(best[-1], key=lambda s: best[-1][s][0])
    result = {}
    for i in range(len(codes) - 1, -1, -1):
        result[codes[i]] = syllable
        syllable = best[i][syllable][1]
    departures = sum(1 for c in codes if characters[c] in usual
                     and toneless(usual[characters[c]]) != result[c])
    return result, departures


def level1_ranges(syllables):
    ranges = []  # [first, last, syllable]
    for code in range(LEVEL1_FIRST, LEVEL1_LAST + 1):
        syllable = syllables.get(code)
        if syllable is None:
            continue
        if ranges and ranges[-1][2] == syllable and no_character_between(ranges[-1][1], code):
            ranges[-1][1] = code
        else:
            ranges.append([code, code, syllable])
    return ranges


def no_character_between(last, code):
    """True when every code strictly between the two is a cell that no character has."""
    return all(c % 100 == 0 or c % 100 > 94 for c in range(last + 1, code))


def c_string(text):
    return '"' + text + '"'


def write(path, syllables, ranges, initials):
    names = sorted(set(syllables.values()))
    index = {name: i + 1 for i, name in enumerate(names)}  # 0 stands for none
    out = []
    out.append('// Written by tools/make-pinyin-tables.py from Unihan\'s kMandarin readings and')
    out.append('// glibc\'s GB2312 converter. Do not edit by hand; run the script again.')
    out.append('// clang-format off')
    out.append('#include "chat/kit/pinyin/pinyintables.h"')
    out.append('')
    out.append('namespace pinyintables {')
    out.append('')
    out.append(f'const std::array<const char *, {len(names) + 1}> syllableNames = {{')
    out.append('    "",')
    for i in range(0, len(names), 8):
        out.append('    ' + ' '.join(c_string(n) + ',' for n in names[i:i + 8]))
    out.append('};')
    out.append('')
    out.append(f'const std::array<SyllableRange, {len(ranges)}> level1Ranges = {{{{')
    for first, last, syllable in ranges:
        out.append(f'    {{{first}, {last}, {index[syllable]}}},')
    out.append('}};')
    out.append('')
    level2 = [index.get(syllables.get(code), 0) for code in range(LEVEL2_FIRST, LEVEL2_LAST + 1)]
    out.append(f'const std::array<std::uint16_t, {len(level2)}> level2Syllables = {{')
    for i in range(0, len(level2), 16):
        out.append('    ' + ' '.join(f'{v},' for v in level2[i:i + 16]))
    out.append('};')
    out.append('')
    out.append(f'const char initialLetters[{len(initials) + 1}] =')
    for i in range(0, len(initials), 90):
        out.append('    "' + initials[i:i + 90] + '"')
    out.append('    ;')
    out.append('')
    out.append('} // namespace pinyintables')
    with open(path, 'w', encoding='utf-8') as f:
        f.write('\n'.join(out) + '\n')


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    usual, known = readings()
    characters = gb2312_characters()
    level1, departures = level1_syllables(characters, usual, known)
    syllables = {**level1, **level2_syllables(characters, usual)}
    ranges = level1_ranges(syllables)
    initials = ''.join(toneless(usual[cp])[0].lower() if cp in usual else '#'
                       for cp in range(FIRST_IDEOGRAPH, LAST_IDEOGRAPH + 1))
    write(sys.argv[1], syllables, ranges, initials)
    print(f'level 1: {len(level1)} characters in {len(ranges)} ranges, {departures} filed under '
          f'another of their readings; '
          f'level 2: {len(syllables) - len(level1)} characters; initials: {len(initials)}, '
          f'{initials.count("#")} without a reading')


if __name__ == '__main__':
    main()
