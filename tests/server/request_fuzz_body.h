// The body of the request-frame fuzz target, shared with the test that
// replays its corpus: the input is a byte stream as a client would send it,
// cut into receive sizes taken from the stream itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>

#include "server/requestframe.h"

inline int FuzzRequestStream(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte chooses the largest piece one receive delivers.
  const size_t piece = 1 + data[0] % 97;
  ++data;
  --size;
  CRequestFrame reader;
  size_t at = 0;
  while (at < size) {
    size_t wanted = 0;
    unsigned char* to = reader.ReceiveAt(&wanted);
    if (to == nullptr || wanted == 0) return 0;
    const size_t n = std::min({wanted, piece, size - at});
    std::memcpy(to, data + at, n);
    at += n;
    CRequestFrame::Progress progress = reader.Commit(n);
    // Bytes past a frame begin the next one, which may be whole already.
    while (progress == CRequestFrame::Progress::Complete) {
      ServerRequest request;
      if (DecodeRequest(reader.Data(), reader.Total(), request) == RequestCheck::Violation) return 0;
      // What the server reads of a decoded request stays inside the frame.
      if (request.text != nullptr) {
        volatile size_t length = std::strlen(request.text);
        (void)length;
      }
      volatile size_t voice = std::strlen(request.open.voice);
      (void)voice;
      progress = reader.Next();
    }
    if (progress != CRequestFrame::Progress::NeedMore) return 0;
  }
  return 0;
}
