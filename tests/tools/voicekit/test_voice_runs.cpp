// The test voice's engine files as the engine and the server read them:
// sycrun takes the voice table, channel description and resource file of
// the folder (never the installed voice directory), and the speech server
// takes the voice's own mode file as a mode.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/bench/process.h"
#include "tests/bench/test_server.h"
#include "tests/tools/support/client_config.h"
#include "tests/tools/support/test_voice.h"
#include "tests/tools/support/wave_reader.h"
#include "tests/tools/voicekit/voice_edit.h"

namespace kvx::test {
namespace {

bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

TEST(TestVoiceRuns, SycrunReadsTheFolderDescriptions) {
  TempDir dir;
  kvx::voicekit::SynthOptions options;
  options.second_voice = true;
  const auto voice = write_test_voice(dir, options);
  ASSERT_TRUE(voice.ok()) << voice.report.text();
  const std::string phonemes = dir.write("phonemes.txt", "");
  const std::vector<std::string> args = voice.engine_args(phonemes, dir.file("out.items"), dir.file("engine.log"));
  EXPECT_EQ(args[0], "-r");
  run_program(KVX_SYCRUN, args, {}, std::chrono::seconds(30));
  const std::string log = dir.read("engine.log");
  EXPECT_TRUE(has(log, "Ressources in\t\t\t" + voice.resources)) << log;
  EXPECT_TRUE(has(log, "Voice description in \t" + voice.voice_table)) << log;
  EXPECT_TRUE(has(log, "Channel definition in\t" + voice.channels)) << log;
  EXPECT_TRUE(has(log, "\t\tvox\ttst16 tstb16 ")) << log;
  EXPECT_FALSE(has(log, "Unknown voice")) << log;
}

TEST(TestVoiceRuns, TheServerTakesTheModeFile) {
  TempDir dir;
  const auto voice = write_test_voice(dir);
  ASSERT_TRUE(voice.ok()) << voice.report.text();
  TestServer server(dir);
  // The server refuses to start without a mode it can offer.
  ASSERT_TRUE(server.start(KVX_SERVER, {test_mode(voice)})) << server.log();
  EXPECT_EQ(voice_edit::read(dir.file("Data/tst16.inf")), voice_edit::read(voice.mode_file));
  server.stop();
}

// The mode file names the voice's files from the folder the server runs
// in: in a folder whose path has more than 150 characters, as in a
// checkout of such a path, the test voice speaks through its mode file.
TEST(TestVoiceRuns, AVoiceInADeepFolderSpeaksThroughItsModeFile) {
  TempDir outer;
  std::string deep = outer.path().string();
  while (deep.size() < 160) deep += "/a-rather-long-folder-name";
  std::filesystem::create_directories(deep);
  const char* saved = std::getenv("TMPDIR");
  const std::string previous = saved != nullptr ? saved : "";
  setenv("TMPDIR", deep.c_str(), 1);
  TempDir dir;
  if (saved != nullptr) setenv("TMPDIR", previous.c_str(), 1);
  else unsetenv("TMPDIR");
  ASSERT_GT(dir.path().string().size(), 150u);
  const auto voice = write_test_voice(dir);
  ASSERT_TRUE(voice.ok()) << voice.report.text();
  EXPECT_TRUE(has(read_file(voice.mode_file),
                  "\nCustomCmdLine=-r voice/rsrc.dsc -v voice/voix.dsc -c voice/canaux.dsc -p server -e "
                  "voice/tst16.log\n"))
      << read_file(voice.mode_file);

  TestServer server(dir);
  ASSERT_TRUE(server.start(KVX_SERVER, {test_mode(voice)})) << server.log();
  dir.write("text.txt", "\\proso{a 100 0 200 100 0 m 100 0 100 100 0 i 100 0 200 100 0}\n");
  const ProgramResult spoken = run_program(KVX_WAVEGEN, {"text.txt", "out.wav", "-v", voice.voice, "-d", "0"},
                                           client_setup(dir, server.port()));
  EXPECT_EQ(spoken.exit_status, 0) << spoken.output << dir.read("voice/tst16.log") << server.log();
  std::string why;
  const auto wave = read_wave_file(dir.file("out.wav"), &why);
  ASSERT_TRUE(wave.has_value()) << why;
  // 500 ms of 16-bit samples at 16 kHz, give or take the silences.
  EXPECT_GT(wave->data.size(), 2u * 16000 * 400 / 1000);
  server.stop();
}

}  // namespace
}  // namespace kvx::test
