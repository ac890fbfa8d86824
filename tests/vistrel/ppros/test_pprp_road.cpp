// Polish on the road through the server: client text sent with the client
// library passes wininput, predoc, ini, pppp, pphp and pprp in a test
// build of the server; a recorder in the synthesis set writes what reaches
// it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/kvxapi.h"
#include "global/lib_ucs/ucs_utf8.h"
#include "tests/bench/temp_dir.h"
#include "tests/bench/test_server.h"

namespace {

// The phonemes are read from the recorder's file, so both callbacks ignore what they are given.
int on_data(const unsigned char*, unsigned int, _KVX_SOUND_DATA*, void*) { return 0; }
int on_event(unsigned int, unsigned int, _KVX_EVENT_DATA*, void*) { return 0; }

// A recorded phoneme line's label and duration ("a 86"), or "" for
// another line. "SYC_PHO  a  [ 65,0] 86 [ 65,250]".
std::string sound(const std::string& line) {
  if (line.rfind("SYC_PHO", 0) != 0) return "";
  const size_t bracket = line.find('[');
  const size_t close = line.find(']', bracket);
  if (bracket == std::string::npos || close == std::string::npos) return "";
  // The label starts after the seven characters of "SYC_PHO" and ends at the first bracket, then
  // loses its blanks on both sides. In the sample line that leaves "a"; the number after the first
  // "]" is read up to the next blank, 86, giving "a 86".
  std::string label = line.substr(7, bracket - 7);
  label.erase(0, label.find_first_not_of(' '));
  label.erase(label.find_last_not_of(' ') + 1);
  return label + " " + std::to_string(std::atoi(line.c_str() + close + 1));
}

// The client's text through the server; the phonemes the recorder wrote.
std::vector<std::string> spoken(const std::string& utf8) {
  // Declared before the server, so the directory is destroyed after it; the server's
  // configuration, log and recording all live there.
  kvx::test::TempDir dir;
  kvx::test::TestServer server{dir};
  dir.write("voix.dsc", "pl1 pl.iso8859-2 - M 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n");
  const std::string recorded = dir.file("recorded.txt");
  // The whole chain from wininput to pprp runs in the IN set, which leaves the recorder alone in
  // SYN, where it sees exactly what pprp sends on.
  dir.write("canaux.dsc",
            "PROCES polish\n"
            "IN\nmdl wininput predoc ini pppp pphp pprp\ni/o null\nvox pl1\n"
            "SYN\nmdl kvxrec\nprm -l " + recorded + "\n"
            "OUT\nmdl waveout\ni/o null\n");
  kvx::test::TestMode mode;
  mode.voice = "polish";
  // "polish" must be the same name in the PROCES line above and in the -p option here; the client
  // asks for it again when it opens its channel.
  mode.command_line = "-r " KVX_BINARY_DIR "/vistrel/pphon/rsrc.dsc -v " + dir.file("voix.dsc") + " -c " +
                      dir.file("canaux.dsc") + " -p polish -e " + dir.file("engine.log");
  EXPECT_TRUE(server.start(KVX_BENCH_SERVER, {mode})) << server.log();
  // A function that returns a value cannot use ASSERT, so a failed start returns an empty list and
  // the callers check for that before they take the last sound.
  if (!server.running()) return {};

  HSERVER host = nullptr;
  HDISPATCH dispatcher = nullptr;
  unsigned long id = 0;
  HCHANNEL channel = nullptr;
  EXPECT_EQ(kvxCreateServerContext(2, server.port(), "127.0.0.1", &host), KVX_OK);
  EXPECT_EQ(kvxCreateDispatcher(&dispatcher), KVX_OK);
  EXPECT_EQ(kvxInitChannel(host, "polish", 0, 0, dispatcher, &id), KVX_OK) << dir.read("engine.log");
  EXPECT_EQ(kvxLockChannel(host, id, dispatcher, &channel), KVX_OK);
  std::string text;
  // The voice line declares pl.iso8859-2, so the client sends its text in that encoding.
  EXPECT_TRUE(ucs_utf8_to_latin2(utf8, &text));
  EXPECT_EQ(kvxAddText(channel, text.c_str(), nullptr), KVX_OK);
  _KVX_EXEC_DATA data{};
  data.SpeechData = on_data;
  data.SpeechEvent = on_event;
  EXPECT_EQ(kvxExecChannel(channel, &data), KVX_OK) << dir.read("engine.log");
  kvxUnlockChannel(channel);
  kvxCloseChannel(host, id);
  kvxDeleteDispatcher(dispatcher);
  kvxReleaseServerContext(host);
  server.stop();

  std::vector<std::string> sounds;
  // Read only after the server has stopped, when nothing more can be added to the recording.
  const std::string lines = dir.read("recorded.txt");
  // A last line without a line end is not read.
  for (size_t at = 0, end; (end = lines.find('\n', at)) != std::string::npos; at = end + 1) {
    const std::string s = sound(lines.substr(at, end - at));
    if (!s.empty()) sounds.push_back(s);
  }
  EXPECT_EQ(dir.read("engine.log").find("synchronisation"), std::string::npos) << dir.read("engine.log");
  return sounds;
}

// Keeps what precedes the first blank, whatever its length, so "rr 70" and "# 200" join as "rr #
// ".
std::string labels(const std::vector<std::string>& sounds) {
  std::string out;
  for (const std::string& s : sounds) out += s.substr(0, s.find(' ')) + " ";
  return out;
}

TEST(PprpOnTheRoad, ClientTextBecomesTimedPitchedPhonemes) {
  const std::vector<std::string> out = spoken("Ala ma kota.");
  EXPECT_EQ(labels(out), "a l a m a k o t a # ");
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back(), "# 200") << "the sentence's pause";
}

TEST(PprpOnTheRoad, NumbersAndAQuestionWithAnInterrogative) {
  const std::vector<std::string> out = spoken("Mam 25 lat. Kto ma rower?");
  const std::string said = labels(out);
  // "dwadzieścia pięć", then the question, each closed by its pause.
  EXPECT_NE(said.find("d v a Dz e s' Ts a p j e n' Ts l a t # "), std::string::npos) << said;
  // The match is unbroken from "k" to "#", so it also proves that no pause falls inside the
  // question and that both r sounds leave as "rr".
  EXPECT_NE(said.find("k t o m a rr o v e rr # "), std::string::npos) << said;
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back(), "# 200");
}

}  // namespace
