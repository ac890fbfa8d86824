/*
 * Turns a rule file into tokens, one per call of next(), which pulls in a further line through
 * fill_line() whenever m_at is null. The character predicates decide where a token ends. Since ':'
 * and '=' count as identifier characters, ":=" is read as an identifier first and becomes a
 * keyword afterwards, while "a:=b" without spaces stays one identifier.
 */
#include "zezizo1/app/analyser_tokens.h"

#include <cctype>
#include <cstring>

#include "global/appl/standard.h"

namespace {

constexpr const char* kKeywords[] = {"PHONEMES", "UNITES", "GROUPES", "EXTERNE_PHONEMES", "SAUF", ":="};

bool is_keyword(const std::string& text) {
  for (const char* k : kKeywords)
    if (text == k) return true;
  return false;
}

bool is_digit_or_dot(unsigned char c) { return std::isdigit(c) || c == '.'; }

}  // namespace

bool rule_ident_start(unsigned char c) {
  if (std::isalpha(c) && c < 0x80) return true;
  // strchr also finds the terminating zero, so the zero byte needs its own test.
  if (std::strchr("_':=#^$/@&|~?", c) != nullptr && c != '\0') return true;
  return (c >= 0x81 && c <= 0x9A) || (c >= 0xA0 && c <= 0xA5) || (c >= 0xC0 && c <= 0xFD);
}

// Digits and dots may continue an identifier but not start one: "a1.5" is one token, "1a" is the
// number "1" and then "a".
bool rule_ident_char(unsigned char c) { return rule_ident_start(c) || is_digit_or_dot(c); }

bool rule_operator_char(unsigned char c) { return c != '\0' && std::strchr("(){}<>[],;+*-%", c) != nullptr; }

bool RuleTokenizer::fill_line() {
  const char* line = fgetuns(m_engine, m_buffer, sizeof m_buffer, m_file);
  if (line == nullptr) return false;
  m_line = line;
  m_at = line;
  return true;
}

RuleTokenRead RuleTokenizer::next() {
  for (;;) {
    if (m_at == nullptr && !fill_line()) {
      m_at = nullptr;
      m_token = RuleToken{RuleTokenType::End, "EOF"};
      return RuleTokenRead::Ok;
    }
    while (std::isspace(static_cast<unsigned char>(*m_at))) ++m_at;
    if (*m_at != '\0') break;
    // A blank line yields no token; the null position makes the loop read another line.
    m_at = nullptr;
  }
  const char* start = m_at;
  const auto c = static_cast<unsigned char>(*m_at);
  RuleTokenType type;
  if (rule_ident_start(c)) {
    type = RuleTokenType::Identifier;
    while (rule_ident_char(static_cast<unsigned char>(*m_at))) ++m_at;
  } else if (is_digit_or_dot(c)) {
    type = RuleTokenType::Number;
    while (is_digit_or_dot(static_cast<unsigned char>(*m_at))) ++m_at;
  } else if (rule_operator_char(c)) {
    type = RuleTokenType::Operator;
    ++m_at;
  } else {
    // m_at stays on the character, so a further call meets it again.
    m_token = RuleToken{RuleTokenType::Operator, std::string(1, static_cast<char>(c))};
    return RuleTokenRead::BadCharacter;
  }
  m_token.text.assign(start, static_cast<size_t>(m_at - start));
  if (m_token.text.size() > RULE_TOKEN_MAX) return RuleTokenRead::TooLong;
  if (type == RuleTokenType::Identifier && is_keyword(m_token.text)) type = RuleTokenType::Keyword;
  // The word EOF written in the file ends the token stream just as its real end does.
  if (type == RuleTokenType::Identifier && m_token.text == "EOF") type = RuleTokenType::End;
  m_token.type = type;
  return RuleTokenRead::Ok;
}
