// One client text through a test server, for the tests that follow a
// language's text from the client library to what its modules write: the
// server program on a mode whose engine runs a process of the folder's
// channel description, a channel of that mode, the text, the channel run to
// its end. Header only: the tests that use it link the client library.
#pragma once

#include <cstddef>
#include <string>

#include "client/kvxapi.h"
#include "tests/bench/temp_dir.h"
#include "tests/bench/test_server.h"

namespace kvx::test {

// A mode named after the process, at rate Hz, whose engine reads the voice
// table voix.dsc and the channel description canaux.dsc of the folder (the
// test writes them), runs that process and writes its messages to
// engine.log there.
inline TestMode ProcessMode(const TempDir& dir, const std::string& process, int rate) {
  TestMode mode;
  mode.voice = process;
  mode.samples_per_sec = rate;
  mode.command_line = "-v " + dir.file("voix.dsc") + " -c " + dir.file("canaux.dsc") + " -p " + process + " -e " +
                      dir.file("engine.log");
  return mode;
}

struct RoadText {
  std::string failure;     // the step that failed, with the log that says why; "" when none did
  size_t audio_bytes = 0;  // what the client's data callback received
};

// Starts the server program on ProcessMode, sends text (bytes in the
// engine's code page) on a channel of it with the client library, runs the
// channel to its end, closes it and stops the server.
inline RoadText SpeakThroughServer(const std::string& program, const TempDir& dir, const std::string& process,
                                   int rate, const std::string& text) {
  RoadText run;
  TestServer server{dir};
  if (!server.start(program, {ProcessMode(dir, process, rate)})) {
    run.failure = "the server did not start\n" + server.log();
    return run;
  }
  const auto failed = [&](const char* step) {
    run.failure = std::string(step) + " failed\n" + dir.read("engine.log");
    return run;
  };
  HSERVER host = nullptr;
  HDISPATCH dispatcher = nullptr;
  unsigned long id = 0;
  HCHANNEL channel = nullptr;
  if (kvxCreateServerContext(2, server.port(), "127.0.0.1", &host) != KVX_OK) return failed("kvxCreateServerContext");
  if (kvxCreateDispatcher(&dispatcher) != KVX_OK) return failed("kvxCreateDispatcher");
  if (kvxInitChannel(host, process.c_str(), 0, 0, dispatcher, &id) != KVX_OK) return failed("kvxInitChannel");
  if (kvxLockChannel(host, id, dispatcher, &channel) != KVX_OK) return failed("kvxLockChannel");
  if (kvxAddText(channel, text.c_str(), nullptr) != KVX_OK) return failed("kvxAddText");
  _KVX_EXEC_DATA data{};
  data.SpeechData = [](const unsigned char*, unsigned int size, _KVX_SOUND_DATA*, void* user) {
    *static_cast<size_t*>(user) += size;
    return 0;
  };
  data.SpeechEvent = [](unsigned int, unsigned int, _KVX_EVENT_DATA*, void*) { return 0; };
  data.User = &run.audio_bytes;
  if (kvxExecChannel(channel, &data) != KVX_OK) return failed("kvxExecChannel");
  kvxUnlockChannel(channel);
  kvxCloseChannel(host, id);
  kvxDeleteDispatcher(dispatcher);
  kvxReleaseServerContext(host);
  server.stop();
  return run;
}

}  // namespace kvx::test
