// The token reader of the rule file.
#include "thamwick3/transcriber/xscrules.h"

namespace {

// Splits a rule file into tokens, one per call: a brace stands alone, other text runs up to a
// separator or brace, and quotes, dropped themselves, keep both inside a token. Null means the end
// of the file.
bool is_separator(int c) { return c == ' ' || c == '\t' || c == '\n' || c == ','; }
bool is_brace(int c) { return c == '{' || c == '}'; }

}  // namespace

char* xsc_read_token(FILE* file, char* buffer, bool* too_long) {
  *too_long = false;
  int c = std::fgetc(file);
  while (c != EOF && is_separator(c)) c = std::fgetc(file);
  if (c == EOF) return nullptr;
  if (is_brace(c)) {
    buffer[0] = static_cast<char>(c);
    buffer[1] = '\0';
    return buffer;
  }
  size_t length = 0;
  bool quoting = false;
  for (; c != EOF; c = std::fgetc(file)) {
    if (c == '"') {
      quoting = !quoting;
      continue;
    }
    if (!quoting && is_separator(c)) break;
    if (!quoting && is_brace(c)) {
      // The brace goes back to the stream so that the next call returns it: a{ gives a, then {.
      std::ungetc(c, file);
      break;
    }
    if (length < XSC_TOKEN_SIZE - 1) {
      buffer[length++] = static_cast<char>(c);
    } else {
      *too_long = true;
    }
  }
  buffer[length] = '\0';
  return buffer;
}
