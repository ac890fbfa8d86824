#!/usr/bin/env python3
"""Generates ucs_codepage_tables.cpp, the byte tables of the code-page
conversions, from the code pages' own definitions (Python's codecs) and the
readable letter tables below.

Run from this folder: python3 gen_codepage_tables.py > ucs_codepage_tables.cpp
The output is plain ASCII: every byte above 127 is written as a \\xNN escape.
"""

import unicodedata


def decode(codec, byte):
    try:
        return bytes([byte]).decode(codec)
    except UnicodeDecodeError:
        return None


def encode(codec, char):
    if char is None:
        return 0
    try:
        data = char.encode(codec)
    except UnicodeEncodeError:
        return 0
    return data[0] if len(data) == 1 else 0


def by_identity(source, target, extra=None):
    """Byte b of `source` becomes the byte of the same character in `target`,
    0 when `target` has no such character; bytes 0-127 stay."""
    table = []
    for b in range(256):
        if b < 128:
            table.append(b)
        else:
            table.append(encode(target, decode(source, b)))
    for b, v in (extra or {}).items():
        table[b] = v
    return table


# One ASCII letter per Arabic letter, mark and punctuation sign.
ARABIC_TRANSLIT = {
    "ARABIC LETTER HAMZA": "'",
    "ARABIC LETTER ALEF WITH HAMZA ABOVE": "'",
    "ARABIC LETTER ALEF WITH HAMZA BELOW": "'",
    "ARABIC LETTER WAW WITH HAMZA ABOVE": "'",
    "ARABIC LETTER YEH WITH HAMZA ABOVE": "'",
    "ARABIC LETTER ALEF WITH MADDA ABOVE": "E",
    "ARABIC LETTER ALEF": "A",
    "ARABIC LETTER BEH": "b",
    "ARABIC LETTER TEH MARBUTA": "p",
    "ARABIC LETTER TEH": "t",
    "ARABIC LETTER THEH": "c",
    "ARABIC LETTER JEEM": "j",
    "ARABIC LETTER HAH": "H",
    "ARABIC LETTER KHAH": "x",
    "ARABIC LETTER DAL": "d",
    "ARABIC LETTER THAL": "v",
    "ARABIC LETTER REH": "r",
    "ARABIC LETTER ZAIN": "z",
    "ARABIC LETTER SEEN": "s",
    "ARABIC LETTER SHEEN": "O",
    "ARABIC LETTER SAD": "S",
    "ARABIC LETTER DAD": "D",
    "ARABIC LETTER TAH": "T",
    "ARABIC LETTER ZAH": "Z",
    "ARABIC LETTER AIN": "`",
    "ARABIC LETTER GHAIN": "G",
    "ARABIC LETTER FEH": "f",
    "ARABIC LETTER QAF": "q",
    "ARABIC LETTER KAF": "k",
    "ARABIC LETTER LAM": "l",
    "ARABIC LETTER MEEM": "m",
    "ARABIC LETTER NOON": "n",
    "ARABIC LETTER HEH": "h",
    "ARABIC LETTER WAW": "w",
    "ARABIC LETTER ALEF MAKSURA": "e",
    "ARABIC LETTER YEH": "y",
    "ARABIC FATHATAN": "W",
    "ARABIC DAMMATAN": "X",
    "ARABIC KASRATAN": "Y",
    "ARABIC FATHA": "a",
    "ARABIC DAMMA": "u",
    "ARABIC KASRA": "i",
    "ARABIC SHADDA": "C",
    "ARABIC SUKUN": "g",
    "ARABIC COMMA": ",",
    "ARABIC SEMICOLON": ";",
    "ARABIC QUESTION MARK": "?",
    "NO-BREAK SPACE": "\u00a0",
}


def arabic_translit(codec, extra_names):
    names = dict(ARABIC_TRANSLIT)
    names.update(extra_names)
    table = []
    for b in range(256):
        if b < 128:
            table.append(b)
            continue
        char = decode(codec, b)
        name = unicodedata.name(char, "") if char else ""
        mapped = names.get(name)
        table.append(ord(mapped) if mapped else 0)
    return table


def cp1250_to_latin2():
    moves = {
        0x8A: 0xA9, 0x8C: 0xA6, 0x8D: 0xAB, 0x8F: 0xAC, 0x9A: 0xB9, 0x9C: 0xB6,
        0x9D: 0xBB, 0x9F: 0xBC, 0xA1: 0xB7, 0xA5: 0xA1, 0xA6: 0x8F, 0xA9: 0x8A,
        0xAB: 0x8C, 0xAC: 0xAE, 0xAE: 0x9A, 0xB1: 0xBE, 0xB5: 0x8D, 0xB6: 0x9D,
        0xB7: 0x9F, 0xB9: 0xB1, 0xBB: 0x9C, 0xBC: 0xA5, 0xBE: 0xB5,
    }
    assert len(moves) == 23
    return [moves.get(b, b) for b in range(256)]


def accent_base(codec, byte):
    """The byte of the letter without its accent, in the same code page."""
    char = decode(codec, byte)
    base = unicodedata.normalize("NFD", char)[0]
    return encode(codec, base)


# Windows-1252 letters that lose their accent (ranges inclusive); every other
# byte, ligatures and letters such as C-cedilla or eth included, stays.
UNACCENTED_1252 = [(0x8A, 0x8A), (0x8E, 0x8E), (0x9A, 0x9A), (0x9E, 0x9F),
                   (0xC0, 0xC5), (0xC8, 0xCF), (0xD2, 0xD6), (0xD9, 0xDD),
                   (0xE0, 0xE5), (0xE8, 0xEF), (0xF2, 0xF6), (0xF9, 0xFD),
                   (0xFF, 0xFF)]


def unaccent_1252():
    table = list(range(256))
    for first, last in UNACCENTED_1252:
        for b in range(first, last + 1):
            table[b] = accent_base("cp1252", b)
    return table


def cp1252_to_cp437():
    # The em dash becomes the horizontal box line, superscript three the
    # superscript n.
    return by_identity("cp1252", "cp437", {0x97: 0xC4, 0xB3: 0xFC})


def cp1252_to_cp437_nld():
    """The Dutch grapheme-to-phoneme variant: some capitals become the DOS
    small letters the Dutch rules know, some letters lose their accent, and a
    few signs are dropped."""
    table = cp1252_to_cp437()
    for b in [0x7F, 0xA0, 0xB0, 0xB1, 0xB2, 0xB3, 0xB5, 0xB7, 0xBC, 0xE1]:
        table[b] = 0
    table[0x9F] = 0x98
    capitals = {0xC0: 0x85, 0xC2: 0x83, 0xC8: 0x8A, 0xCA: 0x88, 0xCB: 0x89,
                0xCC: 0x8D, 0xCD: 0xA1, 0xCE: 0x8C, 0xCF: 0x8B, 0xDA: 0xA3}
    for b, v in capitals.items():
        table[b] = v
    for b in (0xD2, 0xD3, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6):
        table[b] = ord("o")
    for b in (0xD4, 0xD5, 0xD6):
        table[b] = ord("O")
    table[0xF7] = ord("/")
    return table


def cp1251_to_cp866():
    # The bullet of Windows-1251 becomes the bullet operator of code page 866.
    return by_identity("cp1251", "cp866", {0x95: 0xF9})


TABLES = [
    ("ucs_table_cp437_to_cp1252",
     "DOS code page 437 to Windows-1252 (0: no equivalent; the bullet operator\n"
     "// gives the middle dot and superscript n gives superscript three).",
     by_identity("cp437", "cp1252", {0xF9: 0xB7, 0xFC: 0xB3})),
    ("ucs_table_cp866_to_cp1251",
     "DOS code page 866 to Windows-1251 (0: no equivalent; the bullet operator\n"
     "// gives the bullet).",
     by_identity("cp866", "cp1251", {0xF9: 0x95})),
    ("ucs_table_cp1250_to_latin2",
     "Windows-1250 to ISO-8859-2 for Polish text.",
     cp1250_to_latin2()),
    ("ucs_table_cp1256_to_translit",
     "Windows-1256 Arabic to the one-letter ASCII transliteration (0: none).",
     arabic_translit("cp1256", {"MULTIPLICATION SIGN": "*", "DIVISION SIGN": "/"})),
    ("ucs_table_iso8859_6_to_translit",
     "ISO-8859-6 Arabic to the one-letter ASCII transliteration (0: none).",
     arabic_translit("iso8859_6", {"CURRENCY SIGN": "$"})),
    ("ucs_table_unaccent",
     "Windows-1252 letters to their base letter without accent.",
     unaccent_1252()),
    ("ucs_table_cp1252_to_cp437",
     "Windows-1252 to DOS code page 437 (0: no equivalent; the em dash gives\n"
     "// the horizontal box line and superscript three gives superscript n).",
     cp1252_to_cp437()),
    ("ucs_table_cp1252_to_cp437_nld",
     "Windows-1252 to the DOS code page 437 of the Dutch letter rules (0: no\n"
     "// equivalent or dropped).",
     cp1252_to_cp437_nld()),
    ("ucs_table_cp1251_to_cp866",
     "Windows-1251 to DOS code page 866 (0: no equivalent; the bullet gives\n"
     "// the bullet operator).",
     cp1251_to_cp866()),
]


def c_table(name, comment, table):
    lines = ["// " + comment, "extern const unsigned char %s[256] = {" % name]
    for row in range(0, 256, 16):
        lines.append("    " + " ".join("0x%02X," % v for v in table[row:row + 16]))
    lines.append("};")
    return "\n".join(lines)


def main():
    print("// Generated by gen_codepage_tables.py; do not edit.")
    print("// Byte tables of the code-page conversions: entry b is the byte that")
    print("// byte b becomes.")
    print('#include "global/lib_ucs/ucs_codepage.h"')
    print()
    print("\n\n".join(c_table(*t) for t in TABLES))


if __name__ == "__main__":
    main()
