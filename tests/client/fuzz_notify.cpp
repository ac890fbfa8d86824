// Fuzz target of the client's notification-frame reader.
//
// Input: byte 0 flags (bit 0: the peer has the other byte order; bit 1: an
// application buffer is given), byte 1 the most bytes one receive hands
// over (0: as much as there is room for), byte 2 the application buffer's
// capacity in units of 16 bytes; the rest is the byte stream of the
// notification connection, received through a small read-ahead as the
// transport receives it. Every delivered frame is read whole; the reader
// must never write outside the buffers it was given.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "client/notifyreader.h"
#include "client/readahead.h"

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
  // A small read-ahead, so that frames go both through it and in place.
  CReadAhead ahead(64);

  unsigned sum = 0;
  size_t pos = 0;
  for (;;) {
    auto step = ahead.Drain(reader);
    while (step == CNotifyReader::Step::More && pos < size) {
      const auto room = ahead.Room(reader);
      if (room.len == 0) return 0;
      size_t n = room.len < size - pos ? room.len : size - pos;
      if (piece != 0 && n > piece) n = piece;
      std::memcpy(room.ptr, data + pos, n);
      pos += n;
      step = ahead.Received(reader, n);
    }
    if (step != CNotifyReader::Step::Frame) break;
    for (size_t off = 0; off < 36; off += 4) sum += reader.Word(off);
    const unsigned char* bytes = reader.Data();
    for (uint32_t i = 0; i < reader.DataLength(); ++i) sum += bytes[i];
    reader.Reset();
    if (ahead.HoldsFrame(swap)) sum += 1;
  }
  return static_cast<int>(sum & 0);
}
