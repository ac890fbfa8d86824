// The rule compiler's tokenizer: reads a rule file through the engine's
// logical-line reader and cuts it into identifiers (keywords among them),
// numbers and one-character operators.
#pragma once

#include <cstdio>
#include <string>

#include "zezizo1/app/analyser.h"

enum class RuleTokenType { Identifier, Keyword, Number, Operator, End };

struct RuleToken {
  RuleTokenType type = RuleTokenType::End;
  std::string text;

  bool is(RuleTokenType t, const char* s) const { return type == t && text == s; }
  bool is_op(char c) const { return type == RuleTokenType::Operator && text[0] == c; }
  bool is_keyword(const char* s) const { return is(RuleTokenType::Keyword, s); }
  bool is_identifier() const { return type == RuleTokenType::Identifier; }
  bool is_end() const { return type == RuleTokenType::End; }
  // An identifier "$name" (a variable).
  bool is_variable() const { return is_identifier() && text.size() > 1 && text[0] == '$'; }
};

// Outcome of reading a token.
enum class RuleTokenRead { Ok, BadCharacter, TooLong };

class RuleTokenizer {
 public:
  RuleTokenizer(SycProcess* engine, FILE* file) : m_engine(engine), m_file(file) {}

  // Reads the next token into current(); at the end of the file the token
  // is of type End with the text "EOF".
  RuleTokenRead next();
  const RuleToken& current() const { return m_token; }
  // The logical line being read (for messages).
  const char* line() const { return m_line; }

 private:
  bool fill_line();

  SycProcess* m_engine;
  FILE* m_file;
  char m_buffer[RULE_LINE_SIZE] = {};
  const char* m_line = "";
  const char* m_at = nullptr;  // next character of the line; null: read a line
  RuleToken m_token;
};

// Character classes of the rule syntax.
bool rule_ident_start(unsigned char c);
bool rule_ident_char(unsigned char c);
bool rule_operator_char(unsigned char c);
