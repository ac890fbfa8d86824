// The prosody module on a test engine with static data, turn by turn: a
// feeder writes helper records (in their item text form) and other items
// into its input, a collector reads what it wrote. Used by the module's
// tests and its fuzz target.
#pragma once

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "global/appl/vox.h"
#include "global/lib_ucs/yyy_cell/yyy_cell.h"
#include "global/syc/sycdata.h"
#include "global/syc/sycengine.h"
#include "tests/bench/test_engine.h"
#include "tests/thamwick3/prosody/prosody_structure.h"
#include "thamwick3/prosody/pro_module.h"

namespace protest {

// The build tree's engine data (the authored duration models).
inline const char* const kBuildDataRoot = KVX_BINARY_DIR "/synth";

// A voice of the bench's voice table.
struct BenchVoice {
  int32_t language;
  int32_t country;
  int32_t sex;   // 0 female, 1 male
  int32_t kind;  // prosody kind
};

class EproBench {
 public:
  // The first voice is the channel's start voice, the others usable.
  explicit EproBench(std::vector<BenchVoice> voices = {{SYC_LNG_ENGLISH, EPRO_BRITISH, 1, 0}})
      : m_voices(voices.size()) {
    setenv("KORVEX_DATA_ROOT", kBuildDataRoot, 1);
    SycStaticDataInit(te.get(), nullptr, nullptr, 0, 0);
    for (size_t i = 0; i < voices.size(); ++i) {
      m_voices[i].language = voices[i].language;
      m_voices[i].sex = voices[i].sex;
      m_voices[i].country = voices[i].country;
      m_voices[i].prosody = voices[i].kind;
    }
    te.get()->voices = m_voices.data();
    te.get()->voice_count = static_cast<int>(m_voices.size());
    feeder = te.task(SYC_ITF_NULL, SYC_ITF_BUFT);
    member = te.task(SYC_ITF_BUFT, SYC_ITF_BUFT);
    collector = te.task(SYC_ITF_BUFT, SYC_ITF_NULL);
    SykOpenIn(member, nullptr);
    SykOpenIn(collector, nullptr);
    kvx::test::TestEngine::link(feeder, member);
    kvx::test::TestEngine::link(member, collector);
  }
  ~EproBench() {
    if (m_opened) m_row.close(member);
    member->data = nullptr;
    SycStaticDataReleaseExec(te.get());
    unsetenv("KORVEX_DATA_ROOT");
  }
  EproBench(const EproBench&) = delete;
  EproBench& operator=(const EproBench&) = delete;

  int open(std::vector<std::string> args = {}) {
    args.insert(args.begin(), "epro");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    int32_t use[MAX_SYC_VOX] = {};
    for (size_t i = 0; i < m_voices.size() && i < MAX_SYC_VOX; ++i) use[i] = i == 0 ? 1 : 2;
    m_opened = m_row.open(member, use, static_cast<int>(argv.size()), argv.data(), te.get()) == 1;
    return m_opened ? 1 : 0;
  }
  EproContext* ctx() { return static_cast<EproContext*>(SycData(member)); }

  // A helper record, its fields as in "word=The:tag=DT:xsc=dh @".
  void record(const std::string& fields) {
    cell* c = cell_new();
    set_helper_fields(fields, c);
    yyy_hlp_put(feeder, c, SYC_LNGST);
    cell_free(c);
  }
  void records(const std::vector<std::string>& all) {
    for (const std::string& r : all) record(r);
  }
  void item(int16_t kind, int32_t value = 0) {
    SycItem i = SycItemMake(kind, value);
    SycPut(feeder, &i);
  }
  // An item owning a copy of bytes as its payload.
  void raw(int16_t kind, const std::string& bytes) {
    SycItem i{kind, static_cast<int16_t>(bytes.size()), 0};
    if (SycTake(feeder, &i) <= 0) return;
    std::memcpy(SycItemPayload(i), bytes.data(), bytes.size());
    SycPut(feeder, &i);
  }
  void turns(int n) {
    for (int i = 0; i < n; ++i) ctx()->Step(member);
  }
  void run() { turns(400); }

  // What the collector read: a phoneme as "PHO label f0" (label blank
  // trimmed), any other item as "#kind value".
  std::vector<std::string> out() {
    std::vector<std::string> got;
    for (SycItem i = SycGet(collector); i.kind != SYC_NULL; i = SycGet(collector)) {
      if (i.kind == SYC_PHO) {
        uint8_t p[64] = {};
        SycRead(collector, p, sizeof p);
        std::string label(reinterpret_cast<const char*>(p + 2), 2);
        if (label[1] == ' ') label.pop_back();
        got.push_back("PHO " + label + " " + std::to_string(static_cast<int16_t>(p[4] | (p[5] << 8))));
      } else {
        got.push_back("#" + std::to_string(i.kind) + " " + std::to_string(SycItemValue(i)));
      }
      SycRelease(collector, &i);
    }
    return got;
  }

  kvx::test::TestEngine te;
  SycTask* feeder = nullptr;
  SycTask* member = nullptr;
  SycTask* collector = nullptr;

 private:
  SycModuleDesc m_row = epro_module_desc();
  std::vector<SycVoice> m_voices;
  bool m_opened = false;
};

}  // namespace protest
