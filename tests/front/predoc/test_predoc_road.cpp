// The front end on the road through the server: client text sent with the
// client library passes wininput, predoc and ini in a test build of the
// server; a recorder in the synthesis set writes what reaches it to a file,
// the tone generator speaks the texts and the audio output the pauses.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "client/kvxapi.h"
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

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

TEST(PredocOnTheRoad, CommandsArriveBetweenTheTextsAndPausesAreHeard) {
  kvx::test::TempDir dir;
  kvx::test::TestServer server{dir};
  dir.write("voix.dsc", "xx0 unk - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n");
  const std::string recorded = dir.file("recorded.txt");
  dir.write("canaux.dsc",
            "PROCES front\n"
            "IN\nmdl wininput predoc ini\ni/o null\nvox xx0\n"
            "SYN\nmdl kvxrec kvxtone\nprm -l " + recorded + "\n"
            "OUT\nmdl waveout\ni/o null\n");
  kvx::test::TestMode mode;
  mode.voice = "front";
  mode.samples_per_sec = kRate;
  mode.command_line = "-v " + dir.file("voix.dsc") + " -c " + dir.file("canaux.dsc") + " -p front -e " +
                      dir.file("engine.log");
  ASSERT_TRUE(server.start(KVX_BENCH_SERVER, {mode})) << server.log();

  HSERVER host = nullptr;
  HDISPATCH dispatcher = nullptr;
  unsigned long id = 0;
  HCHANNEL channel = nullptr;
  ASSERT_EQ(kvxCreateServerContext(2, server.port(), "127.0.0.1", &host), KVX_OK);
  ASSERT_EQ(kvxCreateDispatcher(&dispatcher), KVX_OK);
  ASSERT_EQ(kvxInitChannel(host, "front", 0, 0, dispatcher, &id), KVX_OK) << dir.read("engine.log");
  ASSERT_EQ(kvxLockChannel(host, id, dispatcher, &channel), KVX_OK);
  const std::string text = "Hello. \\proso{a 120 0 80 110 0 sil 200 b} \\pause{250} world.";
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

  // The recorder's lines from the first text on: texts, the block's
  // phonemes and pauses in order, the pause command, then the flush.
  std::vector<std::string> items;
  size_t texts = 0;
  for (const std::string& line : Lines(dir.read("recorded.txt"))) {
    if (items.empty() && !StartsWith(line, "SYC_TXT")) continue;
    if (StartsWith(line, "SYC_TXT")) {
      texts += line.size() - std::string("SYC_TXT          {}").size();
      items.push_back("TXT");
    } else if (StartsWith(line, "SYC_PHO") || StartsWith(line, "SYC_SIL") || StartsWith(line, "SYC_FLUSH")) {
      items.push_back(line);
    }
  }
  EXPECT_EQ(items, (std::vector<std::string>{"TXT", "SYC_PHO          a  [120,0]  80 [110,0]",
                                             "SYC_SIL          200 ms", "SYC_PHO          b ", "TXT",
                                             "SYC_SIL          250 ms", "TXT", "SYC_FLUSH        0"}))
      << dir.read("recorded.txt");
  EXPECT_EQ(texts, std::string("Hello.  world.").size() + 1);
  const size_t silence = 2u * kRate * 450 / 1000;
  EXPECT_EQ(bytes, kvx::test::tone_bytes(texts, kRate) + silence) << dir.read("engine.log");
}

}  // namespace
