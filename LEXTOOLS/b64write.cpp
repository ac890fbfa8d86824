// Decoding Base64 text to a stream.
#include "LEXTOOLS/b64write.h"

#include <memory>
#include <new>

#include "PARTWALK/mailservices.h"

// Decodes into a temporary buffer first, so out gets bytes only after the decoder has reported
// success with a count that fits the buffer; each failure, a failed allocation included, returns 0
// with nothing written.
int write_base64(const char* text, int len, std::ostream& out) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  CBase64 decoder;
  const int size = decoder.CalcBinLenghtB64(bytes, len);
  if (size <= 0) return 0;
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[size]);
  if (!buffer) return 0;
  int written = 0;
  if (decoder.DecodeB64(bytes, len, buffer.get(), &written) != 1) return 0;
  if (written < 0 || written > size) return 0;  // the decoder broke its promise
  out.write(buffer.get(), written);
  return written;
}
