#include "global/lib_ucs/ucs_utf8.h"

namespace {

// The characters of 0x80 to 0x9F by their code points (0: undefined).
constexpr unsigned kHighCodes[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

constexpr unsigned kReplacement = 0xFFFD;

// The byte of a code point, -1 when the code page has none.
int cp1252_byte(unsigned code) {
  if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<int>(code);
  for (int i = 0; i < 32; ++i) {
    if (kHighCodes[i] != 0 && kHighCodes[i] == code) return 0x80 + i;
  }
  return -1;
}

void append_utf8(std::string* out, unsigned code) {
  if (code < 0x80) {
    out->push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (code >> 6)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xE0 | (code >> 12)));
    out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

}  // namespace

bool ucs_utf8_to_cp1252(const std::string& utf8, std::string* out) {
  out->clear();
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // Bytes after the lead byte; a continuation byte cannot lead, and the
    // code page holds nothing beyond three-byte sequences.
    const size_t extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 4;
    if (extra > 2 || (extra > 0 && i + extra >= utf8.size())) return false;
    unsigned code = extra == 0 ? lead : lead & (0x3Fu >> extra);
    for (size_t k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3Fu);
    }
    const int byte = cp1252_byte(code);
    if (byte < 0) return false;
    out->push_back(static_cast<char>(byte));
    i += extra + 1;
  }
  return true;
}

std::string ucs_cp1252_to_utf8(const std::string& text) {
  std::string out;
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    unsigned code = c;
    if (c >= 0x80 && c < 0xA0) code = kHighCodes[c - 0x80] != 0 ? kHighCodes[c - 0x80] : kReplacement;
    append_utf8(&out, code);
  }
  return out;
}
