// The test voice's engine files as the engine and the server read them:
// sycrun takes the voice table, channel description and resource file of
// the folder (never the installed voice directory), and the speech server
// takes the voice's own mode file as a mode.
#include <gtest/gtest.h>

#include <string>

#include "tests/bench/process.h"
#include "tests/bench/test_server.h"
#include "tests/tools/support/test_voice.h"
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

}  // namespace
}  // namespace kvx::test
