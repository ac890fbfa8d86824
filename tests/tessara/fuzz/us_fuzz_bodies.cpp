#include "tests/tessara/fuzz/us_fuzz_bodies.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tests/tessara/support/us_bench.h"
#include "tools/usvoice/writer.h"

namespace {

using us_test::Item;
using us_test::Options;
using us_test::Voice;

// The pattern is written once, then repeated while the stream holds fewer
// than 41 x (1 + the count byte % 100) items: at most 4,100, past the 4,000
// items pro2pro collects before it flushes by itself, so every bound of the
// modules stays in reach while an input costs what a few paragraphs cost.
constexpr size_t kItemsPerRepeatStep = 41;

const char* const kVoiceFiles[] = {"us_diphone.txt", "us_crypto.txt", "us_polyphone.txt"};

// The phrase searched in every voice: each phone at least once, and
// recorded stretches of the POLYPHONE voice.
const char* const kPhrase =
    "PRESEL 1\n"
    "PHO sl 0 : 40 0 0 : 40 0 0\nPHO b 100 : 40 0 0 : 40 0 0\nPHO o 120 : 40 5 0 : 40 -5 0\n"
    "PHO n 100 : 30 0 0 : 30 0 0\nPHO Z 0 : 30 0 0 : 30 0 0\nPHO u 110 : 40 0 0 : 40 0 0\n"
    "PHO r 0 : 25 0 0 : 25 0 0\nPHO n 100 : 30 0 0 : 30 0 0\nPHO y 100 : 40 0 0 : 40 0 0\n"
    "PHO i 110 : 40 0 0 : 40 0 0\nPHO a 100 : 40 0 0 : 40 0 0\nPHO h 0 : 20 0 0 : 20 0 0\n"
    "PHO a 100 : 40 0 0 : 40 0 0\nPHO sl 0 : 40 0 0 : 40 0 0\nSIL 20\n";

// The file of a voice that a selector byte names.
std::string target_file(const kvx::usvoice::VoiceFiles& f, int which) {
  switch (which % 4) {
    case 0: return f.access;
    case 1: return f.crypto.empty() ? f.access : f.crypto;
    case 2: return f.costs.empty() ? f.segmentation[0] : f.costs;
    default: return f.segmentation[0];
  }
}

}  // namespace

int FuzzVoiceFiles(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const char* description = kVoiceFiles[data[0] % 3];
  const kvx::usvoice::VoiceFiles files = kvx::usvoice::voice_files(us_test::description(description));
  const std::string name = target_file(files, data[1]);
  const std::string bytes(reinterpret_cast<const char*>(data + 2), size - 2);
  Options o;
  o.keep_items = false;
  o.prepare = [&](const kvx::test::TempDir& dir) { dir.write(name, bytes); };
  us_test::run({Voice{"v1", description}}, kPhrase, o);
  return 0;
}

namespace {

const char* const kNames[] = {"sl", "pa", "a", "e", "i", "o", "u", "y", "E", "O", "p", "t", "k", "b",
                              "d", "g", "f", "s", "S", "v", "z", "Z", "m", "n", "l", "r", "j", "h",
                              "xx", "",  "abc"};

// Reads the bytes as items: each item a kind byte and its arguments.
class Decoder {
 public:
  Decoder(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

  bool more() const { return m_at < m_size; }
  uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }

  // One item.
  Item next() {
    const uint8_t kind = byte();
    switch (kind % 12) {
      case 0: case 1: case 2: case 3: case 4: {
        const char* name = kNames[byte() % (sizeof kNames / sizeof kNames[0])];
        const int a = (byte() % 2) ? 0 : 60 + byte();
        const int points = byte() % 4;
        std::vector<std::array<int, 3>> p;
        for (int k = 0; k < points; ++k) p.push_back({byte(), static_cast<int8_t>(byte()), static_cast<int8_t>(byte())});
        return Item{SYC_PHO, 0, us_test::pho_payload(name, a, 0, p), ""};
      }
      case 5: return Item{SYC_SIL, byte() % 2 ? 0 : byte() * 4, "", ""};
      case 6: {
        std::string script = "HLP word=w" + std::to_string(byte()) + " xsc=";
        for (int k = byte() % 8; k > 0; --k) script += "%'-/1`~\"abnoZur"[byte() % 16];
        if (byte() % 3 == 0) script += " punct=.";
        return us_test::parse_script(script).front();
      }
      case 7: return us_test::parse_script(std::string("HLP punct=") + ",.;?!"[byte() % 5] + (byte() % 2 ? " eos=yes" : "")).front();
      case 8: return Item{SYC_SGM, static_cast<int32_t>((static_cast<uint32_t>(byte() % 64) << 16) | byte()), "", ""};
      case 9: {
        char flags[16];
        std::snprintf(flags, sizeof flags, "ML %x %x t", byte(), byte());
        return us_test::parse_script(flags).front();
      }
      case 10: return Item{SYC_STRESS, byte(), "", ""};
      default: return Item{static_cast<int16_t>(byte() % 2 ? SYC_FLUSH : SYC_NOP), 0, "", ""};
    }
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_at = 0;
};

}  // namespace

int FuzzPhonemeStream(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const char* description = kVoiceFiles[data[0] % 3];
  const size_t wanted = kItemsPerRepeatStep * (1 + data[1] % 100);
  // The pattern's items, decoded once.
  std::vector<Item> pattern;
  for (Decoder d(data + 2, size - 2); d.more();) {
    pattern.push_back(d.next());
  }
  std::vector<Item> script;
  script.reserve(std::max(wanted, pattern.size()));
  script.insert(script.end(), pattern.begin(), pattern.end());
  while (!pattern.empty() && script.size() < wanted) {
    script.insert(script.end(), pattern.begin(), pattern.begin() + std::min(pattern.size(), wanted - script.size()));
  }
  Options o;
  o.modules = "pro2pro selection";
  o.keep_items = false;
  us_test::run_reused({Voice{"v1", description}}, script, o);
  return 0;
}
