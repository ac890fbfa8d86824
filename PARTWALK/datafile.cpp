// Bounded reading of the mail library's data files.
#include "PARTWALK/datafile.h"

#include <cstring>

namespace {

// Cuts an open data file into words and texts, reading byte by byte. Each reader pushes the
// character that stopped it back into the stream, so the next call sees it; skip_line is the
// exception and consumes the line feed.
bool is_space(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

}  // namespace

// Relies on the one character of push-back that ungetc guarantees.
int MailDataFile::peek() {
  const int c = std::fgetc(m_file);
  if (c != EOF) std::ungetc(c, m_file);
  return c;
}

bool MailDataFile::at_end() { return peek() == EOF; }

bool MailDataFile::accept(int c) {
  if (peek() != c) return false;
  std::fgetc(m_file);
  return true;
}

void MailDataFile::skip_space() {
  int c;
  while ((c = std::fgetc(m_file)) != EOF) {
    if (!is_space(c)) {
      std::ungetc(c, m_file);
      return;
    }
  }
}

void MailDataFile::skip_line() {
  int c;
  while ((c = std::fgetc(m_file)) != EOF && c != '\n') {
  }
}

std::string MailDataFile::word() {
  std::string out;
  int c;
  while ((c = std::fgetc(m_file)) != EOF) {
    if (is_space(c)) {
      std::ungetc(c, m_file);
      break;
    }
    if (out.size() < kTokenMax) out.push_back(static_cast<char>(c));
  }
  return out;
}

std::string MailDataFile::text_until(const char* stops) {
  std::string out;
  int c;
  while ((c = std::fgetc(m_file)) != EOF) {
    // strlen leaves the terminator out of the search, so a NUL byte in the file is text and not a
    // stop, as it would be with strchr.
    if (std::memchr(stops, c, std::strlen(stops)) != nullptr) {
      std::ungetc(c, m_file);
      break;
    }
    if (out.size() < kTokenMax) out.push_back(static_cast<char>(c));
  }
  return out;
}
