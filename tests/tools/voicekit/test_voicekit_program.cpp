// The voicekit program: synth writes and checks a voice, check finds what
// breaks it, and bad command lines end with status 2.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/bench/process.h"
#include "tests/bench/temp_dir.h"
#include "tests/tools/voicekit/voice_edit.h"

namespace kvx::test {
namespace {

// Each test runs the voicekit program as a separate process on a temporary folder and judges it by
// its exit status and a piece of its output. Status 0 stands for a voice that passes, 1 for a
// voice or mode file that is refused, and 2 for a command line that cannot be used. Voices are
// written with synth, and one is then damaged through voice_edit so that check has something to
// find. Messages are matched as substrings, so the text around them may change freely.
bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

TEST(VoicekitProgram, SynthThenCheck) {
  TempDir dir;
  const std::string folder = dir.file("voice");
  ProgramResult r = run_program(KVX_VOICEKIT, {"synth", "--rate", "8000", "--coding", "u", "--crypto", "--parts", "2",
                                               "--gap", "a-i", "--rules", folder});
  EXPECT_EQ(r.exit_status, 0) << r.output;
  EXPECT_TRUE(has(r.output, "voice tst8 written into ")) << r.output;
  EXPECT_TRUE(has(r.output, "0 error(s), 0 warning(s)")) << r.output;

  r = run_program(KVX_VOICEKIT, {"check", folder});
  EXPECT_EQ(r.exit_status, 0) << r.output;
  r = run_program(KVX_VOICEKIT, {"check", folder + "/tst8.dsc"});
  EXPECT_EQ(r.exit_status, 0) << r.output;

  // Only the channel description changes here. The rest of the voice still says 8000, so check has
  // to compare the files with each other to notice.
  voice_edit::replace(folder + "/canaux.dsc", "-n 8000", "-n 16");
  r = run_program(KVX_VOICEKIT, {"check", folder});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_TRUE(has(r.output, "error: " + folder + "/canaux.dsc: waveout -n 16 is not the voice's rate 8000")) << r.output;
}

TEST(VoicekitProgram, AVoiceThatBreaksAnInvariantFails) {
  TempDir dir;
  const ProgramResult r = run_program(KVX_VOICEKIT, {"synth", "--f0", "4.8", dir.file("voice")});
  // The command line itself is well formed, so the status is 1 and not 2: it is the resulting
  // voice that fails.
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_TRUE(has(r.output, "beyond 3200")) << r.output;
}

// A folder that lies deep below dir: its path has more than 150 characters.
std::string deep_folder(const TempDir& dir) {
  // Only a string is built and nothing is created on disk. Each round adds 26 characters until
  // there are at least 160, and "/voice" then brings the path to 166 or more.
  std::string folder = dir.path().string();
  while (folder.size() < 160) folder += "/a-rather-long-folder-name";
  return folder + "/voice";
}

TEST(VoicekitProgram, TheModeFileNamesTheFilesFromTheServersFolder) {
  TempDir dir;
  const std::string folder = deep_folder(dir);
  ProgramResult r = run_program(KVX_VOICEKIT, {"synth", folder});
  ASSERT_EQ(r.exit_status, 0) << r.output;
  // Without --config the names are relative to the voice's own folder, so the depth of the path
  // does not show in the line.
  EXPECT_TRUE(has(read_file(folder + "/tst16.inf"),
                  "\nCustomCmdLine=-r rsrc.dsc -v voix.dsc -c canaux.dsc -p server -e tst16.log\n"));

  // The server runs in the folder above: its engines find the files below.
  r = run_program(KVX_VOICEKIT, {"synth", "--config", folder + "/..", folder});
  ASSERT_EQ(r.exit_status, 0) << r.output;
  // The folder given with --config is the parent of the voice folder, so each of the four names
  // gains the prefix "voice/".
  EXPECT_TRUE(has(read_file(folder + "/tst16.inf"),
                  "\nCustomCmdLine=-r voice/rsrc.dsc -v voice/voix.dsc -c voice/canaux.dsc -p server -e "
                  "voice/tst16.log\n"));
}

TEST(VoicekitProgram, AModeFileLineTooLongForTheServerIsRefusedBeforeWriting) {
  TempDir dir;
  const std::string folder = deep_folder(dir);
  // Seen from "/", each of the four file names has to spell out the whole deep path, which takes
  // the line far beyond 254 characters.
  const ProgramResult r = run_program(KVX_VOICEKIT, {"synth", "--config", "/", folder});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_TRUE(has(r.output, "error: " + folder + "/tst16.inf: cannot be written: its CustomCmdLine line would have "))
      << r.output;
  EXPECT_TRUE(has(r.output, " characters, beyond the 254 the server reads at a time")) << r.output;
  // deep_folder() created nothing, so a folder found here could only come from synth writing
  // before it checked the line.
  EXPECT_FALSE(std::filesystem::exists(folder)) << "something was written";
}

TEST(VoicekitProgram, BadCommandLines) {
  TempDir dir;
  // The paths lie below dir, so a line accepted by mistake would write into the temporary folder
  // only.
  const std::vector<std::vector<std::string>> lines = {
      {},
      {"frobnicate"},
      {"check"},
      {"synth"},
      {"synth", "--rate"},
      {"synth", "--rate", "16k", dir.file("v")},
      {"synth", "--coding", "x", dir.file("v")},
      {"synth", "--gap", "ai", dir.file("v")},
      {"synth", "--gap", "a-q", dir.file("v")},
      {"synth", "--parts", "6", dir.file("v")},
      {"synth", "--wobble", dir.file("v")},
      {"synth", dir.file("v"), dir.file("w")},
      {"synth", "--config"},
  };
  for (const auto& args : lines) {
    const ProgramResult r = run_program(KVX_VOICEKIT, args);
    // The first line is empty and some have a single word, hence the size checks before args[0]
    // and args[1] are printed.
    EXPECT_EQ(r.exit_status, 2) << (args.empty() ? "" : args[0]) << " " << (args.size() > 1 ? args[1] : "");
  }
}

}  // namespace
}  // namespace kvx::test
