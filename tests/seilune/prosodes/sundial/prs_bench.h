// A prosodial context on a bare engine's task, fed with hand-built
// SYC_PRO payloads, for the tests of the word reading, the durations and
// the F0 contour: what the phone table holds and what the output queue got.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/byteio.h"
#include "seilune/prosodes/sundial/prosodial.h"
#include "tests/bench/test_engine.h"

namespace prs_test {

struct Options {
  int sex = 0;  // 0 female, 1 male
  bool doubleConsonants = false;
  bool waToOi = false;
  bool schwaToEu = false;
  bool reduceVoicelessDoubles = false;
};

// The payload of a SYC_PRO item: marker, pause, text.
inline std::string pro_payload(int marker, int pause, const std::string& text) {
  std::string p(4, '\0');
  const int16_t m = static_cast<int16_t>(marker);
  const uint16_t q = static_cast<uint16_t>(pause);
  std::memcpy(p.data(), &m, 2);
  std::memcpy(p.data() + 2, &q, 2);
  return p + text;
}

// One SYC_PHO payload read back.
struct Pho {
  int segments = 0;
  std::string code;
  int f0 = 0;
  int duration = 0;
  int change = 0;
  int duration2 = 0;
  int change2 = 0;
};

class Bench {
 public:
  explicit Bench(const Options& o = {}) : m_c(std::make_unique<PrsContext>()) {
    m_c->task = m_task;
    m_c->voice = 0;
    m_c->settings[0] = PrsVoiceSettings{1, o.sex, 2, o.doubleConsonants, o.waToOi, o.schwaToEu,
                                        o.reduceVoicelessDoubles};
    PrsCheckActive(*m_c);  // the voice is not enabled: only the sex's tables are chosen
    PrsResetWords(*m_c);
  }

  PrsContext& c() { return *m_c; }
  kvx::test::TestEngine& engine() { return m_engine; }

  // Reads one word as the item loop does; false when it was rejected.
  bool Word(const std::string& text, int marker = 5, int pause = 0) {
    const std::string p = pro_payload(marker, pause, text);
    ++m_c->lastWord;
    if (PrsReadWord(*m_c, reinterpret_cast<const uint8_t*>(p.data()), static_cast<int>(p.size()))) return true;
    --m_c->lastWord;
    return false;
  }

  // The codes of phones from..to ("|" boundary, "PA" silence).
  std::string Phones(int from = 0, int to = -2) const {
    if (to == -2) to = m_c->lastPhone;
    std::string out;
    for (int i = from; i <= to; ++i) {
      const PrsPhoneme& p = phoneme_table[m_c->phones[static_cast<size_t>(i)].phoneme];
      if (!out.empty()) out += ' ';
      out += p.code[0];
      if (p.code[1] != ' ') out += p.code[1];
    }
    return out;
  }

  // The queued items: "PHO code f0 duration change", "SIL ms", "SGM n" or
  // the kind number.
  std::vector<Pho> Phos() const {
    std::vector<Pho> out;
    for (int k = 0; k < m_c->outputCount; ++k) {
      const SycItem& item = m_c->output[static_cast<size_t>(k)];
      if (item.kind == SYC_PHO) out.push_back(Read(item));
    }
    return out;
  }
  std::vector<std::string> Outline() const {
    std::vector<std::string> out;
    for (int k = 0; k < m_c->outputCount; ++k) {
      const SycItem& item = m_c->output[static_cast<size_t>(k)];
      if (item.kind == SYC_PHO) {
        out.push_back(Read(item).code);
      } else if (item.kind == SYC_SIL) {
        out.push_back("SIL " + std::to_string(SycItemValue(item)));
      } else if (item.kind == SYC_SGM) {
        out.push_back("SGM " + std::to_string(SycItemValue(item) & 0xFFFF));
      } else {
        out.push_back("kind " + std::to_string(item.kind));
      }
    }
    return out;
  }
  std::vector<uint8_t> Bytes(int k) const {
    const SycItem& item = m_c->output[static_cast<size_t>(k)];
    const uint8_t* p = SycItemPayload(item);
    return std::vector<uint8_t>(p, p + SycItemSize(item));
  }

  static Pho Read(const SycItem& item) {
    const uint8_t* p = SycItemPayload(item);
    Pho pho;
    pho.segments = static_cast<int16_t>(kvx::get_le16(p));
    pho.code = std::string(reinterpret_cast<const char*>(p + 2), 2);
    if (pho.code[1] == ' ') pho.code.resize(1);
    pho.f0 = static_cast<int16_t>(kvx::get_le16(p + 4));
    pho.duration = p[8];
    pho.change = static_cast<int8_t>(p[9]);
    if (SycItemSize(item) >= 16) {
      pho.duration2 = p[12];
      pho.change2 = static_cast<int8_t>(p[13]);
    }
    return pho;
  }

 private:
  kvx::test::TestEngine m_engine;
  SycTask* m_task = m_engine.task(SYC_ITF_NULL, SYC_ITF_NULL);
  std::unique_ptr<PrsContext> m_c;
};

}  // namespace prs_test
