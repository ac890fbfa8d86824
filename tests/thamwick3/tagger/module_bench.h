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
class ModuleBench {
 public:
  // The data root becomes KORVEX_DATA_ROOT while the bench lives; one
  // English voice per country code, the first the channel's start voice.
  ModuleBench(SycModuleDesc row, const std::string& data_root, std::vector<int> countries = {826})
      : m_row(row), m_voices(countries.size()) {
    setenv("KORVEX_DATA_ROOT", data_root.c_str(), 1);
    SycStaticDataInit(te.get(), nullptr, nullptr, 0, 0);
    for (size_t i = 0; i < countries.size(); ++i) {
      m_voices[i].language = SYC_LNG_ENGLISH;
      m_voices[i].country = countries[i];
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
  ~ModuleBench() {
    if (m_opened) m_row.close(member);
    member->data = nullptr;
    SycStaticDataReleaseExec(te.get());
    unsetenv("KORVEX_DATA_ROOT");
  }
  ModuleBench(const ModuleBench&) = delete;
  ModuleBench& operator=(const ModuleBench&) = delete;

  // Opens the module with the given options; its result.
  int open(std::vector<std::string> args = {}) {
    args.insert(args.begin(), "module");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    int32_t use[MAX_SYC_VOX] = {};
    for (size_t i = 0; i < m_voices.size() && i < MAX_SYC_VOX; ++i) use[i] = i == 0 ? 1 : 2;
    m_opened = m_row.open(member, use, static_cast<int>(argv.size()), argv.data(), te.get()) == 1;
    return m_opened ? 1 : 0;
  }
  Stock* stock() { return static_cast<Stock*>(SycData(member)); }
  SycModuleDesc& row() { return m_row; }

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

  kvx::test::TestEngine te;
  SycTask* feeder = nullptr;
  SycTask* member = nullptr;
  SycTask* collector = nullptr;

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

  SycModuleDesc m_row;
  std::vector<SycVoice> m_voices;
  bool m_opened = false;
};

}  // namespace tagtest
