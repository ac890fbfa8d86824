/*
 * Assembles length-prefixed request frames in one buffer and decodes finished ones. Received bytes
 * go to the address ReceiveAt returns, Commit counts them, and Next moves any surplus to the front
 * once a frame was handled. Both end in Check, which takes the frame's length from its first four
 * bytes. DecodeRequest works on a complete frame and stores a pointer to the text item's bytes,
 * not a copy.
 */
#include "server/requestframe.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/byteio.h"
#include "client/wireproto.h"

using namespace kvx::wire;

CRequestFrame::CRequestFrame() : m_buffer(kInitialCapacity, 0) {}

unsigned char* CRequestFrame::ReceiveAt(size_t* wanted) {
  // Until the length is known, and for a frame that fits the buffer, the
  // buffer's room: bytes past the frame are the next frame's.
  if (m_received < kLengthWord || m_total <= m_buffer.size()) {
    *wanted = m_buffer.size() - m_received;
    return m_buffer.data() + m_received;
  }
  // With m_total 200000, 10000 bytes received and a smaller buffer, the target is 75536 and 65536
  // bytes are asked for. Capping it at m_total keeps a grown buffer from taking bytes of the next
  // frame.
  const size_t target = std::min<size_t>(m_total, m_received + kGrowStep);
  if (m_buffer.size() < target) {
    try {
      // Reserving first lets the resize below run without another reallocation.
      m_buffer.reserve(NextCapacity());
      m_buffer.resize(target);
    } catch (const std::bad_alloc&) {
      *wanted = 0;
      return nullptr;
    }
  }
  *wanted = std::min<size_t>(m_total, m_buffer.size()) - m_received;
  return m_buffer.data() + m_received;
}

size_t CRequestFrame::NextCapacity() const {
  if (m_received < kLengthWord) return m_buffer.capacity();
  const size_t target = std::min<size_t>(m_total, m_received + kGrowStep);
  if (m_buffer.size() >= target) return m_buffer.capacity();
  // A target of 1100000 in a frame of 5000000 bytes is past kStepwiseLimit, so the whole 5000000
  // is reserved at once.
  return std::max<size_t>(target > kStepwiseLimit ? m_total : target, m_buffer.capacity());
}

void CRequestFrame::ShrinkBuffer() {
  if (m_buffer.size() > kInitialCapacity) {
    m_buffer.resize(kInitialCapacity);
    // The resize alone would keep the large capacity; this asks the library to give it back.
    m_buffer.shrink_to_fit();
  }
}

void CRequestFrame::Reset() {
  m_received = 0;
  m_total = 0;
  ShrinkBuffer();
}

CRequestFrame::Progress CRequestFrame::Next() {
  // Only a frame that fitted the initial buffer is received past its end,
  // so what follows it fits the initial buffer too.
  const size_t following = m_total != 0 && m_received > m_total ? m_received - m_total : 0;
  // The ranges can overlap, hence memmove: with m_total 100 and 250 bytes received, 150 bytes move
  // from offset 100 to 0.
  if (following > 0) std::memmove(m_buffer.data(), m_buffer.data() + m_total, following);
  m_received = following;
  m_total = 0;
  ShrinkBuffer();
  return Check();
}

CRequestFrame::Progress CRequestFrame::Commit(size_t n) {
  m_received += n;
  return Check();
}

CRequestFrame::Progress CRequestFrame::Check() {
  if (m_received < kLengthWord) return Progress::NeedMore;
  if (m_total == 0) {
    const uint32_t total = kvx::get_le32(m_buffer.data());
    // Both bounds are checked before m_total is set, so ReceiveAt never sizes the buffer from a
    // refused length.
    if (total < kReqBaseSize || total > kMaxTotal) return Progress::Bad;
    m_total = total;
  }
  return m_received >= m_total ? Progress::Complete : Progress::NeedMore;
}

namespace {

bool TerminatedWithin(const unsigned char* bytes, size_t n) { return std::memchr(bytes, '\0', n) != nullptr; }

RequestCheck DecodeText(ServerRequest& out) {
  const auto item = out.frame.items[0];
  if (item.empty()) return RequestCheck::Ok;  // no text: the channel refuses it
  if (!TerminatedWithin(item.data(), item.size())) return RequestCheck::Violation;
  // The length comes from the client separately from the item's size: 12 for an item of 10 bytes
  // is refused, 10 passes.
  if (out.frame.word24 > item.size()) return RequestCheck::Violation;
  out.text = reinterpret_cast<const char*>(item.data());
  out.textLength = out.frame.word24;
  return RequestCheck::Ok;
}

RequestCheck DecodeOpen(ServerRequest& out) {
  const auto item = out.frame.items[0];
  if (item.size() < kOpenParamSize) return RequestCheck::Violation;
  // The terminator must lie inside the voice field, which starts at offset 4; a NUL later in the
  // item does not count.
  if (!TerminatedWithin(item.data() + 4, kOpenVoiceSize)) return RequestCheck::Violation;
  DecodeOpenParam(item.data(), out.open);
  return RequestCheck::Ok;
}

}  // namespace

RequestCheck DecodeRequest(const unsigned char* frame, size_t len, ServerRequest& out) {
  out = ServerRequest{};
  if (ParseWPTrm(frame, len, out.frame) != FrameCheck::Ok) return RequestCheck::Violation;
  switch (out.frame.code) {
    case WP_SAYTEXT:
      return DecodeText(out);
    case WP_OPEN:
      return DecodeOpen(out);
    default:
      return RequestCheck::Ok;
  }
}
