// UTF-8 and ISO 8859-1/-2.
#include "PARTWALK/data/latin.h"

namespace {

// Code points of the ISO 8859-2 characters 0xA0 to 0xFF.
constexpr unsigned short kLatin2High[96] = {
    0x00A0, 0x0104, 0x02D8, 0x0141, 0x00A4, 0x013D, 0x015A, 0x00A7, 0x00A8, 0x0160, 0x015E, 0x0164, 0x0179,
    0x00AD, 0x017D, 0x017B, 0x00B0, 0x0105, 0x02DB, 0x0142, 0x00B4, 0x013E, 0x015B, 0x02C7, 0x00B8, 0x0161,
    0x015F, 0x0165, 0x017A, 0x02DD, 0x017E, 0x017C, 0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106,
    0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3,
    0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155,
    0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, 0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED,
    0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA,
    0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// Below 0x80 one byte, below 0x800 two, otherwise three, which is enough up to 0xFFFF. The codes
// passed here come from latin_to_unicode and reach 0x02DD at most. Code 0x0104 gives 0xC4 0x84.
void append_utf8(std::string& out, unsigned int code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

}  // namespace

unsigned int latin_to_unicode(unsigned char c, MailCoding coding) {
  // The table starts at 0xA0, hence the subtraction: 0xA1 reads entry 1, 0x0104. Below that, and
  // in the whole of ISO 8859-1, byte and code point are the same number.
  if (coding == MailCoding::kLatin2 && c >= 0xA0) return kLatin2High[c - 0xA0];
  return c;
}

int unicode_to_latin(unsigned int code, MailCoding coding) {
  // Must come before the table search, which holds nothing below 0xA0 and would answer -1 for
  // plain ASCII.
  if (code < 0xA0) return static_cast<int>(code);
  if (coding == MailCoding::kLatin1) return code <= 0xFF ? static_cast<int>(code) : -1;
  for (int i = 0; i < 96; ++i) {
    // The inverse of latin_to_unicode: 0x0141 is entry 3 and gives 0xA3.
    if (kLatin2High[i] == code) return 0xA0 + i;
  }
  return -1;
}

std::string latin_to_utf8(const std::string& text, MailCoding coding) {
  std::string out;
  for (char c : text) append_utf8(out, latin_to_unicode(static_cast<unsigned char>(c), coding));
  return out;
}

// The lead byte tells how many continuation bytes follow, and each adds six bits. For 0xC5 0x81
// the lead leaves 5, and 5 * 64 + 1 is 0x0141, which is 0xA3 in ISO 8859-2.
bool utf8_to_latin(const std::string& text, MailCoding coding, std::string& out) {
  out.clear();
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    unsigned int code = lead;
    size_t extra = 0;
    if (lead >= 0xF0) return false;  // beyond the 8-bit codings anyway
    if (lead >= 0xE0) {
      code = lead & 0x0F;
      extra = 2;
    } else if (lead >= 0xC0) {
      code = lead & 0x1F;
      extra = 1;
    } else if (lead >= 0x80) {
      // A continuation byte, 0x80 to 0xBF, cannot start a character.
      return false;
    }
    // Checked before the loop reads ahead, so a sequence cut off by the end of the text fails
    // instead of reading past it.
    if (i + extra >= text.size()) return false;
    for (size_t k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    const int byte = unicode_to_latin(code, coding);
    if (byte < 0) return false;
    out.push_back(static_cast<char>(byte));
    i += extra + 1;
  }
  return true;
}
