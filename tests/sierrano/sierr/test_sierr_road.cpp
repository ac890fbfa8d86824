// Spanish on the road through the server: client text sent with the client
// library passes wininput, predoc, ini, spps and sierr in a test build of
// the server; a recorder in the synthesis set writes what reaches it, and
// the audio output plays the pauses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/kvxapi.h"
#include "global/lib_ucs/ucs_utf8.h"
#include "tests/bench/bench_modules.h"
#include "tests/bench/temp_dir.h"
#include "tests/bench/test_server.h"

namespace {

constexpr int kRate = 8000;

int on_data(const unsigned char*, unsigned int size, _KVX_SOUND_DATA*, void* user) {
  *static_cast<size_t*>(user) += size;
  return 0;
}

int on_event(unsigned int, unsigned int, _KVX_EVENT_DATA*, void*) { return 0; }

std::vector<std::string> compact_lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string compact;
    for (size_t i = start; i < end; ++i) {
      if (text[i] == ' ' && (compact.empty() || compact.back() == ' ')) continue;
      compact.push_back(text[i]);
    }
    while (!compact.empty() && compact.back() == ' ') compact.pop_back();
    lines.push_back(compact);
  }
  return lines;
}

bool starts(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

TEST(SierrOnTheRoad, ClientTextBecomesTimedPitchedPhonemes) {
  kvx::test::TempDir dir;
  kvx::test::TestServer server{dir};
  dir.write("voix.dsc", "es1 es - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n");
  const std::string recorded = dir.file("recorded.txt");
  dir.write("canaux.dsc",
            "PROCES spanish\n"
            "IN\nmdl wininput predoc ini spps sierr\ni/o null\nvox es1\n"
            "SYN\nmdl kvxrec\nprm -l " + recorded + "\n"
            "OUT\nmdl waveout\ni/o null\n");
  kvx::test::TestMode mode;
  mode.voice = "spanish";
  mode.samples_per_sec = kRate;
  mode.command_line = "-v " + dir.file("voix.dsc") + " -c " + dir.file("canaux.dsc") + " -p spanish -e " +
                      dir.file("engine.log");
  ASSERT_TRUE(server.start(KVX_BENCH_SERVER, {mode})) << server.log();

  HSERVER host = nullptr;
  HDISPATCH dispatcher = nullptr;
  unsigned long id = 0;
  HCHANNEL channel = nullptr;
  ASSERT_EQ(kvxCreateServerContext(2, server.port(), "127.0.0.1", &host), KVX_OK);
  ASSERT_EQ(kvxCreateDispatcher(&dispatcher), KVX_OK);
  ASSERT_EQ(kvxInitChannel(host, "spanish", 0, 0, dispatcher, &id), KVX_OK) << dir.read("engine.log");
  ASSERT_EQ(kvxLockChannel(host, id, dispatcher, &channel), KVX_OK);
  std::string text;
  ucs_utf8_to_cp1252("Hola. \u00bfVienes con Mar\u00eda?", &text);
  ASSERT_EQ(kvxAddText(channel, text.c_str(), nullptr), KVX_OK);
  size_t bytes = 0;
  _KVX_EXEC_DATA data{};
  data.SpeechData = on_data;
  data.SpeechEvent = on_event;
  data.User = &bytes;
  ASSERT_EQ(kvxExecChannel(channel, &data), KVX_OK) << dir.read("engine.log");
  kvxUnlockChannel(channel);
  kvxCloseChannel(host, id);
  kvxDeleteDispatcher(dispatcher);
  kvxReleaseServerContext(host);
  server.stop();

  std::vector<std::string> speech;
  int silence_ms = 0;
  for (const std::string& line : compact_lines(dir.read("recorded.txt"))) {
    if (starts(line, "SYC_PHO") || starts(line, "SYC_SIL") || starts(line, "SYC_SGM GRS")) speech.push_back(line);
    if (starts(line, "SYC_SIL")) silence_ms += std::stoi(line.substr(8));
  }
  ASSERT_GE(speech.size(), 8u) << dir.read("recorded.txt") << dir.read("engine.log");
  EXPECT_TRUE(starts(speech[0], "SYC_PHO O: ")) << speech[0];
  EXPECT_TRUE(starts(speech[1], "SYC_PHO L [107,0] 75 ")) << speech[1];
  EXPECT_EQ(speech[3], "SYC_PHO # [ 0,0] 50 [ 0,0]");
  EXPECT_EQ(speech[4], "SYC_SIL 75 ms");
  EXPECT_EQ(speech[5], "SYC_SGM GRS # 1");
  EXPECT_EQ(speech[6], "SYC_SIL 1000 ms");
  // The question ends rising, then its closing silence.
  EXPECT_EQ(speech[speech.size() - 3], "SYC_SIL 390 ms");
  EXPECT_EQ(speech.back(), "SYC_SIL 1000 ms");
  // The audio output plays at least the pauses.
  EXPECT_GE(bytes, 2u * kRate * static_cast<size_t>(silence_ms) / 1000) << dir.read("engine.log");
}

}  // namespace
