// volgrin's data files on the small data set: what each loader makes of
// its file, the limits of each format (every file beyond them fails the
// open with its message), and a second channel of the same engine instance
// that finds everything loaded.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/byteio.h"
#include "tests/volgrin/volgrin_fixture.h"
#include "tests/volgrin/volgrin_run.h"

namespace {

using namespace volgrin_test;
using Files = std::map<std::string, std::string>;

size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The set's wordstr.par with its first flag (line 22, after 0xBA) written
// as value.
std::string data_test_wordstr_flag(const std::string& value) {
  std::string text = DataSet().at("wordstr.par");
  const std::string flag = "P22 \xBA" "0";
  return text.replace(text.find(flag), flag.size(), "P22 \xBA" + value);
}

const uint8_t* block(const Canal* canal, int32_t offset) {
  return static_cast<const uint8_t*>(volgrin_table(canal, offset));
}

TEST(VolgrinData, TheSetLoadsIntoItsTables) {
  VolgrinChain chain;
  ASSERT_TRUE(chain.Init()) << chain.log();
  const Canal* canal = chain.canal();
  const VolgrinGlobals* g = canal->Globals;
  // f1.dat and its class index: two records of class 10, one of class 0.
  const uint8_t* f1 = block(canal, g->F1Table);
  EXPECT_EQ(f1[9], 0xFF);
  EXPECT_EQ(f1[10], 0xFF);
  ASSERT_NE(canal->F2Index, nullptr);
  const uint8_t* class10 = canal->F2Index + 10 * VOLGRIN_F2_ENTRY;
  EXPECT_EQ(kvx::get_le32(class10), 2u);
  EXPECT_EQ(kvx::get_le32(class10 + 8), 0u);
  EXPECT_EQ(kvx::get_le32(class10 + 12), 3u);
  EXPECT_EQ(kvx::get_le32(canal->F2Index), 1u);
  EXPECT_EQ(kvx::get_le32(canal->F2Index + 8), 6u);
  // The class indexes of the inflexion tables.
  EXPECT_EQ(canal->NonVerbClass[1], 1);
  EXPECT_EQ(canal->VerbClass[255], 255);
  // Types: slot 1 cell 1 is "sub type" (8 characters of the first line).
  const uint8_t* cell = volgrin_types_cell(canal, 1, 1, 0);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(cell + 1), cell[0]), "sub type");
  const uint8_t* short_cell = volgrin_types_cell(canal, 7, 1, 0);
  EXPECT_EQ(short_cell[0], 3) << "\" 0\" and its line end from column 15";
  // wordstr.par: P0 is field 1 of line 7 over 100, P19 field 1 of line 43.
  EXPECT_FLOAT_EQ(canal->ProsoPar[0], 0.71f);
  EXPECT_FLOAT_EQ(canal->ProsoPar[18], 2.04f);
  EXPECT_FLOAT_EQ(canal->ProsoPar[19], 431);
  EXPECT_FLOAT_EQ(canal->ProsoPar[34], 741);
  // duration.par: three entries.
  EXPECT_EQ(canal->DurCount, 3);
  EXPECT_EQ(kvx::get_le32(canal->DurTable + 4), 40u);
  // The transfer lists: one pair (the odd last line is not used).
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(canal->TransferA + VOLGRIN_TRANSFER_RECORD)), "\xE7\xE2\xAE");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(canal->TransferB + VOLGRIN_TRANSFER_RECORD)), "\xE8\xE2\xAE");
  // The dictionary index and the channel's copy.
  EXPECT_EQ(canal->DictIndexCount, 2);
  EXPECT_EQ(canal->DictIndexCopy[2 * VOLGRIN_INDEX_RECORD], 0xFF);
  EXPECT_EQ(kvx::get_le32(canal->DictIndexCopy.data() + 2 * VOLGRIN_INDEX_RECORD + 40), 7u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(canal->DictIndexCopy.data())), "k0");
  // The intonation table: record 1 from line 0.
  const uint8_t* tune = block(canal, g->IntonTable) + VOLGRIN_TUNE_RECORD;
  EXPECT_EQ(tune[0], 'T');
  EXPECT_EQ(tune[1], 'A');
  EXPECT_EQ(tune[3 + 38], 38);
  // The code tables.
  EXPECT_EQ(canal->CodeTab3[(38 - 3) * VOLGRIN_TAB3_LIST], 8);
  EXPECT_EQ(canal->CodeTab20b[(40 - 20) * VOLGRIN_CODE_LIST + 4], 86);
  EXPECT_NE(std::strchr(canal->WordChars, '\xF1'), nullptr);
}

TEST(VolgrinData, TheDigitFilesFillTheirTables) {
  VolgrinChain chain;
  ASSERT_TRUE(chain.Init()) << chain.log();
  const Canal* canal = chain.canal();
  const VolgrinGlobals* g = canal->Globals;
  auto word = [&](int32_t table, size_t entry) {
    return std::string(reinterpret_cast<const char*>(block(canal, table) + entry * VOLGRIN_DIGIT_ENTRY));
  };
  auto d1 = [&](int digit, int form, int place) {
    return word(g->Digit1, static_cast<size_t>((digit * 15 + form) * 9 + place));
  };
  EXPECT_EQ(d1(0, 7, 3), "w0");
  EXPECT_EQ(d1(1, 0, 0), "w2");
  EXPECT_EQ(d1(1, 4, 8), "w50");
  EXPECT_EQ(d1(1, 5, 0), "") << "no line names form 5 of digit 1";
  EXPECT_EQ(d1(2, 3, 4), "w90");
  EXPECT_EQ(d1(9, 14, 0), "w153");
  EXPECT_EQ(word(g->Digit2, 4 * 15 + 4), "w166") << "a later line overwrites";
  EXPECT_EQ(word(g->Digit3, 9 * 15 + 14), "w296");
  EXPECT_EQ(word(g->Digit4, 19 * 15 + 12), "w334");
}

// One file changed or removed: the open fails and the log says why.
TEST(VolgrinData, FilesBeyondTheirLimitsFailTheOpen) {
  std::string f1_over(48779, '\0');
  std::string f1_crowded;
  for (int i = 0; i < 1501; ++i) f1_crowded += std::string("\x01\x05", 2);
  std::string long_key = std::string(1, 40) + std::string(40, 'k') + std::string("\x01\x00\x02\x00", 4);
  struct Case {
    const char* what;
    std::string file;
    std::string bytes;
    bool remove;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"f1.dat too large", "f1.dat", f1_over, false, "more than 48778 bytes"},
      {"a class of 1501 records", "f1.dat", f1_crowded, false, "more than 1500 records in a class"},
      {"a key of 40 characters", "d.ind", long_key, false, "a key of more than 39 characters"},
      {"80 index entries", "d.ind", DictIndex(80, 1), false, "more than 79 entries"},
      {"101 durations", "duration.par", Durations(101), false, "bad static data file (TabAlo)"},
      {"a duration line without separators", "duration.par", "h\nh\nh\nh\nab 12\nclose\n", false,
       "\x8F" "File"},
      {"a duration beyond any integer", "duration.par", "h\nh\nh\nh\nab \xB3 x \xB3 1e99\nclose\n", false,
       "a duration beyond any integer"},
      {"a wordstr.par flag beyond any integer", "wordstr.par", data_test_wordstr_flag("3e10"), false,
       "a flag beyond any integer"},
      {"a short wordstr.par", "wordstr.par", "one line\n", false, "fewer than 75 lines"},
      {"a short digit file", "digit3.ini", "w\n", false, "fewer than 373 lines"},
      {"a short physical.int line", "physical.int", "AB 1 2 3\n", false, "Initialization Physical Parameters Error"},
      {"pitch.par without =", "pitch.par", "83\n", false, "File pitch.par is bad"},
      {"a short types file", "types.vrb", "one\n", false, "fewer lines than its types"},
      {"f2.dat missing", "f2.dat", "", true, "Cannot find the inflexion inform table \"f.dat\", module volgrin."},
      {"pitch.par missing", "pitch.par", "", true, "Cannot find file \"pitch.par\", module volgrin."},
      {"types.adj missing", "types.adj", "", true, "Cannot find the file \"types.adj\", module volgrin."},
      {"s.dat missing", "s.dat", "", true, "Cannot find file \"s.ind\", module volgrin."},
  };
  for (const Case& c : cases) {
    VolgrinChain chain(c.remove ? std::map<std::string, std::string>{} : std::map<std::string, std::string>{{c.file, c.bytes}},
                       c.remove ? std::vector<std::string>{c.file} : std::vector<std::string>{});
    EXPECT_FALSE(chain.Init()) << c.what;
    EXPECT_NE(chain.log().find(c.message), std::string::npos) << c.what << "\n" << chain.log();
  }
}

TEST(VolgrinData, LimitsThatStillOpen) {
  {
    VolgrinChain chain(Files{{"duration.par", Durations(100)}, {"d.ind", DictIndex(79, 3)}});
    ASSERT_TRUE(chain.Init()) << chain.log();
    EXPECT_EQ(chain.canal()->DurCount, 100);
    EXPECT_EQ(chain.canal()->DictIndexCount, 79);
  }
  {
    // A table line of blanks ends the table; a blank name byte is zero.
    VolgrinChain chain(Files{{"duration.par", "h\nh\nh\nh\na  \xB3 x \xB3 50\n  \xB3 x \xB3 60\nb \xB3 x \xB3 70\nclose\n"}});
    ASSERT_TRUE(chain.Init()) << chain.log();
    EXPECT_EQ(chain.canal()->DurCount, 1);
    EXPECT_EQ(chain.canal()->DurTable[1], 0);
  }
  {
    // Records out of descending class order: the one after class 0 is left.
    VolgrinChain chain(Files{{"f1.dat", std::string("\x01\x00\x01\x05", 4)}});
    ASSERT_TRUE(chain.Init()) << chain.log();
    EXPECT_EQ(kvx::get_le32(chain.canal()->F2Index), 1u);
    EXPECT_EQ(kvx::get_le32(chain.canal()->F2Index + 5 * VOLGRIN_F2_ENTRY), 0u);
  }
}

TEST(VolgrinData, ASecondChannelOfTheInstanceFindsEverythingLoaded) {
  VolgrinChain chain({}, {}, "volgrin volgrin");
  ASSERT_TRUE(chain.Init()) << chain.log();
  const auto* first = static_cast<const Canal*>(chain.chain().Data(0));
  const auto* second = static_cast<const Canal*>(chain.chain().Data(1));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->Globals, second->Globals);
  EXPECT_EQ(first->F2Index, second->F2Index);
  EXPECT_EQ(first->ProsoPar, second->ProsoPar);
  EXPECT_NE(first->DictIndexCopy.data(), second->DictIndexCopy.data());
  // Each channel writes the trace; the loader (its "Chargement de" line)
  // runs once.
  const std::string log = chain.log();
  EXPECT_EQ(count(log, "\tprosodic parameters\t"), 2u);
  EXPECT_EQ(count(log, "wordstr.par"), 3u);
}

// Engine instances of one process read one copy of the tables built from
// the same files; what a channel changes (the prosodic parameters, the
// instance's record) stays its instance's own, and a file changed on disk
// gives tables of its own.
TEST(VolgrinData, InstancesOfTheProcessShareTheTables) {
  kvx::test::TempDir dir;
  const std::string resources = WriteDataSet(dir, DataSet());
  VolgrinChain first(ResourceFile{resources});
  VolgrinChain second(ResourceFile{resources});
  ASSERT_TRUE(first.Init()) << first.log();
  ASSERT_TRUE(second.Init()) << second.log();
  const Canal* a = first.canal();
  const Canal* b = second.canal();
  ASSERT_NE(a->Shared, nullptr);
  EXPECT_EQ(a->Shared, b->Shared);
  EXPECT_EQ(a->DictD, b->DictD);
  EXPECT_EQ(a->F2Index, b->F2Index);
  EXPECT_EQ(block(a, a->Globals->F1Table), block(b, b->Globals->F1Table));
  EXPECT_NE(a->Globals, b->Globals);
  ASSERT_NE(a->ProsoPar, nullptr);
  EXPECT_NE(a->ProsoPar, b->ProsoPar);
  EXPECT_EQ(a->ProsoPar[0], b->ProsoPar[0]);
  EXPECT_EQ(a->DictIndexCount, 2);

  dir.write("data/d.ind", DictIndex(3, 7));
  VolgrinChain third(ResourceFile{resources});
  ASSERT_TRUE(third.Init()) << third.log();
  EXPECT_NE(third.canal()->Shared, a->Shared);
  EXPECT_EQ(third.canal()->DictIndexCount, 3);
  EXPECT_EQ(a->DictIndexCount, 2);
}

}  // namespace
