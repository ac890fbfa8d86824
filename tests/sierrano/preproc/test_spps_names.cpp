// The Spanish name tables of the scanner frame: each as long as the lib_ucs
// set it is index-parallel to, every name ending in one blank, and its
// Windows-1252 bytes decoding to the readable UTF-8 source.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "global/lib_ucs/ucs_charsets.h"
#include "global/lib_ucs/ucs_reading.h"
#include "global/lib_ucs/ucs_utf8.h"
#include "sierrano/preproc/spps.h"
#include "sierrano/preproc/spps_texts.h"

namespace {

// The first text of every row of each table of the UTF-8 source.
std::map<std::string, std::vector<std::string>> source_tables() {
  std::map<std::string, std::vector<std::string>> tables;
  std::ifstream in(KVX_SOURCE_DIR "/sierrano/preproc/spps_texts.txt");
  std::string table;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind('[', 0) == 0) {
      table = line.substr(1, line.find_first_of(" ]") - 1);
      continue;
    }
    const size_t open = line.find('"');
    if (line.empty() || line[0] == '#' || open == std::string::npos) continue;
    const size_t close = line.find('"', open + 1);
    tables[table].push_back(line.substr(open + 1, close - open - 1));
  }
  return tables;
}

struct NameTable {
  const char* name;
  const char* const* names;
  size_t count;      // entries of the table
  size_t expected;   // the size of the set it is parallel to
};

const NameTable kTables[] = {
    {"spps_letter_names", spps_letter_names, std::size(spps_letter_names), std::strlen(ucs_charsets[UCS_UPPER])},
    {"spps_symbol_names", spps_symbol_names, std::size(spps_symbol_names), std::strlen(ucs_charsets[UCS_SYMBOLS])},
    {"spps_math_names", spps_math_names, std::size(spps_math_names), std::strlen(ucs_charsets[UCS_MATH])},
    {"spps_url_readings", spps_url_readings, std::size(spps_url_readings), UCS_URL_PREFIX_COUNT + 1},
    {"spps_units", spps_units, 10, 10},
};

TEST(SppsNames, EachTableIsAsLongAsItsSet) {
  EXPECT_EQ(std::strlen(ucs_charsets[UCS_UPPER]), std::strlen(ucs_charsets[UCS_LOWER]));
  for (const NameTable& t : kTables) EXPECT_EQ(t.count, t.expected) << t.name;
  EXPECT_EQ(std::size(spps_letter_names), 61u);
  EXPECT_EQ(std::size(spps_symbol_names), 103u);
}

TEST(SppsNames, EveryNameEndsInOneBlank) {
  for (const NameTable& t : kTables) {
    for (size_t i = 0; i < t.count; ++i) {
      const std::string name = t.names[i];
      SCOPED_TRACE(std::string(t.name) + " entry " + std::to_string(i) + " \"" + name + "\"");
      // The empty last web-address prefix reads nothing; the two
      // backslashes' reading keeps the second blank of its description.
      if (t.names == spps_url_readings && (i + 1 == t.count || i + 2 == t.count)) continue;
      ASSERT_GE(name.size(), 2u);
      EXPECT_EQ(name.back(), ' ');
      EXPECT_NE(name[name.size() - 2], ' ');
    }
  }
  EXPECT_STREQ(spps_url_readings[UCS_URL_PREFIX_COUNT - 1], "barrabarra  ");
  EXPECT_STREQ(spps_url_readings[UCS_URL_PREFIX_COUNT], "");
  EXPECT_STREQ(spps_language.at_reading, "arroba ");
}

TEST(SppsNames, TheBytesDecodeToTheReadableSource) {
  const auto tables = source_tables();
  for (const NameTable& t : kTables) {
    const auto found = tables.find(t.name);
    ASSERT_NE(found, tables.end()) << t.name;
    ASSERT_GE(found->second.size(), t.count) << t.name;
    for (size_t i = 0; i < t.count; ++i) {
      EXPECT_EQ(ucs_cp1252_to_utf8(t.names[i]), found->second[i]) << t.name << " entry " << i;
    }
  }
}

// Spot checks of the code page: letters and symbols above 127 are at the
// byte of their set's character.
TEST(SppsNames, NamesStandAtTheirCharacters) {
  struct Spot {
    char character;
    const char* utf8_name;
  };
  const Spot letters[] = {{'\xD1', "ene con tilde "}, {'\xF1', "ene con tilde "}, {'\x8C', "ligadura o e "},
                          {'\x9F', "i griega con di\u00e9resis "}, {'\xDC', "u con di\u00e9resis "}, {'J', "jota "}};
  for (const Spot& s : letters) {
    char out[64] = "";
    const char text[2] = {s.character, '\0'};
    ucs_spell(out, sizeof out, text, spps_letter_names, ucs_charsets[UCS_UPPER], ucs_charsets[UCS_LOWER]);
    EXPECT_EQ(ucs_cp1252_to_utf8(out), s.utf8_name) << static_cast<int>(static_cast<unsigned char>(s.character));
  }
  const Spot symbols[] = {{'\x80', "euro "}, {'!', "final de exclamaci\u00f3n "}, {'\xBF', "principio de interrogaci\u00f3n "},
                          {'\xA0', "espacio que no se puede cortar "}, {'$', "d\u00f3lar "}, {'\xFE', "Thorn "}};
  for (const Spot& s : symbols) {
    char out[64] = "";
    ucs_append_char_name(out, sizeof out, s.character, spps_symbol_names, ucs_charsets[UCS_SYMBOLS]);
    EXPECT_EQ(ucs_cp1252_to_utf8(out), s.utf8_name) << static_cast<int>(static_cast<unsigned char>(s.character));
  }
  char out[64] = "";
  ucs_append_math_name(out, sizeof out, '\xF7', spps_math_names, ucs_charsets[UCS_MATH]);
  EXPECT_STREQ(out, "dividido por ");
}

}  // namespace
