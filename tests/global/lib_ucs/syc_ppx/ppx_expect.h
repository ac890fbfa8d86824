// Expectations of the pre-processing tests: records in their text form.
#pragma once

#include <string>
#include <vector>

#include "tests/global/lib_ucs/syc_ppx/ppx_bench.h"

namespace ppx_test {

inline std::vector<Item> then_flush(std::vector<Item> script) {
  script.push_back(flush());
  return script;
}

inline std::vector<Item> join(std::vector<Item> a, const std::vector<Item>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The items written, without the closing flush and end.
inline std::vector<std::string> written(const Result& result) {
  std::vector<std::string> out;
  for (const std::string& item : result.items) {
    if (item.rfind("SYC_FLUSH", 0) != 0 && item.rfind("SYC_FIN", 0) != 0) out.push_back(item);
  }
  return out;
}

// A record of the test instance's kind (SYC_LNGST) with these fields.
inline std::string rec(const std::string& fields, const std::string& kind = "SYC_LNGST") {
  return kind + " {" + fields + "}";
}
inline std::string word_rec(const std::string& word, const std::string& comment = "_WORD_",
                            const std::string& kind = "SYC_LNGST") {
  return rec("word=" + word + ":comment=" + comment + ":", kind);
}

// How many times text occurs in log.
inline int occurrences(const std::string& log, const std::string& text) {
  int n = 0;
  for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
  return n;
}

}  // namespace ppx_test
