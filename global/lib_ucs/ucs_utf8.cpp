#include "global/lib_ucs/ucs_utf8.h"

namespace {

// The characters of 0x80 to 0x9F by their code points (0: undefined).
constexpr unsigned kHighCodes[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// ISO-8859-2 0xA0 to 0xFF by their code points.
constexpr unsigned kLatin2Codes[96] = {
    0x00A0, 0x0104, 0x02D8, 0x0141, 0x00A4, 0x013D, 0x015A, 0x00A7, 0x00A8, 0x0160, 0x015E, 0x0164,
    0x0179, 0x00AD, 0x017D, 0x017B, 0x00B0, 0x0105, 0x02DB, 0x0142, 0x00B4, 0x013E, 0x015B, 0x02C7,
    0x00B8, 0x0161, 0x015F, 0x0165, 0x017A, 0x02DD, 0x017E, 0x017C, 0x0154, 0x00C1, 0x00C2, 0x0102,
    0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170,
    0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3,
    0x00F4, 0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

constexpr unsigned kReplacement = 0xFFFD;

// The code point of a byte of each coding (kReplacement when undefined).
unsigned cp1252_code(unsigned char c) {
  if (c < 0x80 || c >= 0xA0) return c;
  return kHighCodes[c - 0x80] != 0 ? kHighCodes[c - 0x80] : kReplacement;
}
unsigned latin2_code(unsigned char c) {
  if (c >= 0xA0) return kLatin2Codes[c - 0xA0];
  return cp1252_code(c);
}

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


// Decodes UTF-8 (up to three-byte sequences) and encodes every code point
// through byte_of (-1: the coding lacks it).
template <class ByteOf>
bool utf8_to_8bit(const std::string& utf8, std::string* out, ByteOf byte_of) {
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
    const int byte = byte_of(code);
    if (byte < 0) return false;
    out->push_back(static_cast<char>(byte));
    i += extra + 1;
  }
  return true;
}

template <class CodeOf>
std::string from_8bit(const std::string& text, CodeOf code_of) {
  std::string out;
  for (char ch : text) append_utf8(&out, code_of(static_cast<unsigned char>(ch)));
  return out;
}

int latin2_byte(unsigned code) {
  if (code < 0xA0) return code < 0x80 ? static_cast<int>(code) : -1;
  for (int i = 0; i < 96; ++i) {
    if (kLatin2Codes[i] == code) return 0xA0 + i;
  }
  const int windows = cp1252_byte(code);
  return windows >= 0x80 && windows < 0xA0 ? windows : -1;
}

}  // namespace

bool ucs_utf8_to_cp1252(const std::string& utf8, std::string* out) { return utf8_to_8bit(utf8, out, cp1252_byte); }

std::string ucs_cp1252_to_utf8(const std::string& text) { return from_8bit(text, cp1252_code); }

bool ucs_utf8_to_latin2(const std::string& utf8, std::string* out) { return utf8_to_8bit(utf8, out, latin2_byte); }

std::string ucs_latin2_to_utf8(const std::string& text) { return from_8bit(text, latin2_code); }
