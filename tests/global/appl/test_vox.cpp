/*
 * Checks how a voice description file becomes an engine's voice table, and how voices are then
 * found by name or index. A test loads a table with vox_load, from the stored data file or from
 * text written on the spot, and then reads the engine's fields or the messages it collected.
 * Further engines in a test go through SycStaticDataInit before vox_load, so that one process can
 * compare several tables. Parameterized suites cover the language field, the signal coding field
 * and the rejected lines. The last test saves a table in a static data file and loads it again
 * without its source.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "global/appl/resource.h"
#include "global/appl/vox.h"
#include "global/syc/sycdata.h"
#include "global/syc/sycdata_images.h"
#include "global/syc/sycengine.h"
#include "tests/bench/test_engine.h"

namespace {

using kvx::test::WorkDir;
using kvx::test::TestEngine;

const std::string kData = std::string(KVX_TEST_DATA_DIR) + "/vox";

class VoiceTable : public kvx::test::EngineDataTest {
 protected:
  // The result is a reference, so a fatal ASSERT cannot be used here. An unknown name is reported
  // and voice 0 stands in for it, which keeps the array from being indexed with -1; later failures
  // in the same test then speak of voice 0.
  const SycVoice& voice(const char* name) {
    const int i = vox_index(engine_.get(), name);
    EXPECT_GE(i, 0) << name;
    return engine_->voices[i < 0 ? 0 : i];
  }

  // Loads a voice file made of the given text.
  int load_text(const std::string& text) {
    // The file must exist before the load, because a null path makes vox_load fall back to the
    // name voix.dsc unless the resource file names another.
    kvx::test::write_file(dir_.file("voix.dsc"), text);
    return vox_load(engine_.get(), nullptr);
  }
};

// A voice of the data file and the three numbers its language field must give. For julie the field
// fr gives language 1, coding 127 and country 250.
struct LanguageCase {
  const char* voice;
  int language;
  int coding;
  int country;
};

class VoiceLanguage : public VoiceTable, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(VoiceLanguage, LanguageCodingAndCountryFromTheLanguageField) {
  // Fatal on purpose: without a loaded table the lookups below would only add misleading failures.
  ASSERT_EQ(vox_load(engine_.get(), (kData + "/voix.dsc").c_str()), 1);
  const SycVoice& v = voice(GetParam().voice);
  EXPECT_EQ(v.language, GetParam().language);
  EXPECT_EQ(v.coding, GetParam().coding);
  EXPECT_EQ(v.country, GetParam().country);
}

INSTANTIATE_TEST_SUITE_P(Fields, VoiceLanguage,
                         ::testing::Values(LanguageCase{"julie", 1, 127, 250},   // fr
                                           LanguageCase{"peter", 4, 127, 850},   // en.USA
                                           LanguageCase{"mary", 4, 127, 826},    // en
                                           LanguageCase{"lisa", 4, 8, 826},      // en.iso8859-1
                                           LanguageCase{"owen", 4, 8, 826},      // en.iso8859-1.USA
                                           LanguageCase{"ivan", 9, 27, 810},     // ru.iso
                                           LanguageCase{"ola", 11, 9, 616},      // pl.iso
                                           LanguageCase{"zoe", 1, 127, 250},     // fr.xyz
                                           LanguageCase{"nina", 0, 127, 0},      // unknown
                                           LanguageCase{"hans", 2, 26, 280}));   // deutsch.cp1250

TEST_F(VoiceTable, ReadsEveryFieldOfALine) {
  ASSERT_EQ(vox_load(engine_.get(), (kData + "/voix.dsc").c_str()), 1);
  EXPECT_EQ(engine_->voice_count, 10);
  const SycVoice& peter = voice("peter");
  EXPECT_STREQ(peter.user_dict, "peter.exc");
  EXPECT_EQ(peter.sex, 1);
  EXPECT_EQ(peter.pitch[0], 90);
  EXPECT_EQ(peter.pitch[2], 110);
  EXPECT_EQ(peter.speed[1], 120);
  EXPECT_EQ(peter.energy, 90);
  EXPECT_EQ(peter.prosody, 0);
  EXPECT_STREQ(peter.rule_file, "peter.rgl");
  EXPECT_STREQ(peter.dict_desc, "peter.dsc");
  EXPECT_EQ(peter.signal_coding, 3);
  EXPECT_STREQ(voice("julie").user_dict, "");
  EXPECT_EQ(voice("julie").sex, 0);
  EXPECT_EQ(voice("mary").sex, 0);
  // Pairs of voice index and expected prosody. Index 1 is left out because it is peter, whose
  // prosody 0 is checked above.
  const int prosodies[][2] = {{0, 2}, {2, 1}, {3, 2}, {4, 7}, {5, 3}, {6, 4}, {7, 5}, {8, 6}, {9, 2}};
  for (const auto& p : prosodies) EXPECT_EQ(engine_->voices[p[0]].prosody, p[1]) << p[0];
  EXPECT_STREQ(vox_name(engine_.get(), 1), "peter");
  // The directory is kept without the file name and without the slash before it.
  EXPECT_EQ(std::string(engine_->voice_dir), kData);
}

// The coding number and five parameters expected for a voice, with -1 for a parameter that the
// field does not give.
struct SignalCase {
  const char* voice;
  int coding;
  int params[5];
};

class VoiceSignal : public VoiceTable, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(VoiceSignal, SignalCodingField) {
  ASSERT_EQ(vox_load(engine_.get(), (kData + "/voix.dsc").c_str()), 1);
  const SycVoice& v = voice(GetParam().voice);
  EXPECT_EQ(v.signal_coding, GetParam().coding);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(v.signal_params[i], GetParam().params[i]) << i;
}

// A missing fourteenth field, a dash and LIN alone lead to the same result, coding 3 with no
// parameters. In HNM.12.-.7 the dash keeps its place, so 7 lands in the third slot and the two
// slots after it stay -1.
INSTANTIATE_TEST_SUITE_P(Fields, VoiceSignal,
                         ::testing::Values(SignalCase{"julie", 3, {-1, -1, -1, -1, -1}},  // 13 fields
                                           SignalCase{"mary", 3, {-1, -1, -1, -1, -1}},   // "-"
                                           SignalCase{"peter", 3, {-1, -1, -1, -1, -1}},  // LIN alone
                                           SignalCase{"nina", 120, {12, -1, 7, -1, -1}},  // HNM.12.-.7
                                           SignalCase{"hans", 120, {1, 2, 3, 4, 5}}));

TEST_F(VoiceTable, FindsVoicesByExactNameAndIndex) {
  ASSERT_EQ(vox_load(engine_.get(), (kData + "/voix.dsc").c_str()), 1);
  // Names are compared with case, so Mary is not found. A null name stands for the current voice,
  // which is still 0 here.
  EXPECT_EQ(vox_index(engine_.get(), "mary"), 2);
  EXPECT_EQ(vox_index(engine_.get(), "Mary"), -1);
  EXPECT_EQ(vox_index(engine_.get(), nullptr), 0);
  EXPECT_EQ(vox_index(engine_.get(), ""), 0);
  EXPECT_STREQ(vox_name(engine_.get(), -1), "julie");
  // The index just past the last voice gives a fixed placeholder name, while a negative index
  // gives the current voice.
  EXPECT_STREQ(vox_name(engine_.get(), engine_->voice_count), "no_voice");
  // Moving the current voice to 3 shows that the fallback follows voice_current: the same kind of
  // calls that gave voice 0 above now give lisa and 3.
  engine_->voice_current = 3;
  EXPECT_STREQ(vox_name(engine_.get(), -5), "lisa");
  EXPECT_EQ(vox_index(engine_.get(), nullptr), 3);
}

// Builds a valid line of 13 fields, ended by a newline so that lines can be joined. For i below 10
// the name takes two characters, which the substr(2) calls below rely on to swap it.
std::string voice_line(int i) {
  return "v" + std::to_string(i) + " fr - F 1 2 3 4 5 6 - a.rgl a.dsc\n";
}

// Engines of one process map one copy of the voice table; each finds the
// names in it. A table changed on disk is read anew.
TEST_F(VoiceTable, EnginesOfTheProcessShareTheTable) {
  const std::string path = kData + "/voix.dsc";
  ASSERT_EQ(vox_load(engine_.get(), path.c_str()), 1);
  TestEngine other;
  ASSERT_EQ(SycStaticDataInit(other.get(), nullptr, nullptr, 0, 0), 1);
  ASSERT_EQ(vox_load(other.get(), path.c_str()), 1) << other.messages();
  // Both engines loaded the same path, so its image counts two users.
  EXPECT_EQ(kvx::stad_image_users(path.c_str()), 2);
  EXPECT_STREQ(vox_name(other.get(), 2), "mary");
  EXPECT_EQ(vox_index(other.get(), "lisa"), 3);
  EXPECT_EQ(other->voice_count, engine_->voice_count);

  kvx::test::write_file(dir_.file("voix.dsc"), voice_line(0));
  ASSERT_EQ(vox_load(other.get(), dir_.file("voix.dsc").c_str()), 1) << other.messages();
  // Same path, new content: v0 becomes w0 and a second voice w1 is added.
  kvx::test::write_file(dir_.file("voix.dsc"), "w0" + voice_line(0).substr(2) + "w1" + voice_line(1).substr(2));
  TestEngine third;
  ASSERT_EQ(SycStaticDataInit(third.get(), nullptr, nullptr, 0, 0), 1);
  ASSERT_EQ(vox_load(third.get(), dir_.file("voix.dsc").c_str()), 1) << third.messages();
  EXPECT_EQ(third->voice_count, 2);
  EXPECT_STREQ(vox_name(third.get(), 1), "w1");
  // The engine that loaded before the rewrite still sees its old table, so a changed file must not
  // disturb the names already in use.
  EXPECT_STREQ(vox_name(other.get(), 0), "v0");
}

TEST_F(VoiceTable, ThirtySixVoicesFitTheThirtySeventhFailsTheTable) {
  std::string text;
  for (int i = 0; i < MAX_SYC_VOX; ++i) text += voice_line(i);
  ASSERT_EQ(load_text(text), 1);
  EXPECT_EQ(engine_->voice_count, MAX_SYC_VOX);
  // Numbering starts at 0, so the last of the 36 voices is v35 and voice_line(36) below is the one
  // too many.
  EXPECT_STREQ(vox_name(engine_.get(), 35), "v35");

  TestEngine other;
  ASSERT_EQ(SycStaticDataInit(other.get(), nullptr, nullptr, 0, 0), 1);
  kvx::test::write_file(dir_.file("voix37.dsc"), text + voice_line(36));
  EXPECT_EQ(vox_load(other.get(), "voix37.dsc"), 0);
  // This message carries the full path, while the last one repeats the name as it was passed.
  EXPECT_TRUE(other.said("Too much voices in " + dir_.file("voix37.dsc")));
  EXPECT_TRUE(other.said("Augmentez la valeur de MAX_SYC_VOX dans appl\n"));
  EXPECT_TRUE(other.said("impossible to red voice definition file voix37.dsc\n"));
}

struct BadLine {
  const char* line;
  const char* message;
};

class VoiceErrors : public VoiceTable, public ::testing::WithParamInterface<BadLine> {};

TEST_P(VoiceErrors, WrongLineFailsTheTable) {
  // A good line comes first, so the voice count of 0 checked below shows that one wrong line also
  // costs the voices before it.
  EXPECT_EQ(load_text(voice_line(0) + GetParam().line + "\n"), 0);
  EXPECT_TRUE(engine_.said(GetParam().message)) << engine_.messages();
  EXPECT_TRUE(engine_.said("Incorrect voice definition line:\n"));
  EXPECT_TRUE(engine_.said(std::string(GetParam().line) + "\n"));
  EXPECT_EQ(engine_->voice_count, 0);
}

// Numeric fields 5 to 7 are the pitch, 8 and 9 the speed and 10 the energy; a negative value is
// reported together with its group. The row with fra shows that a language is not matched by its
// beginning. The last two rows, one with 12 fields and one with a word in place of a number,
// expect just the general message.
INSTANTIATE_TEST_SUITE_P(
    Lines, VoiceErrors,
    ::testing::Values(BadLine{"abcdefghijklmnop fr - F 1 2 3 4 5 6 - a.rgl a.dsc",
                              "Too long voice name: abcdefghijklmnop\n"},
                      BadLine{"x klingon - F 1 2 3 4 5 6 - a.rgl a.dsc", "Unknown Language : klingon\n"},
                      BadLine{"x fra - F 1 2 3 4 5 6 - a.rgl a.dsc", "Unknown Language : fra\n"},
                      BadLine{"x fr - X 1 2 3 4 5 6 - a.rgl a.dsc", "incorrect sexe declaration  (h/f) : X\n"},
                      BadLine{"x fr - F 1 -2 3 4 5 6 - a.rgl a.dsc", "incorrect pitch informations : 1, -2, 3\n"},
                      BadLine{"x fr - F 1 2 3 -4 5 6 - a.rgl a.dsc", "incorrect speed informations : -4, 5\n"},
                      BadLine{"x fr - F 1 2 3 4 5 -6 - a.rgl a.dsc", "incorrect energy information : -6\n"},
                      BadLine{"x fr - F 1 2 3 4 5 6 opera a.rgl a.dsc", "Unknown Prosody : opera\n"},
                      BadLine{"x fr - F 1 2 3 4 5 6 - a.rgl a.dsc PCM.1", "Nom de Codage inconnu: PCM.1\n"},
                      BadLine{"x fr - F 1 2 3 4 5 6 - a.rgl", "Incorrect voice definition line:\n"},
                      BadLine{"x fr - F 1 2 three 4 5 6 - a.rgl a.dsc", "Incorrect voice definition line:\n"}));

TEST_F(VoiceTable, FileFromTheResourceFileOrTheDefaultName) {
  std::filesystem::copy_file(kData + "/voix.dsc", dir_.file("voix.dsc"));
  ASSERT_EQ(vox_load(engine_.get(), nullptr), 1);
  EXPECT_EQ(engine_->voice_count, 10);

  TestEngine other;
  ASSERT_EQ(SycStaticDataInit(other.get(), nullptr, nullptr, 0, 0), 1);
  kvx::test::write_file(dir_.file("rsrc.dsc"), "Syc.VoxDsc : other.dsc\n");
  kvx::test::write_file(dir_.file("other.dsc"), voice_line(7));
  // The resource file has to be read before vox_load, which takes the table's name from it. As
  // voix.dsc is in the directory too, finding v7 proves that the resource entry wins over the
  // default name.
  ASSERT_EQ(rsrc_init(other.get(), nullptr), 1);
  ASSERT_EQ(vox_load(other.get(), nullptr), 1);
  EXPECT_STREQ(vox_name(other.get(), 0), "v7");
}

TEST_F(VoiceTable, MissingOrEmptyFile) {
  EXPECT_EQ(vox_load(engine_.get(), "absent.dsc"), 0);
  EXPECT_TRUE(engine_.said("impossible to open voice definition file absent.dsc\n"));
  TestEngine other;
  ASSERT_EQ(SycStaticDataInit(other.get(), nullptr, nullptr, 0, 0), 1);
  // The file opens but holds just a comment, so the failure differs from that of an absent file.
  kvx::test::write_file(dir_.file("empty.dsc"), "// nothing\n");
  EXPECT_EQ(vox_load(other.get(), "empty.dsc"), 0);
  EXPECT_TRUE(other.said("no defined voice in empty.dsc\n"));
}

TEST_F(VoiceTable, TableSavedInStaticDataIsUsedWithoutTheFile) {
  std::filesystem::copy_file(kData + "/voix.dsc", dir_.file("voix.dsc"));
  {
    // The inner scope ends the builder before its source file is removed, so the later engine has
    // the saved data alone to work from.
    TestEngine builder;
    ASSERT_EQ(SycStaticDataInit(builder.get(), nullptr, "v.dat", 1 << 20, 1 << 16), 1);
    ASSERT_EQ(vox_load(builder.get(), nullptr), 1);
    ASSERT_EQ(SycStaticDataSave(builder.get(), "v.dat"), 1);
  }
  std::filesystem::remove(dir_.file("voix.dsc"));
  TestEngine user;
  ASSERT_EQ(SycStaticDataInit(user.get(), "v.dat", nullptr, 0, 0), 1);
  ASSERT_EQ(vox_load(user.get(), nullptr), 1);
  EXPECT_EQ(user->voice_count, 10);
  EXPECT_STREQ(vox_name(user.get(), 9), "hans");
  EXPECT_EQ(user->voices[9].signal_params[4], 5);
  // For a table taken from static data, voice_dir holds the path of the data file itself and not a
  // directory.
  EXPECT_EQ(std::string(user->voice_dir), dir_.file("v.dat"));
}

}  // namespace
