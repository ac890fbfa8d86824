// The synthetic test voice in a temporary folder, with everything an engine
// run needs: every synthesis test starts from one call.
//
//   kvx::test::TempDir dir;
//   const auto voice = kvx::test::write_test_voice(dir);   // options: rate, coding, gaps ...
//   ASSERT_TRUE(voice.ok()) << voice.report.text();
//   run_program(KVX_SYCRUN, voice.engine_args(phonemes, items, log));   // appr rgl tds alone
//   server.start(KVX_SERVER, {kvx::test::test_mode(voice)});           // behind the server
//
// Link kvx_voicekit. Nothing here reads the installed voice directory: the
// engine gets -r, -v and -c for the folder's own files.
#pragma once

#include "tests/bench/temp_dir.h"
#include "tests/bench/test_server.h"
#include "tools/voicekit/synth.h"

namespace kvx::test {

// Generates the voice into <dir>/voice and checks it; see WrittenVoice for
// the files and the engine arguments. Its mode file's paths are relative
// to dir, where a TestServer runs, unless write names another folder.
inline kvx::voicekit::WrittenVoice write_test_voice(const TempDir& dir,
                                                    const kvx::voicekit::SynthOptions& options = {},
                                                    kvx::voicekit::WriteOptions write = {}) {
  if (write.config_dir.empty()) write.config_dir = dir.path().string();
  return kvx::voicekit::synth_into(dir.file("voice"), options, write);
}

// The server mode of the voice: its own mode file, running PROCES server.
inline TestMode test_mode(const kvx::voicekit::WrittenVoice& voice) {
  TestMode mode;
  mode.voice = voice.voice;
  mode.mode_file = voice.mode_file;
  return mode;
}

}  // namespace kvx::test
