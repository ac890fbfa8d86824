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
#include "tests/bench/module_task.h"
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

class EproBench : public kvx::test::ModuleTask {
 public:
  // The first voice is the channel's start voice, the others usable.
  explicit EproBench(std::vector<BenchVoice> voices = {{SYC_LNG_ENGLISH, EPRO_BRITISH, 1, 0}})
      : ModuleTask(epro_module_desc(), kBuildDataRoot, voice_table(voices)) {}

  int open(std::vector<std::string> args = {}) { return ModuleTask::open("epro", std::move(args)); }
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

 private:
  static std::vector<SycVoice> voice_table(const std::vector<BenchVoice>& voices) {
    std::vector<SycVoice> table(voices.size());
    for (size_t i = 0; i < voices.size(); ++i) {
      table[i].language = voices[i].language;
      table[i].sex = voices[i].sex;
      table[i].country = voices[i].country;
      table[i].prosody = voices[i].kind;
    }
    return table;
  }
};

}  // namespace protest
