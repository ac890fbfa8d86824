#include "client/notifyreader.h"

#include <new>

#include "base/byteio.h"
#include "client/inframe.h"

using namespace kvx::wire;

CNotifyReader::CNotifyReader() : buffer_(kInBaseSize, 0) {}

void CNotifyReader::UseUserBuffer(unsigned char* buffer, uint32_t capacity) {
  user_ = capacity > 0 ? buffer : nullptr;
  user_capacity_ = user_ != nullptr ? capacity : 0;
}

void CNotifyReader::Reset() {
  received_ = 0;
  total_ = 0;
  data_length_ = 0;
  data_ = nullptr;
  user_in_use_ = nullptr;
}

CNotifyReader::Span CNotifyReader::Next() {
  if (received_ < kInHeaderSize) {
    return {buffer_.data() + received_, kInHeaderSize - received_};
  }
  const size_t data_end = kInHeaderSize + data_length_;
  if (received_ < data_end) {
    return {data_ + (received_ - kInHeaderSize), data_end - received_};
  }
  if (received_ < total_) {
    return {spare_ + (received_ - data_end), total_ - received_};
  }
  return {nullptr, 0};
}

CNotifyReader::Step CNotifyReader::Commit(size_t n) {
  const Span span = Next();
  if (n > span.len) return Step::Bad;
  const size_t before = received_;
  received_ += n;

  if (before < 4 && received_ >= 4) {
    const uint32_t total = get_word(&buffer_[kInTotal], swap_);
    if (total < kInBaseSize || total > kMaxInFrameTotal) return Step::Bad;
    total_ = total;
  }
  if (before < kInHeaderSize && received_ == kInHeaderSize) {
    const Step step = HeaderDone();
    if (step != Step::More) return step;
  }
  return received_ >= kInHeaderSize && received_ == total_ ? Step::Frame : Step::More;
}

CNotifyReader::Step CNotifyReader::HeaderDone() {
  if (swap_) SwapInFrameHeader(buffer_.data());
  const uint32_t length = kvx::get_le32(&buffer_[kInDataLength]);
  if (length != total_ - kInBaseSize) return Step::Bad;
  data_length_ = length;

  if (user_ != nullptr && length > 0 && length <= user_capacity_) {
    user_in_use_ = user_;
    data_ = user_;
    return Step::More;
  }
  const size_t needed = kInHeaderSize + size_t{length};
  if (buffer_.size() < needed) {
    try {
      buffer_.resize(needed);
    } catch (const std::bad_alloc&) {
      return Step::Bad;
    }
  }
  data_ = buffer_.data() + kInHeaderSize;
  return Step::More;
}

uint32_t CNotifyReader::Word(size_t offset) const {
  return offset + 4 <= kInHeaderSize ? kvx::get_le32(&buffer_[offset]) : 0;
}
