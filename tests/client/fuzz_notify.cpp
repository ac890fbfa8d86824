// Fuzz target of the client's notification-frame reader.
//
// Input: byte 0 flags (bit 0: the peer has the other byte order; bit 1: an
// application buffer is given), byte 1 the most bytes one receive hands
// over (0: as many as the reader asks for), byte 2 the application buffer's
// capacity in units of 16 bytes; the rest is the byte stream of the
// notification connection. Every delivered frame is read whole; the reader
// must never write outside the buffers it was given.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "client/notifyreader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const bool swap = (data[0] & 1) != 0;
  const bool user = (data[0] & 2) != 0;
  const size_t piece = data[1];
  std::vector<unsigned char> app(size_t{data[2]} * 16);
  data += 3;
  size -= 3;

  CNotifyReader reader;
  reader.SetSwap(swap);
  if (user) reader.UseUserBuffer(app.data(), static_cast<uint32_t>(app.size()));

  unsigned sum = 0;
  size_t pos = 0;
  while (pos < size) {
    const auto span = reader.Next();
    size_t n = span.len < size - pos ? span.len : size - pos;
    if (piece != 0 && n > piece) n = piece;
    std::memcpy(span.ptr, data + pos, n);
    pos += n;
    const auto step = reader.Commit(n);
    if (step == CNotifyReader::Step::Bad) break;
    if (step == CNotifyReader::Step::Frame) {
      for (size_t off = 0; off < 36; off += 4) sum += reader.Word(off);
      const unsigned char* bytes = reader.Data();
      for (uint32_t i = 0; i < reader.DataLength(); ++i) sum += bytes[i];
      reader.Reset();
    }
  }
  return static_cast<int>(sum & 0);
}
