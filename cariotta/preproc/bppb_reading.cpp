// The word list of a reading being built (bppb_readers.h).
#include <cstring>

#include "cariotta/preproc/bppb_readers.h"
#include "global/lib_ucs/ucs_reading_output.h"

void BppbReading::add(const char* piece) {
  const char* p = piece;
  while (*p != '\0') {
    while (*p == ' ') ++p;
    const char* end = p;
    while (*end != '\0' && *end != ' ') ++end;
    if (end > p) m_words.emplace_back(p, static_cast<size_t>(end - p));
    p = end;
  }
}

std::string BppbReading::text(bool trailing_blank) const {
  std::string joined;
  for (const std::string& word : m_words) {
    if (!joined.empty()) joined += ' ';
    joined += word;
  }
  if (trailing_blank && !joined.empty()) joined += ' ';
  return joined;
}

int BppbReading::write(char* out, size_t cap, bool trailing_blank) const {
  UcsReadingOutput o(out, cap);
  const bool after_text = std::strlen(out) > 0 && out[std::strlen(out) - 1] != ' ';
  int words = 0;
  for (size_t i = 0; i < m_words.size(); ++i) {
    std::string piece;
    if (i > 0 || after_text) piece += ' ';
    piece += m_words[i];
    if (trailing_blank) piece += ' ';
    if (i > 0 && trailing_blank) piece.erase(0, 1);
    words += o.append(piece.c_str());
  }
  return words;
}
