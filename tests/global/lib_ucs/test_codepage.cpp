#include <gtest/gtest.h>

#include <string>

#include "global/lib_ucs/ucs_codepage.h"

namespace {

struct TableCase {
  const char* name;
  const unsigned char* table;
  unsigned char from;
  unsigned char to;
};

class CodePageTable : public ::testing::TestWithParam<TableCase> {};

TEST_P(CodePageTable, MapsByte) {
  const TableCase& c = GetParam();
  EXPECT_EQ(c.table[c.from], c.to) << c.name << " byte 0x" << std::hex << int(c.from);
}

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
        TableCase{"8859-6 unassigned", ucs_table_iso8859_6_to_translit, 0xA1, 0x00}));

TEST(CodePageTables, AsciiStaysEverywhere) {
  for (const unsigned char* table : {ucs_table_cp437_to_cp1252, ucs_table_cp866_to_cp1251,
                                     ucs_table_cp1250_to_latin2, ucs_table_cp1256_to_translit,
                                     ucs_table_iso8859_6_to_translit}) {
    for (int b = 0; b < 128; ++b) EXPECT_EQ(table[b], b);
  }
}

TEST(CodePageTables, Cp1250MovesExactly23Bytes) {
  int moved = 0;
  for (int b = 0; b < 256; ++b) moved += ucs_table_cp1250_to_latin2[b] != b;
  EXPECT_EQ(moved, 23);
}

TEST(CodePageConvert, DropsCharactersWithoutEquivalent) {
  char text[] = "a\xC4" "b\x81";
  EXPECT_EQ(ucs_cp437_to_cp1252(text), 3u);
  EXPECT_EQ(std::string(text), "ab\xFC");
}

TEST(CodePageConvert, ArabicWord) {
  char text[] = "\xD3\xE1\xC7\xE3";  // salam in Windows-1256
  ucs_cp1256_to_translit(text);
  EXPECT_EQ(std::string(text), "slAm");
}

}  // namespace
