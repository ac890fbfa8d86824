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
      {"digits.txt", " 84 \u0434\u0432\u0430<", " 84 \u0434\u0432\u0430\u0434\u0446\u0430\u0442\u044C\u0434\u0432\u0430\u0434\u0446\u0430\u0442\u044C\u0434\u0432\u0430\u0434\u0446\u0430\u0442\u044C", "a word of more than 20 characters"},
      {"digits.txt", "  0 \u043D\u043E<\u043B\u044C\n", "", "layout line 0 is missing"},
      {"digits.txt", "  0 \u043D\u043E<\u043B\u044C", "  1 \u043D\u043E<\u043B\u044C", "layout line 1 is not read by the module"},
      {"nonverb.txt", "  \u043E  \u0438\u0445  \u0438\u043C  \u043E  \u0438\u0445  \u0438\u043C\u0438  \u0438\u0445", "  \u043E  \u0438\u0445  \u0438\u043C  \u043E  \u0438\u0445  \u0438\u043C\u0438", "class 1 has 6 forms, its type 7"},
      {"nonverb.txt", "class 20 type 4", "class 53 type 4", "class 53 cannot be of type 4"},
      {"nonverb.txt", "<\u0435\u0435/<\u0435\u0439", "<\u0435\u0435\u0435\u0435\u0435\u0435\u0435\u0435\u0435\u0435\u0435", "an ending of more than 10 letters"},
      {"nonverb.txt", "<\u0435\u0435/<\u0435\u0439", "\u0435\u0435/<\u0439", "one '<' before a vowel expected"},
      {"verb.txt", "\u044E\u0449+mixed", "\u044E\u0449+soft", "unknown set"},
      {"types.sub.txt", "++++++++++++++ 1", "+++++x++++++++ 1", "the first 14 columns hold + or -"},
      {"types.adj.txt", "------ 9  b/b: ending throughout (\u0441\u043C\u0435\u0448\u043D\u043E\u0439)\n", "", "10 types, the file has 11"},
      {"wordstr.txt", "  P16 P17 - P18 \u250275 \u2502100 \u2502100 \u250270", "  P16 P17 - P18 \u250275 \u2502100 \u2502100", "value 4 missing"},
      {"wordstr.txt", "  S5 \u25511", "  S5 1", "flag 1 missing"},
      {"physical.txt", "ST 10 30", "ST 10 300", "a value outside -128 to 127"},
      {"physical.txt", "ST 10 30", "ST 10  30", "one blank before each value"},
      {"duration.txt", "b    \u2502 consonant \u0431                    \u2502 65", "b    \u2502 consonant \u0431", "between two bars"},
      {"duration.txt", "v    \u2502", "b    \u2502", "code \"b \" given twice"},
      {"pitch.txt", "=83", "83", "\"=\" and a pitch"},
      {"transfers.txt", "\u0447\u0442\u043E = \u0448\u0442\u043E<", "\u0447\u0442\u043E = \u0448\u0442\u043E< \u0448\u0442\u043E\u0448\u0442\u043E\u0448\u0442\u043E\u0448\u0442\u043E", "one or two words and as many readings"},
      {"transfers.txt", "\u0447\u0442\u043E = \u0448\u0442\u043E<", "\u0447\u0442\u043E\u0447\u0442\u043E\u0447\u0442\u043E\u0447\u0442\u043E\u0447\u0442\u043E\u0447\u0442\u043E\u0447\u0442\u043E = \u0448\u0442\u043E<", "more than 19 characters"},
      {"lexicon.txt", "\u0441\u0442\u043E<\u043B noun 3 100 2 1", "\u0441\u0442\u043E<\u043B noun 100 3 2 1", "class 100 is not a non-verb class"},
      {"lexicon.txt", "\u0447\u0438\u0442\u0430< verb 1 89 1 5 1", "\u0447\u0438\u0442\u0430< verb 1 89 1 5", "this kind takes 5 fields"},
      {"lexicon.txt", "\u043E<\u043D form 1 4", "\u043E<\u043D form 20 4", "a gender goes with the noun codes"},
      {"lexicon.txt", "\u0438 inv", "\u0438<< inv", "a stress mark follows a vowel"},
      {"lexicon.txt", "\u0438 inv", "i inv", "a stem of letters expected"},
      {"lexicon.txt", "\u0441\u0442\u043E<\u043B", "\u0441\u0442\u043E\xC3\xA9\u043B", "a character that code page 866 lacks"},
  };
  for (const Case& c : cases) {
    const Build build = build_with(c.file, c.from, c.to);
    EXPECT_EQ(build.status, 1) << c.file << ": " << c.message;
    EXPECT_NE(build.errors.find(c.message), std::string::npos) << c.message << "\n" << build.errors;
    EXPECT_FALSE(build.wrote) << c.message;
  }
}

}  // namespace
