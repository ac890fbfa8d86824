/*
 * Checks the code page tables and the converters built on them. Single table entries are looked up
 * through parameterized cases, then two tests scan tables as a whole, and the last group runs the
 * converters on short strings. A table is indexed by the source byte and holds the target byte,
 * with 0x00 for a character that has no equivalent. The converters work in place on a terminated
 * string and leave such characters out, so the text can become shorter; the tests therefore pass
 * writable arrays and, where it matters, compare the returned length.
 */
#include <gtest/gtest.h>

#include <string>

#include "global/lib_ucs/ucs_codepage.h"

namespace {

// One expected table entry: table[from] must be to. Both bytes are unsigned char, so values from
// 0x80 up index the table directly, where a signed char would turn negative. A to of 0x00 expects
// that the character has no equivalent.
struct TableCase {
  const char* name;
  const unsigned char* table;
  unsigned char from;
  unsigned char to;
};

class CodePageTable : public ::testing::TestWithParam<TableCase> {};

TEST_P(CodePageTable, MapsByte) {
  const TableCase& c = GetParam();
  // The byte is cast to int for the message because a stream prints an unsigned char as a
  // character, even after std::hex.
  EXPECT_EQ(c.table[c.from], c.to) << c.name << " byte 0x" << std::hex << int(c.from);
}

// The plain and the Dutch table to code page 437 are probed with many of the same bytes, so their
// differences show here. 0xE9 gives 0x82 in both, but 0xC0 has no equivalent in the plain table
// and gives 0x85, the small a grave, in the Dutch one. 0xB3 goes the other way: 0xFC in the plain
// table, nothing in the Dutch one. A change to one of the two tables must not be copied blindly to
// the other.
INSTANTIATE_TEST_SUITE_P(
    Tables, CodePageTable,
    ::testing::Values(
        // DOS 437 -> Windows-1252: letters by identity, box drawing has none,
        // bullet operator and superscript n are special.
        TableCase{"437 c-cedilla", ucs_table_cp437_to_cp1252, 0x80, 0xC7},
        TableCase{"437 u-umlaut", ucs_table_cp437_to_cp1252, 0x81, 0xFC},
        TableCase{"437 sharp s", ucs_table_cp437_to_cp1252, 0xE1, 0xDF},
        TableCase{"437 box", ucs_table_cp437_to_cp1252, 0xC4, 0x00},
        TableCase{"437 bullet op", ucs_table_cp437_to_cp1252, 0xF9, 0xB7},
        TableCase{"437 sup n", ucs_table_cp437_to_cp1252, 0xFC, 0xB3},
        TableCase{"437 ascii", ucs_table_cp437_to_cp1252, 'a', 'a'},
        // DOS 866 -> Windows-1251.
        TableCase{"866 A", ucs_table_cp866_to_cp1251, 0x80, 0xC0},
        TableCase{"866 ya", ucs_table_cp866_to_cp1251, 0xEF, 0xFF},
        TableCase{"866 yo", ucs_table_cp866_to_cp1251, 0xF1, 0xB8},
        TableCase{"866 bullet", ucs_table_cp866_to_cp1251, 0xF9, 0x95},
        TableCase{"866 box", ucs_table_cp866_to_cp1251, 0xB3, 0x00},
        // Windows-1250 -> ISO-8859-2.
        TableCase{"1250 S caron", ucs_table_cp1250_to_latin2, 0x8A, 0xA9},
        TableCase{"1250 s acute", ucs_table_cp1250_to_latin2, 0x9C, 0xB6},
        TableCase{"1250 A ogonek", ucs_table_cp1250_to_latin2, 0xA5, 0xA1},
        TableCase{"1250 a ogonek", ucs_table_cp1250_to_latin2, 0xB9, 0xB1},
        TableCase{"1250 z dot", ucs_table_cp1250_to_latin2, 0xBF, 0xBF},
        TableCase{"1250 L stroke", ucs_table_cp1250_to_latin2, 0xA3, 0xA3},
        // Windows-1256 -> transliteration.
        TableCase{"1256 hamza", ucs_table_cp1256_to_translit, 0xC1, '\''},
        TableCase{"1256 alef madda", ucs_table_cp1256_to_translit, 0xC2, 'E'},
        TableCase{"1256 alef", ucs_table_cp1256_to_translit, 0xC7, 'A'},
        TableCase{"1256 sheen", ucs_table_cp1256_to_translit, 0xD4, 'O'},
        TableCase{"1256 ain", ucs_table_cp1256_to_translit, 0xDA, '`'},
        TableCase{"1256 yeh", ucs_table_cp1256_to_translit, 0xED, 'y'},
        TableCase{"1256 shadda", ucs_table_cp1256_to_translit, 0xF8, 'C'},
        TableCase{"1256 times", ucs_table_cp1256_to_translit, 0xD7, '*'},
        TableCase{"1256 divide", ucs_table_cp1256_to_translit, 0xF7, '/'},
        TableCase{"1256 comma", ucs_table_cp1256_to_translit, 0xA1, ','},
        TableCase{"1256 nbsp", ucs_table_cp1256_to_translit, 0xA0, 0xA0},
        TableCase{"1256 e-acute", ucs_table_cp1256_to_translit, 0xE9, 0x00},
        // ISO-8859-6 -> transliteration.
        TableCase{"8859-6 alef", ucs_table_iso8859_6_to_translit, 0xC7, 'A'},
        TableCase{"8859-6 teh marbuta", ucs_table_iso8859_6_to_translit, 0xC9, 'p'},
        TableCase{"8859-6 question", ucs_table_iso8859_6_to_translit, 0xBF, '?'},
        TableCase{"8859-6 currency", ucs_table_iso8859_6_to_translit, 0xA4, '$'},
        TableCase{"8859-6 sukun", ucs_table_iso8859_6_to_translit, 0xF2, 'g'},
        TableCase{"8859-6 unassigned", ucs_table_iso8859_6_to_translit, 0xA1, 0x00},
        // Windows-1252 without accents.
        TableCase{"unaccent E acute", ucs_table_unaccent, 0xC9, 'E'},
        TableCase{"unaccent y diaeresis", ucs_table_unaccent, 0xFF, 'y'},
        TableCase{"unaccent Y diaeresis", ucs_table_unaccent, 0x9F, 'Y'},
        TableCase{"unaccent S caron", ucs_table_unaccent, 0x8A, 'S'},
        TableCase{"unaccent z caron", ucs_table_unaccent, 0x9E, 'z'},
        TableCase{"unaccent AE", ucs_table_unaccent, 0xC6, 0xC6},
        TableCase{"unaccent c cedilla", ucs_table_unaccent, 0xE7, 0xE7},
        TableCase{"unaccent eth", ucs_table_unaccent, 0xD0, 0xD0},
        TableCase{"unaccent O slash", ucs_table_unaccent, 0xD8, 0xD8},
        TableCase{"unaccent times", ucs_table_unaccent, 0xD7, 0xD7},
        // Windows-1252 -> DOS 437.
        TableCase{"1252 em dash", ucs_table_cp1252_to_cp437, 0x97, 0xC4},
        TableCase{"1252 sup three", ucs_table_cp1252_to_cp437, 0xB3, 0xFC},
        TableCase{"1252 e acute", ucs_table_cp1252_to_cp437, 0xE9, 0x82},
        TableCase{"1252 C cedilla", ucs_table_cp1252_to_cp437, 0xC7, 0x80},
        TableCase{"1252 nbsp", ucs_table_cp1252_to_cp437, 0xA0, 0xFF},
        TableCase{"1252 middle dot", ucs_table_cp1252_to_cp437, 0xB7, 0xFA},
        TableCase{"1252 euro", ucs_table_cp1252_to_cp437, 0x80, 0x00},
        TableCase{"1252 A grave", ucs_table_cp1252_to_cp437, 0xC0, 0x00},
        TableCase{"1252 del", ucs_table_cp1252_to_cp437, 0x7F, 0x7F},
        // The Dutch variant.
        TableCase{"nld del", ucs_table_cp1252_to_cp437_nld, 0x7F, 0x00},
        TableCase{"nld nbsp", ucs_table_cp1252_to_cp437_nld, 0xA0, 0x00},
        TableCase{"nld degree", ucs_table_cp1252_to_cp437_nld, 0xB0, 0x00},
        TableCase{"nld sup three", ucs_table_cp1252_to_cp437_nld, 0xB3, 0x00},
        TableCase{"nld micro", ucs_table_cp1252_to_cp437_nld, 0xB5, 0x00},
        TableCase{"nld middle dot", ucs_table_cp1252_to_cp437_nld, 0xB7, 0x00},
        TableCase{"nld quarter", ucs_table_cp1252_to_cp437_nld, 0xBC, 0x00},
        TableCase{"nld a acute", ucs_table_cp1252_to_cp437_nld, 0xE1, 0x00},
        TableCase{"nld Y diaeresis", ucs_table_cp1252_to_cp437_nld, 0x9F, 0x98},
        TableCase{"nld A grave", ucs_table_cp1252_to_cp437_nld, 0xC0, 0x85},
        TableCase{"nld A circumflex", ucs_table_cp1252_to_cp437_nld, 0xC2, 0x83},
        TableCase{"nld E grave", ucs_table_cp1252_to_cp437_nld, 0xC8, 0x8A},
        TableCase{"nld E circumflex", ucs_table_cp1252_to_cp437_nld, 0xCA, 0x88},
        TableCase{"nld E diaeresis", ucs_table_cp1252_to_cp437_nld, 0xCB, 0x89},
        TableCase{"nld I grave", ucs_table_cp1252_to_cp437_nld, 0xCC, 0x8D},
        TableCase{"nld I acute", ucs_table_cp1252_to_cp437_nld, 0xCD, 0xA1},
        TableCase{"nld I circumflex", ucs_table_cp1252_to_cp437_nld, 0xCE, 0x8C},
        TableCase{"nld I diaeresis", ucs_table_cp1252_to_cp437_nld, 0xCF, 0x8B},
        TableCase{"nld U acute", ucs_table_cp1252_to_cp437_nld, 0xDA, 0xA3},
        TableCase{"nld O grave", ucs_table_cp1252_to_cp437_nld, 0xD2, 'o'},
        TableCase{"nld O acute", ucs_table_cp1252_to_cp437_nld, 0xD3, 'o'},
        TableCase{"nld O circumflex", ucs_table_cp1252_to_cp437_nld, 0xD4, 'O'},
        TableCase{"nld O tilde", ucs_table_cp1252_to_cp437_nld, 0xD5, 'O'},
        TableCase{"nld O diaeresis", ucs_table_cp1252_to_cp437_nld, 0xD6, 'O'},
        TableCase{"nld o diaeresis", ucs_table_cp1252_to_cp437_nld, 0xF6, 'o'},
        TableCase{"nld o tilde", ucs_table_cp1252_to_cp437_nld, 0xF5, 'o'},
        TableCase{"nld divide", ucs_table_cp1252_to_cp437_nld, 0xF7, '/'},
        TableCase{"nld e acute", ucs_table_cp1252_to_cp437_nld, 0xE9, 0x82},
        TableCase{"nld em dash", ucs_table_cp1252_to_cp437_nld, 0x97, 0xC4},
        // Windows-1251 -> DOS 866.
        TableCase{"1251 bullet", ucs_table_cp1251_to_cp866, 0x95, 0xF9},
        TableCase{"1251 A", ucs_table_cp1251_to_cp866, 0xC0, 0x80},
        TableCase{"1251 ya", ucs_table_cp1251_to_cp866, 0xFF, 0xEF},
        TableCase{"1251 Yo", ucs_table_cp1251_to_cp866, 0xA8, 0xF0},
        TableCase{"1251 numero", ucs_table_cp1251_to_cp866, 0xB9, 0xFC},
        TableCase{"1251 Dje", ucs_table_cp1251_to_cp866, 0x80, 0x00}));

// The Dutch table is not in this list because it maps 0x7F to 0x00, as the case "nld del" expects,
// and would fail at the last byte of the loop.
TEST(CodePageTables, AsciiStaysEverywhere) {
  for (const unsigned char* table : {ucs_table_cp437_to_cp1252, ucs_table_cp866_to_cp1251,
                                     ucs_table_cp1250_to_latin2, ucs_table_cp1256_to_translit,
                                     ucs_table_iso8859_6_to_translit, ucs_table_unaccent, ucs_table_cp1252_to_cp437,
                                     ucs_table_cp1251_to_cp866}) {
    // Byte 0 is part of the range: its entry is 0, the same value that marks a missing equivalent
    // elsewhere in a table.
    for (int b = 0; b < 128; ++b) EXPECT_EQ(table[b], b);
  }
}

// Counts the entries that differ from their own index; each comparison adds 0 or 1. 0x8A, which
// becomes 0xA9, adds one, while 0xA3, which stays, adds nothing. The total catches a byte that
// moves or stays by mistake, but not a moved byte with the wrong target, which is left to the
// single cases above.
TEST(CodePageTables, Cp1250MovesExactly23Bytes) {
  int moved = 0;
  for (int b = 0; b < 256; ++b) moved += ucs_table_cp1250_to_latin2[b] != b;
  EXPECT_EQ(moved, 23);
}

TEST(CodePageConvert, DropsCharactersWithoutEquivalent) {
  // The literal is split after \xC4 because a hex escape takes in each hex digit that follows, and
  // b is one.
  char text[] = "a\xC4" "b\x81";
  // Four bytes go in: a, the box character 0xC4, b and 0x81. The box character is dropped and 0x81
  // becomes 0xFC, so the returned length is 3.
  EXPECT_EQ(ucs_cp437_to_cp1252(text), 3u);
  EXPECT_EQ(std::string(text), "ab\xFC");
}

TEST(CodePageConvert, ArabicWord) {
  // Each byte gives one Latin letter: 0xD3 s, 0xE1 l, 0xC7 A and 0xE3 m. The short vowel is not
  // written in the Arabic word, so none appears after the s.
  char text[] = "\xD3\xE1\xC7\xE3";  // salam in Windows-1256
  ucs_cp1256_to_translit(text);
  EXPECT_EQ(std::string(text), "slAm");
}

TEST(CodePageConvert, Cp1252WithoutCp437EquivalentIsDroppedAndTheRestConverted) {
  // Of these 13 bytes, 0x80 and 0x8C have no equivalent, which leaves 11. The split after \x80
  // keeps the c of the word out of the hex escape.
  char text[] = "\x80" "caf\xE9 \x97 \x8C" "uvre";
  EXPECT_EQ(ucs_cp1252_to_cp437(text), 11u);
  EXPECT_EQ(std::string(text), "caf\x82 \xC4 uvre");
}

TEST(CodePageConvert, DutchVariantDropsItsSigns) {
  // 0xC8 turns into 0x8A, the small e grave, since 437 has no capital one. The degree sign 0xB0
  // vanishes but the spaces around it stay, hence the two spaces in the expected text.
  char text[] = "\xC8\xE9n \xB0 \xD6";
  ucs_cp1252_to_cp437_nld(text);
  EXPECT_EQ(std::string(text), "\x8A\x82n  O");
}

TEST(CodePageConvert, UnaccentKeepsLigatures) {
  // 0xC6 survives because the table maps it to itself; an entry of 0x00 would remove it from the
  // text.
  char text[] = "\xC9t\xE9 \xC6 \x8A\x9F";
  ucs_unaccent(text);
  EXPECT_EQ(std::string(text), "Ete \xC6 SY");
}

// Every Cyrillic letter that code page 866 holds (the Russian alphabet, Yo,
// and the Ukrainian and Belarusian letters of 866) comes back.
TEST(CodePageConvert, Cp1251ToCp866AndBackKeepsEveryCyrillicLetter) {
  std::string letters;
  for (int b = 0xC0; b <= 0xFF; ++b) letters += static_cast<char>(b);
  letters += "\xA8\xB8\xAA\xBA\xAF\xBF\xA1\xA2";
  std::string text = letters;
  // The lengths are checked as well as the text: a std::string keeps its size when its buffer is
  // shortened through data(), so a dropped letter shows directly in the returned length of 72.
  EXPECT_EQ(ucs_cp1251_to_cp866(text.data()), letters.size());
  EXPECT_EQ(ucs_cp866_to_cp1251(text.data()), letters.size());
  EXPECT_EQ(text, letters);
}

TEST(CodePageConvert, BulletsAreExchanged) {
  // 0x95 and 0xF9 must map to each other in both directions, so a bullet survives the round trip
  // just as the letters do.
  char text[] = "\x95";
  ucs_cp1251_to_cp866(text);
  EXPECT_EQ(std::string(text), "\xF9");
  ucs_cp866_to_cp1251(text);
  EXPECT_EQ(std::string(text), "\x95");
}

}  // namespace
