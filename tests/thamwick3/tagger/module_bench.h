// An English block module (a member of the item stock) on a test engine
// with static data: a feeder task writes helper records and other items
// into the module's input, the module's turns run one by one, and a
// collector reads what it wrote. Used by the module tests and the fuzz
// targets.
#pragma once

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "global/appl/except.h"
#include "global/appl/vox.h"
#include "global/lib_ucs/yyy_cell/yyy_cell.h"
#include "global/syc/sycdata.h"
#include "global/syc/sycengine.h"
#include "tests/bench/module_task.h"
#include "tests/bench/test_engine.h"

namespace tagtest {

// The fields of a helper record to write (empty ones are left out).
struct Helper {
  std::string word;
  std::string punct;
  std::string tag;
  std::string comment;
  std::string bracket;
};

// Stock: the module's ItemStock type, whose step runs one turn.
template <class Stock>
class ModuleBench : public kvx::test::ModuleTask {
 public:
  // The data root becomes KORVEX_DATA_ROOT while the bench lives; one
  // English voice per country code, the first the channel's start voice.
  ModuleBench(SycModuleDesc row, const std::string& data_root, std::vector<int> countries = {826})
      : ModuleTask(row, data_root, voice_table(countries)) {}

  // Opens the module with the given options; its result.
  int open(std::vector<std::string> args = {}) { return ModuleTask::open("module", std::move(args)); }
  Stock* stock() { return static_cast<Stock*>(SycData(member)); }

  // xsc: a transcription the record already carries.
  void helper(const Helper& h, const std::string& xsc = "") {
    cell* c = cell_new();
    cell_pset(Lng_HLP_word, h.word.c_str(), c);
    cell_pset(Lng_HLP_punct, h.punct.c_str(), c);
    cell_pset(Lng_HLP_tag, h.tag.c_str(), c);
    cell_pset(Lng_HLP_comment, h.comment.c_str(), c);
    cell_pset(Lng_HLP_bracket, h.bracket.c_str(), c);
    if (!xsc.empty()) cell_pset(Lng_HLP_xsc, xsc.c_str(), c);
    yyy_hlp_put(feeder, c, SYC_LNGST);
    cell_free(c);
  }
  void word(const std::string& w) { helper({w, "", "", "", ""}); }
  void punct(const std::string& p) { helper({"", p, "", "", ""}); }
  void item(int16_t kind, int32_t value = 0) {
    SycItem i = SycItemMake(kind, value);
    SycPut(feeder, &i);
  }
  // An item owning a copy of the given bytes as its payload.
  void raw(int16_t kind, const std::string& bytes) {
    SycItem i{kind, static_cast<int16_t>(bytes.size()), 0};
    if (!bytes.empty() && SycTake(feeder, &i) <= 0) return;
    if (!bytes.empty()) std::memcpy(SycItemPayload(i), bytes.data(), bytes.size());
    SycPut(feeder, &i);
  }
  void exception(const char* word, const char* category, const char* phon) {
    SycItem i = exc_item_new(feeder, category, phon, "", word, "");
    SycPut(feeder, &i);
  }
  // Runs n turns of the module.
  void turns(int n) {
    for (int i = 0; i < n; ++i) stock()->step();
  }
  // Runs turns until the input is read and the stock written out.
  void run() { turns(100); }

  // What the collector reads, joined by blanks: a helper record as its
  // bracket, word or punctuation mark, then "/" and its tag when it has
  // one, then "{xsc}" when it has one; other items as "#kind".
  std::string out() {
    std::string got;
    for (SycItem i = SycGet(collector); i.kind != SYC_NULL; i = SycGet(collector)) {
      std::string text;
      if (i.kind == SYC_LNGST) {
        cell* c = cell_new();
        yyy_hlp_read(collector, &i, c);
        text = helper_text(c);
        cell_free(c);
      } else {
        text = "#" + std::to_string(i.kind);
      }
      got += (got.empty() ? "" : " ") + text;
      SycRelease(collector, &i);
    }
    return got;
  }

 private:
  static std::string helper_text(cell* c) {
    auto get = [c](const char* key) -> std::string {
      const char* v = cell_pget(key, c);
      return v != nullptr ? v : "";
    };
    std::string text = get(Lng_HLP_bracket) + get(Lng_HLP_word) + get(Lng_HLP_punct);
    if (!get(Lng_HLP_tag).empty()) text += "/" + get(Lng_HLP_tag);
    if (!get(Lng_HLP_xsc).empty()) text += "{" + get(Lng_HLP_xsc) + "}";
    return text;
  }

  static std::vector<SycVoice> voice_table(const std::vector<int>& countries) {
    std::vector<SycVoice> table(countries.size());
    for (size_t i = 0; i < countries.size(); ++i) {
      table[i].language = SYC_LNG_ENGLISH;
      table[i].country = countries[i];
    }
    return table;
  }
};

}  // namespace tagtest
