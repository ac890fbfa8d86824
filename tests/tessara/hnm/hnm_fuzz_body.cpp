/*
 * Turns a byte string into a script of stream items and runs that script through hnm alone. The
 * first byte picks one of three voices, and Decoder spends the rest front to back: next() takes a
 * byte for the kind of item, then the bytes that kind needs. Its read position is the one piece of
 * state, so each choice shifts the meaning of what follows. Reads past the end give zero, which
 * lets an input cut anywhere still decode to whole items.
 */
#include "tests/tessara/hnm/hnm_fuzz_body.h"

#include <array>
#include <string>
#include <vector>

#include "base/byteio.h"
#include "tests/tessara/support/us_bench.h"

namespace {

using us_test::Item;
using us_test::Options;
using us_test::Voice;

// Counts the opening SYC_C_UAC too, and bounds the run on long inputs, where an item can cost as
// little as two bytes.
constexpr size_t kMaxItems = 2000;

const char* const kNames[] = {"sl", "pa", "a", "e", "i", "o", "u", "t", "k", "b", "n", "Z", "r", "y", "xx", ""};

class Decoder {
 public:
  Decoder(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  bool more() const { return m_at < m_size; }
  // The zero past the end completes an item whose bytes run out; more() then stops the loop before
  // another one starts.
  uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
  uint16_t word() { return static_cast<uint16_t>(byte() | (byte() << 8)); }

  Item next() {
    switch (byte() % 11) {
      case 0:
      case 1:
      case 2: {
        std::vector<std::array<int, 3>> points;
        const char* name = kNames[byte() % (sizeof kNames / sizeof kNames[0])];
        const int f0 = static_cast<int16_t>(word());
        // Up to 12 points, two above the ten that hnm keeps. The braces evaluate left to right, so
        // the unsigned byte is taken before the signed one.
        for (int k = byte() % 13; k > 0; --k) points.push_back({byte(), static_cast<int8_t>(byte()), 0});
        return Item{SYC_PHO, 0, us_test::pho_payload(name, f0, 0, points), ""};
      }
      case 3: {
        // A diphone request: a count, a part and record positions near the
        // records of the .seg (multiples of 12) or anywhere.
        std::string p(132, '\0');
        // 132 bytes hold two 16-bit fields and 32 positions of 4 bytes each.
        auto* d = reinterpret_cast<uint8_t*>(p.data());
        // An odd byte gives a plausible count of 2 to 5, an even one any 16-bit value.
        kvx::store_native<int16_t>(d, static_cast<int16_t>(byte() % 2 ? 2 + byte() % 4 : static_cast<int16_t>(word())));
        kvx::store_native<int16_t>(d + 2, static_cast<int16_t>(byte() % 8 == 0 ? word() : 0));
        for (int k = 0; k < 32; ++k) {
          // The shift of at most 15 keeps the widest value, 65535 << 15 = 2147450880, within
          // int32_t.
          const int32_t at = byte() % 4 == 0 ? static_cast<int32_t>(word() << (byte() % 16)) : 12 * byte();
          kvx::store_native<int32_t>(d + 4 + 4 * k, at);
        }
        return Item{SYC_UAC_ID, 0, p, ""};
      }
      case 4: {
        std::string p(8, '\0');
        auto* d = reinterpret_cast<uint8_t*>(p.data());
        d[0] = byte() % 8;
        // The last index lies 0 to 5 above the first, so spans of a single phoneme, which the
        // reader refuses, also occur.
        d[1] = static_cast<uint8_t>(d[0] + byte() % 6);
        d[2] = byte() % 4 == 0 ? byte() : 0;
        kvx::store_native<int32_t>(d + 4, byte() % 4 == 0 ? static_cast<int32_t>(word()) * byte() : 4 * byte());
        return Item{SYC_UAC_ID2, 0, p, ""};
      }
      case 5: {
        std::string p;
        const int words = byte() % 24;
        // One time in four the stored count is unrelated to the words that follow it.
        const uint16_t count = byte() % 4 == 0 ? word() : static_cast<uint16_t>(words);
        p.append(reinterpret_cast<const char*>(&count), 2);
        for (int k = 0; k < words; ++k) {
          const uint16_t w = byte() % 2 ? static_cast<uint16_t>(byte() % 8) : word();
          p.append(reinterpret_cast<const char*>(&w), 2);
        }
        return Item{SYC_CTRL_HNM, 0, p, ""};
      }
      case 6: {
        const int codes[] = {10, 11, 16, 17, 18, 23, 24, 12};
        const int code = codes[byte() % 8];
        // The code sits in the upper 16 bits and the value in the lower 16.
        return Item{SYC_PARAM, static_cast<int32_t>((static_cast<uint32_t>(code) << 16) | word()), "", ""};
      }
      case 7: return Item{SYC_SIL, byte() % 2 ? static_cast<int16_t>(word()) : 10 * byte(), "", ""};
      case 8: return Item{SYC_C_UAC, byte() % 2 ? SYC_UAC_ID : SYC_UAC_ID2, "", ""};
      case 9: return Item{SYC_SGM, static_cast<int32_t>((static_cast<uint32_t>(byte() % 64) << 16) | byte()), "", ""};
      default: return Item{static_cast<int16_t>(byte() % 3 == 0 ? SYC_FLUSH : SYC_STRESS), byte(), "", ""};
    }
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_at = 0;
};

}  // namespace

int FuzzHnmStream(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const char* const kCodings[] = {"LIN", "HNM", "LIN"};
  static const char* const kFiles[] = {"us_diphone.txt", "us_diphone.txt", "us_polyphone.txt"};
  // 0 is the diphone voice with PCM output, 1 the same voice with coded output, 2 the polyphone
  // voice.
  const int voice = data[0] % 3;
  Decoder d(data + 1, size - 1);
  std::vector<Item> script;
  // Announces the request kind that suits the voice; a later item of case 8 may switch to the
  // other kind.
  script.push_back(Item{SYC_C_UAC, voice == 2 ? SYC_UAC_ID2 : SYC_UAC_ID, "", ""});
  while (d.more() && script.size() < kMaxItems) script.push_back(d.next());
  Voice v{"v1", kFiles[voice], kCodings[voice]};
  v.prosody = "0 0 0 0 0 0";
  Options o;
  o.modules = "hnm";
  o.keep_items = false;
  us_test::run_reused({v}, script, o);
  return 0;
}
