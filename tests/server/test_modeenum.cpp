/*
 * Checks how voice mode files are recognised, parsed and collected into a list. The ModeFile tests
 * call the parsing functions directly on names, identifiers and files written to a temporary
 * folder. The ModeEnum tests let Init scan such a folder, then look records up by index or by Cmd
 * and encode them as wire images. The files must be written before Init, which returns 1 when it
 * finds usable modes and 0 otherwise.
 */
#include "server/modeenum.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/byteio.h"
#include "server/modefile.h"
#include "server_test_util.h"

using server_test::DefaultModeKeys;
using server_test::TempDir;
using server_test::WriteModeFile;

namespace {

// The ending must be lower-case ".inf" with at least one character before it.
TEST(ModeFile, NamesThatAreModeFiles) {
  struct Case {
    const char* name;
    bool mode;
  } cases[] = {{"fr.inf", true}, {"a.inf", true}, {".inf", false}, {"x.INF", false}, {"x.inf.bak", false},
               {"inf", false}};
  for (const Case& c : cases) EXPECT_EQ(kvx::modefile::IsModeFileName(c.name), c.mode) << c.name;
}

TEST(ModeFile, GuidGroupsInEitherCase) {
  TTSGUID guid;
  ASSERT_TRUE(kvx::modefile::ParseGuid("{12345678-9abc-DEF0-0102-030405060708}", guid));
  EXPECT_EQ(guid.Data1, 0x12345678u);
  EXPECT_EQ(guid.Data2, 0x9abcu);
  EXPECT_EQ(guid.Data3, 0xdef0u);
  // The last two groups of the text, 0102 and 030405060708, fill Data4 byte by byte in the order
  // written.
  const uint8_t tail[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(std::memcmp(guid.Data4, tail, 8), 0);
  // A text that stops matching keeps the groups read before.
  ASSERT_FALSE(kvx::modefile::ParseGuid("{0000abcd-12zz}", guid));
  EXPECT_EQ(guid.Data1, 0xabcdu);
  EXPECT_EQ(guid.Data2, 0x12u);
  EXPECT_EQ(guid.Data3, 0u);
}

TEST(ModeFile, RecordFromKeys) {
  TempDir dir;
  auto keys = DefaultModeKeys("Ondine16");
  keys["MODEINFO/MfgName"] = "Qu\xE9rel";
  keys.erase("MODEINFO/Gender");
  WriteModeFile(dir, "Ondine16.inf", keys);
  TTSEMODEINFO mode;
  ASSERT_TRUE(kvx::modefile::ReadModeInfo(dir.file("Ondine16.inf"), mode));
  // The byte 0xE9 is negative as a signed char, so widening it to 16 bits gives 0xFFE9. Index 6 is
  // the terminator after the six characters.
  EXPECT_EQ(mode.MfgName[2], 0xFFE9) << "bytes above 127 are sign-extended";
  EXPECT_EQ(mode.MfgName[6], 0);
  // -10 stored in 16 unsigned bits is 65536 - 10 = 0xFFF6; Features shows the same default in 32
  // bits.
  EXPECT_EQ(mode.Gender, 0xFFF6) << "a missing integer key is -10";
  EXPECT_EQ(mode.Features, 0xFFFFFFF6u);
  EXPECT_EQ(mode.Language, 0x40C);
  EXPECT_EQ(mode.Age, 30);
  EXPECT_EQ(mode.SamplesPerSec, 16000u);
  EXPECT_STREQ(mode.Cmd, "Ondine16");
}

TEST(ModeFile, RequiredKeysAndDataFile) {
  TempDir dir;
  const char* required[] = {"EngineID", "MfgName", "ProductName", "ModeID", "ModeName",
                            "Dialect",  "Speaker", "Style",       "Cmd"};
  // Each round starts from a full set of keys and removes a single one, so a failure names the key
  // that was not enforced.
  for (const char* key : required) {
    auto keys = DefaultModeKeys("v");
    keys.erase(std::string("MODEINFO/") + key);
    WriteModeFile(dir, "v.inf", keys);
    TTSEMODEINFO mode;
    EXPECT_FALSE(kvx::modefile::ReadModeInfo(dir.file("v.inf"), mode)) << key;
  }

  auto keys = DefaultModeKeys("v");
  // With IgnoreDataFile removed, the check really looks for the data file. One byte of content is
  // enough to pass.
  keys.erase("COMMAND/IgnoreDataFile");
  WriteModeFile(dir, "v.inf", keys);
  EXPECT_FALSE(kvx::modefile::HasDataFile(dir.file("v.inf"), dir.path())) << "data file missing";
  dir.write("v.dat", "x");
  EXPECT_TRUE(kvx::modefile::HasDataFile(dir.file("v.inf"), dir.path()));
  keys.erase("COMMAND/DataFile");
  WriteModeFile(dir, "v.inf", keys);
  // v.dat is still in the folder here, so the refusal comes from the missing key alone.
  EXPECT_FALSE(kvx::modefile::HasDataFile(dir.file("v.inf"), dir.path())) << "no DataFile key";
}

TEST(ModeEnum, ReadsEveryModeFileAndSkipsIncompleteOnes) {
  TempDir dir;
  WriteModeFile(dir, "a.inf", DefaultModeKeys("a"));
  WriteModeFile(dir, "b.inf", DefaultModeKeys("b"));
  auto noStyle = DefaultModeKeys("c");
  noStyle.erase("MODEINFO/Style");
  WriteModeFile(dir, "c.inf", noStyle);
  WriteModeFile(dir, "d.INF", DefaultModeKeys("d"));
  WriteModeFile(dir, ".inf", DefaultModeKeys("e"));

  CModeEnum modes(dir.path());
  ASSERT_EQ(modes.Init(), 1);
  // Of the five files just a.inf and b.inf count: c.inf lacks Style, d.INF has the wrong case and
  // .inf has no name before the ending. Skipping them does not make Init fail.
  ASSERT_EQ(modes.GetCount(), 2);
  EXPECT_EQ(modes.GetItem(2), nullptr);
  EXPECT_EQ(modes.GetItem(-1), nullptr);
  int index = -2;
  ASSERT_NE(modes.FindByCmd("b", &index), nullptr);
  // Going through the returned index avoids relying on the order in which the folder is read.
  EXPECT_STREQ(modes.GetItem(index)->Cmd, "b");
  EXPECT_EQ(modes.FindByCmd("c", &index), nullptr);
  // A failed search overwrites the index of the earlier hit with -1.
  EXPECT_EQ(index, -1);
  EXPECT_EQ(modes.FindByCmd("B", &index), nullptr) << "exact, case-sensitive";
}

TEST(ModeEnum, SameVoiceTwiceFindsTheFirstRecord) {
  TempDir dir;
  auto first = DefaultModeKeys("same");
  auto second = DefaultModeKeys("same");
  second["MODEINFO/Speaker"] = "Other";
  WriteModeFile(dir, "one.inf", first);
  WriteModeFile(dir, "two.inf", second);
  CModeEnum modes(dir.path());
  ASSERT_EQ(modes.Init(), 1);
  int index = -1;
  ASSERT_NE(modes.FindByCmd("same", &index), nullptr);
  // Index 0 is expected whichever of the two files is read first.
  EXPECT_EQ(index, 0);
}

// An empty folder and a path that does not exist give the same result, 0.
TEST(ModeEnum, NoModeFileOrNoDirectoryFails) {
  TempDir dir;
  CModeEnum empty(dir.path());
  EXPECT_EQ(empty.Init(), 0);
  CModeEnum missing(dir.file("nowhere"));
  EXPECT_EQ(missing.Init(), 0);
}

TEST(ModeEnum, WireImagesOfOneAndOfAll) {
  TempDir dir;
  for (const char* v : {"a", "b", "c"}) WriteModeFile(dir, std::string(v) + ".inf", DefaultModeKeys(v));
  CModeEnum modes(dir.path());
  ASSERT_EQ(modes.Init(), 1);
  constexpr size_t kSize = kvx::wire::kModeInfoSize;
  EXPECT_EQ(modes.Encode(1).size(), kSize);
  const auto all = modes.Encode(3);
  ASSERT_EQ(all.size(), 3 * kSize);
  for (int i = 0; i < 3; ++i) {
    // Records lie back to back, and Cmd starts 2816 bytes into each, so record 2 is read at 2 *
    // kSize + 2816.
    EXPECT_STREQ(reinterpret_cast<const char*>(all.data() + i * kSize + 2816), modes.GetItem(i)->Cmd);
  }
  // Asking for more records than there are gives nothing at all, not the three that exist.
  EXPECT_TRUE(modes.Encode(4).empty());
}

}  // namespace
