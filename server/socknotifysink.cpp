#include "server/socknotifysink.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/uio.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "base/byteio.h"
#include "client/wireproto.h"
#include "global/engchan/linestatus.h"
#include "global/syc/sycaudio.h"
#include "global/syc/sykimpl.h"

// The engine side names the notifications and data kinds it sends itself;
// the frames carry them unchanged, so they must be the wire protocol's.
namespace {
constexpr bool Agree(uint32_t engine_side, uint32_t wire) { return engine_side == wire; }
}  // namespace
static_assert(Agree(CSpeechNotifySink::kNotifyData, WPN_DATA));
static_assert(Agree(CSpeechNotifySink::kNotifyParamChanged, WPN_PARAMCHANGED));
static_assert(Agree(CSpeechNotifySink::kNotifyAudioNotif, WPN_AUDIONOTIF));
static_assert(Agree(CSpeechNotifySink::kNotifyFreeSpaceStatus, WPN_FREESPACESTATUS));
static_assert(Agree(CSpeechNotifySink::kNotifyNeedText, WPN_NEEDTEXT));
static_assert(Agree(CSpeechNotifySink::kNotifyTextDone, WPN_TEXTDONE));
static_assert(Agree(CSpeechNotifySink::kNotifyStatus, WPN_STATUS));
static_assert(Agree(IAD_DATA_AUDIO, WPD_AUDIO) && Agree(IAD_DATA_CODED, WPD_CODED));

namespace {

using namespace kvx::wire;

// Flags of a notification frame: the sender waits for an answer, or not.
constexpr uint32_t kFlagsAnswer = 0;
constexpr uint32_t kFlagsNoAnswer = 1;
constexpr uint32_t kFlagsNoAnswerWait = 2;

// A coded-signal block starts with an engine item header as it goes on the
// wire (u16 kind, u16 payload length, u32 value).
constexpr uint32_t kItemHeaderSize = SYC_ITEM_WIRE_SIZE;

timeval ToTimeval(int ms) {
  timeval tv{};
  tv.tv_sec = ms / 1000;
  tv.tv_usec = (ms % 1000) * 1000;
  return tv;
}

}  // namespace

CSockSpeechNotifySink::CSockSpeechNotifySink(uint32_t address, int port)
    : m_socket(std::make_unique<CSock>(nullptr, 0, AF_INET, 0)), m_frame(kInBaseSize), m_address(address), m_port(port) {
  m_socket->Create();
  const timeval send = ToTimeval(kSendTimeoutMs);
  const timeval receive = ToTimeval(kReceiveTimeoutMs);
  m_socket->SetSockOpt(SOL_SOCKET, SO_SNDTIMEO, &send, sizeof send);
  m_socket->SetSockOpt(SOL_SOCKET, SO_RCVTIMEO, &receive, sizeof receive);
  // Notifications are small frames, many of them waiting for the client's
  // answer: without this every audio block after a question waits for the
  // client's delayed acknowledgement.
  const int no_delay = 1;
  m_socket->SetSockOpt(IPPROTO_TCP, TCP_NODELAY, &no_delay, sizeof no_delay);
}

CSockSpeechNotifySink::~CSockSpeechNotifySink() = default;

int CSockSpeechNotifySink::Connect(uint32_t address, int port) {
  if (!m_socket) return 0;
  if (address != 0) m_address = address;
  if (port != 0) m_port = port;
  in_addr in{};
  in.s_addr = m_address;
  char dotted[INET_ADDRSTRLEN] = "";
  if (inet_ntop(AF_INET, &in, dotted, sizeof dotted) == nullptr) return 0;
  return m_socket->Connect(dotted, m_port) == 0 ? 1 : 0;
}

int CSockSpeechNotifySink::Disconnect() {
  if (!m_socket) return 0;
  m_socket.reset();
  return 1;
}

void CSockSpeechNotifySink::Abort() {
  if (m_socket) m_socket->Shutdown(SHUT_RDWR);
}

uint32_t CSockSpeechNotifySink::FrameLength() const { return kvx::get_le32(m_frame.data()); }

bool CSockSpeechNotifySink::Grow(size_t size) {
  if (m_frame.size() >= size) return true;
  try {
    m_frame.resize(size);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

const unsigned char* CSockSpeechNotifySink::BuildFrame(uint32_t id, intptr_t wparam, intptr_t lparam,
                                                       uint32_t flags) {
  const auto* block = (id == WPN_DATA) ? reinterpret_cast<const SpeechNotifyData*>(lparam) : nullptr;
  if (block != nullptr && (block->length > kMaxFrameData || (block->length > 0 && block->data == nullptr))) {
    return nullptr;
  }
  m_payload = nullptr;
  if (!Grow(kInBaseSize)) return nullptr;
  unsigned char* frame = m_frame.data();
  std::memset(frame, 0, kInBaseSize);
  kvx::put_le32(frame + kInId, id);

  if (block != nullptr && block->kind == WPD_CODED) {
    // Compact form: the item header's kind and payload length, then either
    // the payload or, for an item without payload, its value.
    if (block->length < kItemHeaderSize) return nullptr;
    const auto* data = static_cast<const unsigned char*>(block->data);
    const uint16_t payload = kvx::get_le16(data + 2);
    const uint32_t length = payload != 0 ? block->length + 8 : block->length + 12;
    if (!Grow(length)) return nullptr;
    frame = m_frame.data();
    kvx::put_le32(frame + kInValue, WPD_CODED);
    kvx::put_le16(frame + 8, kvx::get_le16(data));
    kvx::put_le16(frame + 10, payload);
    if (payload != 0) {
      std::memcpy(frame + 16, data + kItemHeaderSize, block->length - kItemHeaderSize);
    } else {
      std::memcpy(frame + 16, data + 4, 4);
    }
    kvx::put_le32(frame + kInTotal, length);
    return frame;
  }

  uint32_t length = kInBaseSize;
  if (block != nullptr) {
    // The data goes out from the block itself (SendFrame); the buffer's
    // last four bytes, zero, are the spare bytes after it.
    length = kInBaseSize + block->length;
    if (block->length > 0) m_payload = static_cast<const unsigned char*>(block->data);
    kvx::put_le32(frame + kInValue, block->kind);
    kvx::put_le32(frame + kInDataLength, block->length);
    // The block's address means nothing to the client and stays here.
    lparam = 0;
  }
  kvx::put_le32(frame + kInFlags, flags);
  kvx::put_le32(frame + kInWparam, static_cast<uint32_t>(wparam));
  kvx::put_le32(frame + kInLparam, static_cast<uint32_t>(lparam));
  kvx::put_le32(frame + kInTotal, length);
  return frame;
}

bool CSockSpeechNotifySink::SendFrame() {
  const uint32_t length = FrameLength();
  unsigned char* frame = m_frame.data();
  // Header, data and spare bytes in one send; a frame built whole in the
  // buffer is one piece.
  iovec parts[3];
  int count = 0;
  if (m_payload != nullptr) {
    parts[count++] = {frame, kInHeaderSize};
    parts[count++] = {const_cast<unsigned char*>(m_payload), length - kInBaseSize};
    parts[count++] = {frame + kInHeaderSize, kSpareSize};
  } else {
    parts[count++] = {frame, length};
  }
  iovec* next = parts;
  for (uint32_t sent = 0; sent < length;) {
    const int n = m_socket->SendParts(next, count - static_cast<int>(next - parts), MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<uint32_t>(n);
    // A part sent in part: the rest of it and the parts after it go next.
    for (size_t done = static_cast<size_t>(n); done > 0;) {
      const size_t taken = std::min(done, next->iov_len);
      next->iov_base = static_cast<unsigned char*>(next->iov_base) + taken;
      next->iov_len -= taken;
      done -= taken;
      if (next->iov_len == 0 && next + 1 < parts + count) ++next;
    }
  }
  return true;
}

bool CSockSpeechNotifySink::ReceiveAnswer(int* answer) {
  unsigned char bytes[4];
  int got = 0;
  while (got < 4) {
    const int n = m_socket->Receive(reinterpret_cast<char*>(bytes) + got, 4 - got, MSG_NOSIGNAL);
    if (n <= 0) return false;
    got += n;
  }
  if (answer != nullptr) *answer = static_cast<int>(kvx::get_le32(bytes));
  return true;
}

int CSockSpeechNotifySink::Notify(uint32_t id, intptr_t wparam, intptr_t lparam) {
  if (!m_socket) return 0;
  if (BuildFrame(id, wparam, lparam, kFlagsNoAnswer) == nullptr) return 0;
  return SendFrame() ? 1 : 0;
}

int CSockSpeechNotifySink::NotifyWait(uint32_t id, intptr_t wparam, intptr_t lparam, int /*reserved1*/,
                                      int /*reserved2*/, int* answer) {
  if (!m_socket) return 0;
  if (BuildFrame(id, wparam, lparam, answer != nullptr ? kFlagsAnswer : kFlagsNoAnswerWait) == nullptr) return 0;
  if (!SendFrame()) return 0;
  if (m_line != nullptr) {
    m_line->AddBytes(static_cast<int>(FrameLength()));
    if (id == WPN_TEXTDONE) m_line->SetState(CAbstractLineStatus::kReady);
  }
  if (answer != nullptr && !ReceiveAnswer(answer)) return 0;
  return 1;
}
