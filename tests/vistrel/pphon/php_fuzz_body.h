// One fuzz input through the Polish transcriber's dictionary splitter and
// its transcription.
//
// The bytes are three parts separated by NUL bytes: the text of an
// exception dictionary, the text of a chink dictionary, and words (split
// at blanks, tabs and line ends; further NULs are blanks). Both texts are
// split into the task's rows, then every word is transcribed with the next
// one as its look-ahead word, as the module does. Whatever the bytes
// (binary rows, lines of any length, more rows than the task holds, words
// of a kilobyte), nothing may crash, no row may reach its width or lack its
// NUL, and every word gets a chunk class of the class characters (or none)
// and a notation of at most three characters per code.
// Returns 0, or 1 on a broken bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "vistrel/pphon/php_dict.h"
#include "vistrel/pphon/pphp.h"

namespace php_fuzz {

// The rows of a dictionary hold what the splitter promises.
template <int kRows, int kWidth>
bool RowsBounded(const PhpDictRows<kRows, kWidth>& d) {
  if (d.count < 0 || d.count > kRows) return false;
  for (int i = 0; i < d.count; ++i) {
    if (d.lengths[i] < 0 || d.lengths[i] >= kWidth || d.text[i][d.lengths[i]] != '\0') return false;
  }
  return true;
}

inline int TranscribeBytes(const uint8_t* data, size_t size) {
  static const std::unique_ptr<PhpPolicy> policy = [] {
    auto p = std::make_unique<PhpPolicy>();
    pol_letter_classes(p->classes.letter, p->classes.phoneme, p->classes.voicing);
    return p;
  }();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const size_t first = std::min(bytes.find('\0'), bytes.size());
  const size_t second = first < bytes.size() ? std::min(bytes.find('\0', first + 1), bytes.size()) : bytes.size();
  const std::string dict = bytes.substr(0, first);
  const std::string dips = first < bytes.size() ? bytes.substr(first + 1, second - first - 1) : "";
  std::string words = second < bytes.size() ? bytes.substr(second + 1) : "";

  PhpPolicy& p = *policy;
  p.exceptions.count = pphp_split_lines(nullptr, dict.c_str(), &p.exceptions.text[0][0], p.exceptions.lengths,
                                        PHP_DICT_ROWS, PHP_DICT_WIDTH, "php_dict");
  p.chinks.count = pphp_split_lines(nullptr, dips.c_str(), &p.chinks.text[0][0], p.chinks.lengths, PHP_DIPS_ROWS,
                                    PHP_DIPS_WIDTH, "php_dips");
  if (!RowsBounded(p.exceptions) || !RowsBounded(p.chinks)) return 1;

  std::vector<std::string> list;
  for (size_t at = 0; at < words.size();) {
    const size_t end = std::min(words.find_first_of(std::string(" \t\r\n\0", 5), at), words.size());
    if (end > at) list.push_back(words.substr(at, end - at));
    at = end + 1;
  }
  for (size_t i = 0; i < list.size(); ++i) {
    char chunk_class = 0;
    std::string notation;
    p.transcribe(nullptr, list[i].c_str(), i + 1 < list.size() ? list[i + 1].c_str() : nullptr, &chunk_class,
                 &notation);
    if (chunk_class != 0 && std::strchr("@{$%^&+/]>`", chunk_class) == nullptr) return 1;
    if (notation.size() > 3 * static_cast<size_t>(PHP_BUFFER)) return 1;
  }
  return 0;
}

}  // namespace php_fuzz
