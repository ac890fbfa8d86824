// The wavegen program without a server: its exit status and what it writes
// for each kind of mistake, and a clear failure when no server listens.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/tools/support/client_config.h"
#include "tests/bench/process.h"
#include "tests/bench/temp_dir.h"

namespace kvx::test {
namespace {

namespace fs = std::filesystem;

// Ends every non-empty error output expected in these tests; the help text must not contain it.
const std::string kSeeHelp = "See help for more information (wavegen ?).\n";

// GoogleTest builds a new fixture for each test, so an out.wav made in one test is not there for
// the next.
class WavegenProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    // With this input present, a case that names in.txt has to fail on one of its other arguments.
    dir_.write("in.txt", "Bonjour.");
    // Nothing listens on this port: the configured server is down.
    setup_ = client_setup(dir_, free_tcp_port());
  }

  ProgramResult run(const std::vector<std::string>& args) {
    return run_program(KVX_WAVEGEN, args, setup_);
  }

  // Declared before setup_, which is built from it: members are destroyed in reverse order, so the
  // directory outlives the setup.
  TempDir dir_;
  ProcessSetup setup_;
};

// The configured server is down, and a run with valid arguments then ends with status 12, as the
// last test shows. A status from 2 to 9 here therefore means the mistake itself was reported, not
// the failed connection.
TEST_F(WavegenProgram, ExitStatusAndMessageOfEachMistake) {
  const struct {
    std::vector<std::string> args;
    int status;
    // Compared whole, leading newline included, so an extra or missing line fails the case; an
    // empty string demands silence.
    std::string output;
  } cases[] = {
      {{}, 9, "\nOne or many parameters are missing.\n" + kSeeHelp},
      {{"in.txt", "out.wav", "-d", "2"}, 7, "\nA parameter is incorrect.\n" + kSeeHelp},
      {{"in.txt", "out.wav", "-p"}, 9, "\nOne or many parameters are missing.\n" + kSeeHelp},
      {{"in.txt", "out.wav", "bogus"}, 7, "\nA parameter is incorrect.\n" + kSeeHelp},
      {{"nothere.txt", "out.wav"}, 2,
       "\nInput file path is incorrect or the input file doesn't exist.\n" + kSeeHelp},
      {{"in.txt", "nodir/out.wav"}, 3, "\nThe output file path doesn't exist.\n" + kSeeHelp},
      {{"in.txt", "out.wav", "-p", "20"}, 4, "\nPitch value must be between 30 and 200.\n" + kSeeHelp},
      {{"in.txt", "out.wav", "-s", "201"}, 5, "\nSpeed value must be between 30 and 200.\n" + kSeeHelp},
      {{"in.txt", "out.wav", "-g", "10"}, 6, "\nGain value must be between 30 and 65535.\n" + kSeeHelp},
      {{"in.txt", "out.wav", "-v", "anselm"}, 8,
       "\nVoice parameter or frequency parameter is incorrect.\n" + kSeeHelp},
      // A voice name longer than 35 characters is refused, not cut.
      {{"in.txt", "out.wav", "-v", std::string(34, 'v') + "16"}, 8,
       "\nVoice parameter or frequency parameter is incorrect.\n" + kSeeHelp},
      {{"-list", "-a"}, 9, "\nOne or many parameters are missing.\n" + kSeeHelp},
      // Messages off: nothing written, the status is still set.
      {{"in.txt", "out.wav", "-d", "0", "-p", "20"}, 4, ""},
      {{"in.txt", "out.wav", "-d", "0", "-v", "anselm"}, 8, ""},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const auto& arg : c.args) line += arg + " ";
    // Puts the arguments in the failure message, such as "in.txt out.wav -p ". The checks below
    // are EXPECT, so one bad case does not hide the later ones.
    SCOPED_TRACE(line);
    const ProgramResult result = run(c.args);
    EXPECT_EQ(result.exit_status, c.status);
    EXPECT_EQ(result.output, c.output);
  }
}

TEST_F(WavegenProgram, HelpIsWrittenWithStatusOne) {
  for (const char* ask : {"?", "help"}) {
    const ProgramResult result = run({ask});
    EXPECT_EQ(result.exit_status, 1);
    // Searching backwards from position 0 can match only there, so this tests that the output
    // starts with the usage line.
    EXPECT_EQ(result.output.rfind("\nwavegen InputFile Outputfile -option value\n", 0), 0u);
    EXPECT_NE(result.output.find("\n-g : gain,          30 -> 65535\n"), std::string::npos);
    EXPECT_EQ(result.output.find("See help"), std::string::npos);
  }
}

TEST_F(WavegenProgram, NoServerListeningIsAnInitialisationError) {
  // The doubled backslash is a single one in the expected text: "and\or".
  const std::string init_error =
      "\nError during initialisation.\nCould be due to: \n\tWrong server address \n"
      "\tIncorrect voice parameter and\\or incorrect frequency.\n" +
      kSeeHelp;
  // Without an older file, the check below that out.wav is absent would also pass if the program
  // had never touched that path.
  dir_.write("out.wav", "an older file");

  const ProgramResult synthesis = run({"in.txt", "out.wav"});
  EXPECT_EQ(synthesis.exit_status, 12);
  EXPECT_EQ(synthesis.output, init_error);
  // The old file was replaced and the failed run left nothing behind.
  EXPECT_FALSE(fs::exists(dir_.file("out.wav")));

  // A listing names no input or output file, yet must report the dead server with the same status
  // and text.
  const ProgramResult listing = run({"-list"});
  EXPECT_EQ(listing.exit_status, 12);
  EXPECT_EQ(listing.output, init_error);
}

}  // namespace
}  // namespace kvx::test
