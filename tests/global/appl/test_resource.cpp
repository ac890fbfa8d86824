/*
 * Looks up values by key path in a resource file and checks where that file is found. rsrc_init
 * must come first: it takes a path, or with null searches for rsrc.dsc by itself. rsrc_get then
 * takes key words ended by a null pointer and, if asked, also copies out the directory of the
 * resources. The values live in the engine's initialisation statics, so they vanish when those are
 * released, while the directory stays known. The last test carries the values from one engine to
 * another through a saved data file.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "global/appl/resource.h"
#include "global/syc/sycdata.h"
#include "tests/bench/test_engine.h"

namespace {

using kvx::test::WorkDir;
using kvx::test::TestEngine;

const std::string kData = std::string(KVX_TEST_DATA_DIR) + "/rsrc";

// The empty class gives these tests a suite of their own and a base that the parameterised fixture
// below can share.
class Resource : public kvx::test::EngineDataTest {};


struct KeyCase {
  std::vector<const char*> words;
  const char* value;  // null: no such key
};

class ResourceKeys : public Resource, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ResourceKeys, GivesTheValueOfTheKeyPath) {
  ASSERT_EQ(rsrc_init(engine_.get(), (kData + "/rsrc.dsc").c_str()), 1);
  const auto& w = GetParam().words;
  const char* value = nullptr;
  // The number of arguments is fixed where the call is written, so each word count needs its own
  // call. A case with three words would end in FAIL until a branch is added.
  switch (w.size()) {
    case 1: value = rsrc_get(engine_.get(), nullptr, w[0], nullptr); break;
    case 2: value = rsrc_get(engine_.get(), nullptr, w[0], w[1], nullptr); break;
    case 4: value = rsrc_get(engine_.get(), nullptr, w[0], w[1], w[2], w[3], nullptr); break;
    default: FAIL();
  }
  // Null and the empty string mean different things: a key present without a value gives "", a key
  // not in the file gives null.
  if (GetParam().value == nullptr) {
    EXPECT_EQ(value, nullptr);
  } else {
    ASSERT_NE(value, nullptr);
    EXPECT_STREQ(value, GetParam().value);
  }
}

// Words are joined with dots, so one word may itself hold a dot, as in "Syc.Long". The path must
// match a whole key: "Syc" alone gives null although longer keys begin with it.
INSTANTIATE_TEST_SUITE_P(
    Keys, ResourceKeys,
    ::testing::Values(KeyCase{{"Syc", "VoxDsc"}, "/data/voix.dsc"},           // with the colon
                      KeyCase{{"Syc", "CanauxDsc"}, "/data/canaux.dsc"},      // without it
                      KeyCase{{"Syc", "Synthe", "V1", "DescDir"}, "/voices/desc"},  // first wins
                      KeyCase{{"Syc", "Synthe", "V1", "RglDir"}, "/voices/rules"},
                      KeyCase{{"Syc.Long", "Value"}, "first part second part"},
                      KeyCase{{"Syc", "Empty"}, ""},
                      KeyCase{{"lowercase", "key"}, "value with  inner   blanks"},
                      KeyCase{{"syc", "voxdsc"}, nullptr},                   // case matters
                      KeyCase{{"Syc", "Missing"}, nullptr},
                      KeyCase{{"Syc"}, nullptr}));

TEST_F(Resource, EmptyKeyPathAndDirectoryOutGiveTheResourceDirectory) {
  ASSERT_EQ(rsrc_init(engine_.get(), (kData + "/rsrc.dsc").c_str()), 1);
  EXPECT_STREQ(rsrc_get(engine_.get(), nullptr, "", nullptr), (kData + "/").c_str());
  char directory[SYC_PATH_SIZE] = "";
  // The directory is filled in whether or not the returned value is used, and it ends with a
  // slash.
  rsrc_get(engine_.get(), directory, "Syc", "VoxDsc", nullptr);
  EXPECT_EQ(std::string(directory), kData + "/");
  EXPECT_TRUE(engine_.said("Ressources in\t\t\t" + kData + "/rsrc.dsc"));
}

TEST_F(Resource, FoundInTheCurrentDirectoryByDefault) {
  std::filesystem::copy_file(kData + "/rsrc.dsc", dir_.file("rsrc.dsc"));
  ASSERT_EQ(rsrc_init(engine_.get(), nullptr), 1);
  EXPECT_STREQ(rsrc_get(engine_.get(), nullptr, "Syc", "VoxDsc", nullptr), "/data/voix.dsc");
}

TEST_F(Resource, WithoutAnyFileEveryRequestIsEmpty) {
  // A missing resource file is no error: initialisation still returns 1, and only the later
  // requests come back null.
  ASSERT_EQ(rsrc_init(engine_.get(), nullptr), 1);
  EXPECT_EQ(rsrc_get(engine_.get(), nullptr, "Syc", "VoxDsc", nullptr), nullptr);
  char directory[SYC_PATH_SIZE] = "";
  EXPECT_EQ(rsrc_get(engine_.get(), directory, "", nullptr), nullptr);
  EXPECT_EQ(std::string(directory), dir_.file("synth"));
}

TEST_F(Resource, OverLongKeyPathIsRefused) {
  ASSERT_EQ(rsrc_init(engine_.get(), (kData + "/rsrc.dsc").c_str()), 1);
  const std::string word(200, 'w');
  // 200 + 1 + 200 = 401 characters with the dot, too long for a key path; the request gives null
  // and a message.
  EXPECT_EQ(rsrc_get(engine_.get(), nullptr, word.c_str(), word.c_str(), nullptr), nullptr);
  EXPECT_TRUE(engine_.said("Ressource request for too much long properties list\n"));
  // 319 characters still fit.
  const std::string part(159, 'p');
  EXPECT_EQ(rsrc_get(engine_.get(), nullptr, part.c_str(), part.c_str(), nullptr), nullptr);
  // First and last occurrence are the same, so the message stands there once: the second request,
  // 159 + 1 + 159 = 319 characters, was merely not found.
  EXPECT_EQ(engine_.messages().find("too much long") , engine_.messages().rfind("too much long"));
}

TEST_F(Resource, ReadingEndsAtALineTooLong) {
  // The 400-character line in the middle stops the reading but does not undo it: the key before it
  // is kept and the one after it is never seen.
  kvx::test::write_file(dir_.file("rsrc.dsc"), "First.Key one\n" + std::string(400, 'x') + "\nLast.Key two\n");
  EXPECT_EQ(rsrc_init(engine_.get(), nullptr), 1);
  EXPECT_TRUE(engine_.said("STANDARD.C: line too long"));
  EXPECT_STREQ(rsrc_get(engine_.get(), nullptr, "First", "Key", nullptr), "one");
  EXPECT_EQ(rsrc_get(engine_.get(), nullptr, "Last", "Key", nullptr), nullptr);
}

TEST_F(Resource, ValuesAreGoneOnceTheInitialisationStaticsAreReleased) {
  ASSERT_EQ(rsrc_init(engine_.get(), (kData + "/rsrc.dsc").c_str()), 1);
  SycStaticDataReleaseInit(engine_.get());
  EXPECT_EQ(rsrc_get(engine_.get(), nullptr, "Syc", "VoxDsc", nullptr), nullptr);
  char directory[SYC_PATH_SIZE] = "";
  // A call without any key words serves just to fetch the directory, which outlives the values.
  rsrc_get(engine_.get(), directory, nullptr);
  EXPECT_EQ(std::string(directory), kData + "/");
}

TEST(ResourceFromDat, ResourceFileSavedInStaticDataIsFoundThere) {
  WorkDir dir;
  setenv("KORVEX_DATA_ROOT", dir.file("synth").c_str(), 1);
  std::filesystem::copy_file(kData + "/rsrc.dsc", dir.file("rsrc.dsc"));
  {
    // The inner scope destroys the building engine before the second one opens the saved file.
    TestEngine builder;
    // The name's position chooses the mode: as third argument the data are built up, as second
    // argument, further down, an existing file is loaded.
    ASSERT_EQ(SycStaticDataInit(builder.get(), nullptr, "r.dat", 65536, 65536), 1);
    ASSERT_EQ(rsrc_init(builder.get(), nullptr), 1);
    ASSERT_EQ(SycStaticDataSave(builder.get(), "r.dat"), 1);
  }
  // With the text file gone, the value can only come from r.dat.
  std::filesystem::remove(dir.file("rsrc.dsc"));
  TestEngine user;
  ASSERT_EQ(SycStaticDataInit(user.get(), "r.dat", nullptr, 0, 0), 1);
  ASSERT_EQ(rsrc_init(user.get(), nullptr), 1);
  EXPECT_STREQ(rsrc_get(user.get(), nullptr, "Syc", "VoxDsc", nullptr), "/data/voix.dsc");
  char directory[SYC_PATH_SIZE] = "";
  rsrc_get(user.get(), directory, "Syc", nullptr);
  // Here the data file's own path comes back, not a directory with a slash.
  EXPECT_EQ(std::string(directory), dir.file("r.dat"));
  // The variable belongs to the whole process and would otherwise reach later tests.
  unsetenv("KORVEX_DATA_ROOT");
}

}  // namespace
