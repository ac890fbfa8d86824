// Default Base64 decoder of the mail library (RFC 2045): characters outside
// the Base64 alphabet (line ends, blanks, anything else) are skipped, and
// the first "=" ends the data. A final group of two or three characters
// gives one or two bytes; a lone sixth-bit character gives nothing.
#include "PARTWALK/mailservices.h"

namespace {

int sextet(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Calls take(value) for every alphabet character up to the first "=".
template <class Take>
void for_each_sextet(const unsigned char* text, int length, Take take) {
  for (int i = 0; i < length; ++i) {
    if (text[i] == '=') return;
    const int v = sextet(text[i]);
    if (v >= 0) take(v);
  }
}

int bytes_for(long sextets) {
  const long full = sextets / 4 * 3;
  const long rest = sextets % 4;
  return static_cast<int>(full + (rest == 2 ? 1 : rest == 3 ? 2 : 0));
}

}  // namespace

int CBase64::CalcBinLenghtB64(const unsigned char* text, int length) {
  if (text == nullptr || length <= 0) return 0;
  long count = 0;
  for_each_sextet(text, length, [&count](int) { ++count; });
  return bytes_for(count);
}

int CBase64::DecodeB64(const unsigned char* text, int length, char* out, int* outLength) {
  if (outLength != nullptr) *outLength = 0;
  if (text == nullptr || outLength == nullptr || length < 0) return 0;
  if (out == nullptr && CalcBinLenghtB64(text, length) > 0) return 0;
  unsigned int bits = 0;
  int pending = 0;
  int written = 0;
  for_each_sextet(text, length, [&](int v) {
    bits = (bits << 6) | static_cast<unsigned int>(v);
    pending += 6;
    if (pending >= 8) {
      pending -= 8;
      out[written++] = static_cast<char>((bits >> pending) & 0xFF);
    }
  });
  *outLength = written;
  return 1;
}
