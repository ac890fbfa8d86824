#include "client/inframe.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/byteio.h"

using namespace kvx::wire;

_InFrame* CInFrame::AllocTrm(unsigned long len) {
  sent_ = 0;
  if (len > kMaxFrameData) return nullptr;
  const size_t needed = kInBaseSize + len;
  if (buffer_.size() < needed) {
    try {
      // New bytes are zero, reserved words included.
      buffer_.resize(needed, 0);
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
  }
  kvx::put_le32(&buffer_[kInTotal], static_cast<uint32_t>(needed));
  kvx::put_le32(&buffer_[kInDataLength], static_cast<uint32_t>(len));
  std::memset(&buffer_[kInHeaderSize + len], 0, kSpareSize);
  return Frame();
}

_InFrame* CInFrame::MakeCopyDataTrm(unsigned long len, const void* data, unsigned long value,
                                    unsigned long reserved) {
  if (len > 0 && data == nullptr) return nullptr;
  if (AllocTrm(len) == nullptr) return nullptr;
  if (len > 0) std::memcpy(&buffer_[kInHeaderSize], data, len);
  kvx::put_le32(&buffer_[kInValue], static_cast<uint32_t>(value));
  kvx::put_le32(&buffer_[kInReserved28], static_cast<uint32_t>(reserved));
  kvx::put_le32(&buffer_[kInReserved32], 0);
  return Frame();
}

_InFrame* CInFrame::MakeMsgTrm(unsigned id, unsigned wparam, long lparam, unsigned long flags,
                               unsigned long reserved) {
  const auto* record =
      id == WPN_DATA && lparam != 0 ? reinterpret_cast<const WPNDataRecord*>(lparam) : nullptr;
  if (record != nullptr) {
    if (record->length > 0 && record->data == nullptr) return nullptr;
    if (AllocTrm(record->length) == nullptr) return nullptr;
    if (record->length > 0) std::memcpy(&buffer_[kInHeaderSize], record->data, record->length);
    kvx::put_le32(&buffer_[kInValue], record->kind);
    lparam = 0;
  } else {
    if (AllocTrm(0) == nullptr) return nullptr;
    kvx::put_le32(&buffer_[kInValue], 0);
  }
  kvx::put_le32(&buffer_[kInId], id);
  kvx::put_le32(&buffer_[kInWparam], wparam);
  kvx::put_le32(&buffer_[kInLparam], static_cast<uint32_t>(lparam));
  kvx::put_le32(&buffer_[kInFlags], static_cast<uint32_t>(flags));
  kvx::put_le32(&buffer_[kInReserved28], static_cast<uint32_t>(reserved));
  kvx::put_le32(&buffer_[kInReserved32], 0);
  return Frame();
}

uint32_t CInFrame::Total() const {
  return buffer_.empty() ? 0 : kvx::get_le32(&buffer_[kInTotal]);
}

uint32_t CInFrame::Word(size_t offset) const {
  if (buffer_.size() < offset + 4) return 0;
  return kvx::get_le32(&buffer_[offset]);
}

const unsigned char* CInFrame::BytePtrToWrite(unsigned long* n) const {
  const uint32_t total = Total();
  if (sent_ < total && total <= buffer_.size()) {
    *n = total - sent_;
    return &buffer_[sent_];
  }
  *n = 0;
  return nullptr;
}

unsigned long CInFrame::Write(int n) {
  const uint32_t total = Total();
  if (n > 0) sent_ = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{sent_} + n, total));
  return sent_ < total ? total - sent_ : 0;
}

void CInFrame::Swap() {
  if (buffer_.size() >= kInHeaderSize) SwapInFrameHeader(buffer_.data());
}

void SwapInFrameHeader(unsigned char* header) {
  for (size_t off = 0; off < kInHeaderSize; off += 4) swap32_at(header + off);
}
