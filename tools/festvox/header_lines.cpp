/*
 * Parses the text header at the front of an EST file into a key-to-value map and records where the
 * binary part begins. read must succeed before value, number or size mean anything; number builds
 * on value and parse_number and adds a range check.
 */
#include "tools/festvox/header_lines.h"

#include <charconv>

namespace kvx::festvox {

namespace {

constexpr size_t kMaxHeader = 64 * 1024;

}  // namespace

bool parse_number(std::string_view text, long* out) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  const auto [p, ec] = std::from_chars(text.data(), end, *out);
  // Text left over after the digits fails, so "12a" is refused rather than read as 12.
  return ec == std::errc() && p == end;
}

bool HeaderLines::read(std::string_view data, std::string_view first, std::string_view end, std::string* error) {
  m_values.clear();
  m_size = 0;
  // Limits the search for line ends, so binary data without an end line is not scanned to its end.
  const std::string_view window = data.substr(0, kMaxHeader);
  size_t at = 0;
  for (bool first_line = true;; first_line = false) {
    const size_t eol = window.find('\n', at);
    if (eol == std::string_view::npos) {
      *error = "the header has no end line \"" + std::string(end) + "\"";
      return false;
    }
    std::string_view line = window.substr(at, eol - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    at = eol + 1;
    if (first_line) {
      if (line != first) {
        *error = "the header does not start with \"" + std::string(first) + "\"";
        return false;
      }
      continue;
    }
    if (line == end) break;
    const size_t blank = line.find(' ');
    const std::string key(line.substr(0, blank));
    // A line without a blank becomes a key with an empty value.
    const std::string_view rest = blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1);
    // emplace leaves an existing key alone, which makes the first line of a key count.
    m_values.emplace(key, std::string(rest));
  }
  m_size = at;
  return true;
}

const std::string* HeaderLines::value(const std::string& key) const {
  const auto it = m_values.find(key);
  return it == m_values.end() ? nullptr : &it->second;
}

bool HeaderLines::number(const std::string& key, long low, long high, long* out, std::string* error) const {
  const std::string* text = value(key);
  if (text == nullptr) {
    *error = key + " is missing";
    return false;
  }
  // When the range check fails, *out already holds the number that was refused.
  if (!parse_number(*text, out) || *out < low || *out > high) {
    *error = key + " " + *text + " is not a number from " + std::to_string(low) + " to " + std::to_string(high);
    return false;
  }
  return true;
}

}  // namespace kvx::festvox
