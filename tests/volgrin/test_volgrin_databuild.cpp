// volgrin_databuild refuses a source that breaks a limit of the file it
// becomes: the program fails, names the source line and its reason, and
// writes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/bench/process.h"
#include "tests/bench/temp_dir.h"

namespace {

using kvx::test::TempDir;

struct Build {
  int status;
  std::string errors;
  bool wrote;
};

// Copies the project's sources, replaces one text in one of them
// (UTF-8), and runs the build on the copy.
Build build_with(const std::string& file, const std::string& from, const std::string& to) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "src");
  std::filesystem::create_directories(dir.path() / "out");
  for (const auto& entry : std::filesystem::directory_iterator(KVX_VOLGRIN_SOURCES)) {
    std::filesystem::copy_file(entry.path(), dir.path() / "src" / entry.path().filename());
  }
  if (!file.empty()) {
    std::string text = dir.read("src/" + file);
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << file << ": " << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    dir.write("src/" + file, text);
  }
  // The refusal is written on the standard error.
  const std::string command =
      std::string("'") + KVX_VOLGRIN_DATABUILD + "' '" + dir.file("src") + "' '" + dir.file("out") + "' 2>&1";
  const kvx::test::ProgramResult result = kvx::test::run_program("/bin/sh", {"-c", command});
  return {result.exit_status, result.output, std::filesystem::exists(dir.path() / "out" / "rsrc.dsc")};
}

TEST(VolgrinDatabuild, TheProjectSourcesBuild) {
  const Build build = build_with("", "", "");
  EXPECT_EQ(build.status, 0) << build.errors;
  EXPECT_TRUE(build.wrote);
}

TEST(VolgrinDatabuild, RefusesASourceBeyondALimit) {
  struct Case {
    const char* file;
    std::string from;
    std::string to;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"digits.txt", " 84 два<", " 84 двадцатьдвадцатьдвадцать", "a word of more than 20 characters"},
      {"digits.txt", "  0 но<ль\n", "", "layout line 0 is missing"},
      {"digits.txt", "  0 но<ль", "  1 но<ль", "layout line 1 is not read by the module"},
      {"nonverb.txt", "  о  их  им  о  их  ими  их", "  о  их  им  о  их  ими", "class 1 has 6 forms, its type 7"},
      {"nonverb.txt", "class 20 type 4", "class 53 type 4", "class 53 cannot be of type 4"},
      {"nonverb.txt", "<ее/<ей", "<еееееееееее", "an ending of more than 10 letters"},
      {"nonverb.txt", "<ее/<ей", "ее/<й", "one '<' before a vowel expected"},
      {"verb.txt", "ющ+mixed", "ющ+soft", "unknown set"},
      {"types.sub.txt", "++++++++++++++ 1", "+++++x++++++++ 1", "the first 14 columns hold + or -"},
      {"types.adj.txt", "------ 9  b/b: ending throughout (смешной)\n", "", "10 types, the file has 11"},
      {"wordstr.txt", "  P16 P17 - P18 │75 │100 │100 │70", "  P16 P17 - P18 │75 │100 │100", "value 4 missing"},
      {"wordstr.txt", "  S5 ║1", "  S5 1", "flag 1 missing"},
      {"physical.txt", "ST 10 30", "ST 10 300", "a value outside -128 to 127"},
      {"physical.txt", "ST 10 30", "ST 10  30", "one blank before each value"},
      {"duration.txt", "b    │ consonant б                    │ 65", "b    │ consonant б", "between two bars"},
      {"duration.txt", "v    │", "b    │", "code \"b \" given twice"},
      {"pitch.txt", "=83", "83", "\"=\" and a pitch"},
      {"transfers.txt", "что = што<", "что = што< штоштоштошто", "one or two words and as many readings"},
      {"transfers.txt", "что = што<", "чточточточточточточто = што<", "more than 19 characters"},
      {"lexicon.txt", "сто<л noun 3 100 2 1", "сто<л noun 100 3 2 1", "class 100 is not a non-verb class"},
      {"lexicon.txt", "чита< verb 1 89 1 5 1", "чита< verb 1 89 1 5", "this kind takes 5 fields"},
      {"lexicon.txt", "о<н form 1 4", "о<н form 20 4", "a gender goes with the noun codes"},
      {"lexicon.txt", "и inv", "и<< inv", "a stress mark follows a vowel"},
      {"lexicon.txt", "и inv", "i inv", "a stem of letters expected"},
      {"lexicon.txt", "сто<л", "сто\xC3\xA9л", "a character that code page 866 lacks"},
  };
  for (const Case& c : cases) {
    const Build build = build_with(c.file, c.from, c.to);
    EXPECT_EQ(build.status, 1) << c.file << ": " << c.message;
    EXPECT_NE(build.errors.find(c.message), std::string::npos) << c.message << "\n" << build.errors;
    EXPECT_FALSE(build.wrote) << c.message;
  }
}

}  // namespace
