// Reading request frames from a client connection and checking them before
// anything acts on them.
//
// CRequestFrame assembles one frame from the bytes a non-blocking socket
// delivers. The announced length is bounded before any memory is reserved
// for it, and the buffer grows with the bytes that actually arrive, so a
// client that announces a large frame and sends nothing costs nothing. While
// the frame fits the initial buffer a receive may fill the buffer, so that a
// small request takes one receive; bytes past the frame (a client that sent
// its next request early) begin the next frame (Next). DecodeRequest then checks the
// frame (item lengths inside the frame, texts and voice identifiers
// terminated inside their items) and decodes what the request needs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "client/outframe.h"
#include "client/wirerecords.h"

class CRequestFrame {
 public:
  enum class Progress {
    NeedMore,  // wait for more bytes
    Complete,  // Data() holds a whole frame of Total() bytes
    Bad,       // the announced length is impossible: end the connection
    NoMemory,  // the buffer could not grow: end the connection
  };

  static constexpr uint32_t kInitialCapacity = kvx::wire::kReqDefaultCapacity;
  // Largest request the server accepts.
  static constexpr uint32_t kMaxTotal = kvx::wire::kMaxRequestTotal;
  // How far the buffer grows ahead of the bytes received.
  static constexpr uint32_t kGrowStep = 64 * 1024;
  // Past this size the buffer takes the whole announced length at once, so
  // that a large frame is not copied again and again as it grows.
  static constexpr uint32_t kStepwiseLimit = 1024 * 1024;

  CRequestFrame();

  // Where the next received bytes go and how many may be received now
  // (never 0 while the frame is incomplete). Null when the buffer could not
  // grow.
  unsigned char* ReceiveAt(size_t* wanted);
  // The bytes the buffer will hold after the next ReceiveAt.
  size_t NextCapacity() const;
  // Accounts for n bytes received at ReceiveAt.
  Progress Commit(size_t n);
  // After a complete frame was dispatched: starts the next frame with the
  // bytes received past it, and says how far it is (Complete: it is there
  // whole already). A buffer grown for a large frame is given back.
  Progress Next();
  // Drops the frame and every byte received (the connection ends); a buffer
  // grown for a large frame is given back.
  void Reset();

  // True while no byte of the current frame has arrived.
  bool Idle() const { return m_received == 0; }
  const unsigned char* Data() const { return m_buffer.data(); }
  uint32_t Total() const { return m_total; }
  size_t Capacity() const { return m_buffer.size(); }

 private:
  static constexpr uint32_t kLengthWord = 4;

  // Reads the length word once it is complete, and says how far the frame is.
  Progress Check();
  void ShrinkBuffer();

  std::vector<unsigned char> m_buffer;
  size_t m_received = 0;  // bytes in the buffer: the frame's, then the next one's
  uint32_t m_total = 0;   // the frame's length; 0 until its length word is complete
};

// A request frame checked and decoded.
struct ServerRequest {
  WPTrmView frame;
  // WP_SAYTEXT: the text (NUL-terminated inside its item) and the length to
  // queue (word 24, at most the item's length; 0 = up to the NUL). Null
  // when the frame has no text item.
  const char* text = nullptr;
  uint32_t textLength = 0;
  // WP_OPEN: the open parameters; the voice identifier was terminated
  // inside its field.
  _WOpenParamVodra open;
};

enum class RequestCheck {
  Ok,
  Violation,  // the frame breaks the protocol: end the connection
};

// Checks and decodes a complete frame of len bytes.
RequestCheck DecodeRequest(const unsigned char* frame, size_t len, ServerRequest& out);
