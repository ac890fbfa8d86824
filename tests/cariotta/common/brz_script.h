// What the tests of the Brazilian Portuguese modules behind the
// pre-processor script and read: helper records (kind 30) and word records
// (kind 83) as item payloads, and the word records of a run's text form.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "cariotta/common/brz_hlp.h"
#include "global/lib_ucs/ucs_utf8.h"
#include "global/lib_ucs/yyy_cell/hlp_record.h"
#include "tests/bench/engine_bench.h"

namespace brz_test {

// A UTF-8 text in ISO 8859-1 (Windows-1252), and back.
inline std::string latin1(const std::string& utf8) { return kvx::test::Cp1252(utf8); }
inline std::string utf8(const std::string& latin1) { return kvx::test::Utf8(latin1); }

inline kvx::test::ScriptItem word(const std::string& utf8_word) { return {SYC_PTM_WORD, 0, latin1(utf8_word)}; }
inline kvx::test::ScriptItem value(int16_t kind, int32_t v) { return kvx::test::Value(kind, v); }

// A SYC_BRA_HLP record with the fields given (empty ones absent).
inline kvx::test::ScriptItem helper(const std::string& word, const std::string& xsc = "", const std::string& tag = "",
                                    const std::string& punct = "") {
  LngHlpRecord record{};
  HlpRecordWriter writer(&record, true);
  if (!word.empty()) writer.add(HLP_WORD, latin1(word).c_str());
  if (!punct.empty()) writer.add(HLP_PUNCT, punct.c_str());
  if (!tag.empty()) writer.add(HLP_TAG, tag.c_str());
  if (!xsc.empty()) writer.add(HLP_XSC, xsc.c_str());
  const auto* bytes = reinterpret_cast<const char*>(&record);
  return {SYC_BRA_HLP, 0, std::string(bytes, static_cast<size_t>(writer.item_length()))};
}

// A SYC_BRZ_HLP record of a word (657 bytes, or cut to size).
inline kvx::test::ScriptItem record(const std::string& word, const std::string& xsc = "", int stress = 0,
                                    int klass = 13, int size = BRZ_RECORD_SIZE) {
  std::string bytes(BRZ_RECORD_SIZE, '\0');
  auto* r = reinterpret_cast<uint8_t*>(bytes.data());
  brz_fill(r, latin1(word).c_str(), stress, klass);
  brz_set_xsc(r, xsc.c_str());
  bytes.resize(static_cast<size_t>(size));
  return {SYC_BRZ_HLP, 0, bytes};
}

// A word record as the text form shows it.
struct Brz {
  std::string word;
  std::string xsc;
  std::string syllables;
  int stress = 0;
  int klass = 0;
  bool operator==(const Brz&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Brz& r) {
  return out << "{" << r.word << " / " << r.xsc << " / " << r.syllables << " / " << r.stress << " / " << r.klass
             << "}";
}

// "SYC_BRZ_HLP {ortho. : W / phone. : X / sylla. : S / accent : N / gramm. : C}".
// The separators are looked for from the end, as a word may hold one
// ("a / accent : b"); the numbers after the last two cannot.
inline Brz parse(const std::string& item) {
  const std::string marks[] = {"ortho. : ", " / phone. : ", " / sylla. : ", " / accent : ", " / gramm. : ", "}"};
  size_t at[6];
  at[5] = item.rfind(marks[5]);
  for (int k = 4; k >= 1; --k) {
    at[k] = at[k + 1] == std::string::npos || at[k + 1] == 0 ? std::string::npos : item.rfind(marks[k], at[k + 1] - 1);
  }
  at[0] = item.find(marks[0]);
  if (at[0] == std::string::npos || at[1] == std::string::npos || at[1] < at[0] + marks[0].size()) {
    throw std::invalid_argument("not a word record: " + item);
  }
  const auto field = [&](int k) {
    const size_t from = at[k] + marks[k].size();
    return item.substr(from, at[k + 1] - from);
  };
  Brz r;
  r.word = utf8(field(0));
  r.xsc = field(1);
  r.syllables = field(2);
  r.stress = std::stoi(field(3));
  r.klass = std::stoi(field(4));
  return r;
}

// The word records of a run's items, in order.
inline std::vector<Brz> records(const std::vector<std::string>& items) {
  std::vector<Brz> out;
  for (const std::string& item : kvx::test::Named(items, "SYC_BRZ_HLP")) out.push_back(parse(item));
  return out;
}

// The kinds of a run's items (flush and end left out), words as "83".
inline std::vector<std::string> outline(const std::vector<std::string>& items) {
  std::vector<std::string> out;
  for (const std::string& item : kvx::test::Written(items)) {
    out.push_back(item.rfind("SYC_BRZ_HLP", 0) == 0 ? parse(item).word : item.substr(0, item.find(' ')));
  }
  return out;
}

}  // namespace brz_test
