// Engine command lines: cutting into arguments, building from mode files,
// and the voice identifiers a client may give.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "global/engchan/cmdline.h"
#include "tests/bench/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Tests the two steps from a voice name to engine arguments. BuildEngineCommandLine turns the
// name, its mode file and the settings into one line, or into an error message; SplitCommandLine
// cuts such a line into arguments. The ModeFiles fixture writes mode files into a temporary
// directory and calls the builder. One test feeds a built line to Split, to show that quoted
// options survive both steps.
std::vector<std::string> Split(const std::string& line) {
  char buffer[kEngineArgBufferSize];
  char* args[kEngineMaxArgs] = {};
  const int n = SplitCommandLine(line.c_str(), buffer, sizeof buffer, args, kEngineMaxArgs);
  return std::vector<std::string>(args, args + n);
}

std::string Words(int n) {
  std::string line;
  for (int i = 0; i < n; ++i) line += (i ? " w" : "w") + std::to_string(i);
  return line;
}

struct SplitCase {
  std::string line;
  std::vector<std::string> args;
};

class SplitLine : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitLine, CutsAtBlanksAndKeepsQuotedBlanks) { EXPECT_EQ(Split(GetParam().line), GetParam().args); }

// Runs of blanks and tabs count as one separator, and a trailing blank adds no argument. An empty
// line still yields one argument, the empty string.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, SplitLine,
    ::testing::Values(SplitCase{"-d /data/x.dat -e null", {"-d", "/data/x.dat", "-e", "null"}},
                      SplitCase{"-q \"a b\"", {"-q", "a b"}},
                      SplitCase{"-e \"my log\" -f 2", {"-e", "my log", "-f", "2"}},
                      SplitCase{"", {""}}, SplitCase{"a  b\t c", {"a", "b", "c"}}, SplitCase{"a  ", {"a"}},
                      SplitCase{Words(19), Split(Words(19))}));

// Words beyond the nineteenth are dropped without an error, and the first nineteen stay intact.
TEST(CommandLine, TwentyFiveWordsKeepNineteen) {
  const auto args = Split(Words(25));
  ASSERT_EQ(args.size(), 19u);
  EXPECT_EQ(args.front(), "w0");
  EXPECT_EQ(args.back(), "w18");
}

class ModeFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    settings_.data_dir = dir_.string();
    settings_.log_dir = "/var/log/kvx";
  }

  void Mode(const std::string& voice, const std::string& command_section) {
    // The temporary stream closes at the end of this statement, so the file is complete before
    // Build reads it.
    std::ofstream(dir_ / (voice + ".inf")) << "[MODEINFO]\nModeName=" << voice << "\n[COMMAND]\n" << command_section;
  }

  // Puts the built line into *line on success and the error text on failure, and insists that a
  // failure comes with a message. The output buffer is not read after a failure.
  bool Build(const char* voice, std::string* line) {
    char out[kEngineCommandLineSize];
    std::string error;
    const bool ok = BuildEngineCommandLine(voice, settings_, out, sizeof out, &error);
    *line = ok ? out : error;
    if (!ok) {
      EXPECT_FALSE(error.empty());
    }
    return ok;
  }

  kvx::test::TempDir tmp_;
  // Initialised from tmp_, which must stay declared before it.
  fs::path dir_ = tmp_.path();
  EngineCommandSettings settings_;
};

TEST_F(ModeFiles, DefaultLineNamesTheVoiceDataFile) {
  Mode("fr1", "");
  std::string line;
  ASSERT_TRUE(Build("fr1", &line)) << line;
  // Without a DataFile key the voice name plus .dat is used, and without a LogFile key the log is
  // null.
  EXPECT_EQ(line, "-d " + dir_.string() + "/fr1.dat -e null");
}

TEST_F(ModeFiles, DataFileLogFileAndOptions) {
  Mode("en2", "DataFile=english.dat\nLogFile=en2\nCustomCmdOpt=-q \"a b\"\n");
  std::string line;
  ASSERT_TRUE(Build("en2", &line)) << line;
  // DataFile is taken as it is, LogFile gets the log directory and .log around it, and the options
  // are appended with their quotes.
  EXPECT_EQ(line, "-d " + dir_.string() + "/english.dat -e /var/log/kvx/en2.log -q \"a b\"");
  EXPECT_EQ(Split(line), (std::vector<std::string>{"-d", dir_.string() + "/english.dat", "-e",
                                                   "/var/log/kvx/en2.log", "-q", "a b"}));
}

TEST_F(ModeFiles, VoiceWithoutModeFileRunsOnItsData) {
  std::string line;
  ASSERT_TRUE(Build("x16", &line)) << line;
  EXPECT_EQ(line, "-d " + dir_.string() + "/x16.dat -e null");
}

TEST_F(ModeFiles, CustomLineReplacesEverything) {
  Mode("test", "CustomCmdLine=-c chain.dsc -e -\nCustomCmdOpt=-x\n");
  std::string line;
  ASSERT_TRUE(Build("test", &line)) << line;
  // With CustomCmdLine present, neither the default -d part nor CustomCmdOpt enters the line.
  EXPECT_EQ(line, "-c chain.dsc -e -");
}

TEST_F(ModeFiles, OverlongLineIsRefused) {
  // 3 + 100 + 1 + 200 + 4 + 150 + 1 + 200 + 4 characters: more than 511.
  settings_.log_dir = "/" + std::string(149, 'l');
  // The parts add up to 663 characters with a data directory of 100, and to 563 even without it.
  // The second voice has no LogFile and so leaves out the 150-character log directory.
  Mode("long", "DataFile=" + std::string(200, 'd') + "\nLogFile=" + std::string(200, 'f') + "\n");
  Mode("fits", "DataFile=" + std::string(200, 'd') + "\n");
  std::string line;
  EXPECT_FALSE(Build("long", &line));
  EXPECT_NE(line.find("too long"), std::string::npos) << line;
  EXPECT_TRUE(Build("fits", &line)) << line;
}

struct VoiceCase {
  const char* voice;
  bool allow_raw;
  bool accepted;
};

// ModeFiles is already a testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class VoiceIdentifier : public ModeFiles, public ::testing::WithParamInterface<VoiceCase> {};

TEST_P(VoiceIdentifier, OnlyModesOrAllowedRawLines) {
  Mode("fr1", "");
  fs::create_directories(dir_ / "sub");
  // The file exists, so sub/x is refused for its form and not because it is missing.
  std::ofstream(dir_ / "sub" / "x.inf") << "[COMMAND]\n";
  settings_.allow_raw_command_line = GetParam().allow_raw;
  std::string line;
  EXPECT_EQ(Build(GetParam().voice, &line), GetParam().accepted) << GetParam().voice << ": " << line;
}

// The same raw line is refused or accepted by the flag alone, while sub/x stays refused with the
// flag set. fr2 has no mode file and is still accepted.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, VoiceIdentifier,
    ::testing::Values(VoiceCase{"fr1", false, true}, VoiceCase{"fr2", false, true}, VoiceCase{"", false, false},
                      VoiceCase{"sub/x", false, false}, VoiceCase{"../Data/fr1", false, false},
                      VoiceCase{"..", false, false}, VoiceCase{"fr1 -e x", false, false},
                      VoiceCase{"-d /data/x.dat -e null", false, false},
                      VoiceCase{"-d /data/x.dat -e null", true, true}, VoiceCase{"sub/x", true, false}));

TEST_F(ModeFiles, RawLineIsTakenWhole) {
  settings_.allow_raw_command_line = true;
  std::string line;
  ASSERT_TRUE(Build("-d /data/x.dat -e null", &line));
  EXPECT_EQ(line, "-d /data/x.dat -e null");
}

}  // namespace
