// The sections of a rule file, for when no rule compiler is given: the
// characters are the tokenizer's, the file starts with a section keyword
// (or holds nothing), and the sections come in their order.
#include <cstring>
#include <string>

#include "tools/voicekit/check_internal.h"

namespace kvx::voicekit {

namespace {

constexpr const char* kSections[] = {"EXTERNE_PHONEMES", "GROUPES", "PHONEMES", "UNITES"};
constexpr int kSectionCount = 4;

bool operator_char(unsigned char c) { return c != '\0' && std::strchr("()<>{}[],;+*-%", c) != nullptr; }
bool blank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

int section_of(const std::string& word) {
  for (int i = 0; i < kSectionCount; ++i)
    if (word == kSections[i]) return i;
  return -1;
}

// The text without its "//" comments, continuation lines joined.
std::string logical_text(const std::string& raw) {
  std::string out;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw.compare(i, 2, "//") == 0) {
      while (i < raw.size() && raw[i] != '\n') ++i;
      out.push_back('\n');
    } else if (raw[i] == '\\' && i + 1 < raw.size() && raw[i + 1] == '\n') {
      ++i;
    } else {
      out.push_back(raw[i]);
    }
  }
  return out;
}

}  // namespace

std::string check_rule_sections(const std::string& path) {
  std::string raw;
  if (!read_whole_file(path, &raw)) return "it cannot be read";
  const std::string text = logical_text(raw);
  int last_section = -1;
  bool first_token = true;
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (blank(c)) {
      ++i;
      continue;
    }
    size_t end = i + 1;
    if (rule_identifier_start(c)) {
      while (end < text.size() && rule_identifier_char(static_cast<unsigned char>(text[end]))) ++end;
    } else if (c >= '0' && c <= '9') {
      while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == '.')) ++end;
    } else if (!operator_char(c)) {
      return "character " + std::to_string(c) + " is not a character of rule files";
    }
    const int section = section_of(text.substr(i, end - i));
    if (first_token && section < 0) return "it does not start with a section keyword";
    if (section >= 0) {
      if (section <= last_section)
        return std::string("section ") + kSections[section] + " comes after " + kSections[last_section];
      last_section = section;
    }
    first_token = false;
    i = end;
  }
  return "";
}

}  // namespace kvx::voicekit
