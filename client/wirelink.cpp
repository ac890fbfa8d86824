#include "client/wirelink.h"

#include <sys/time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <new>

#include "base/byteio.h"
#include "client/wirerecords.h"

using namespace kvx::wire;

namespace {

constexpr int kNotifyFlags = MSG_DONTWAIT | MSG_NOSIGNAL;

int64_t now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Identifies a transport to the server in WP_PREOPEN: a per-process count.
uint32_t next_client_id() {
  static std::atomic<uint32_t> counter{0};
  return ++counter;
}

void set_timeout(CSock& sock, int option, int64_t ms) {
  ms = std::max<int64_t>(ms, 1);
  timeval tv{};
  tv.tv_sec = static_cast<time_t>(ms / 1000);
  tv.tv_usec = static_cast<suseconds_t>((ms % 1000) * 1000);
  sock.SetSockOpt(SOL_SOCKET, option, &tv, sizeof tv);
}

}  // namespace

CWireLink::CWireLink(const char* address, int port, CMsgTarget* target)
    : target_(target), client_id_(next_client_id()) {
  GetRegParams(address, port);
}

CWireLink::~CWireLink() {
  if (request_) wpsolaClose(0);
  request_.reset();
  notify_.reset();
  listen_.reset();
  if (!own_dispatcher_ && dispatcher_ != nullptr) dispatcher_->Release();
}

int CWireLink::Finit(CDispatch* dispatcher) {
  if (dispatcher_ != nullptr) return 1;
  if (dispatcher != nullptr) {
    dispatcher->Connect();
    dispatcher_ = dispatcher;
    return 1;
  }
  own_dispatcher_.reset(new (std::nothrow) CDispatch());
  dispatcher_ = own_dispatcher_.get();
  return dispatcher_ != nullptr ? 1 : 0;
}

void CWireLink::GetRegParams(const char* address, int port) {
  address_ = address != nullptr ? address : kDefaultServerAddress;
  port_ = port != 0 ? port : kDefaultServerPort;
}

// ---------------------------------------------------------------- requests

int CWireLink::InitConnection(void*, void*, unsigned long what) {
  if ((what & 2) != 0 && !listen_ && !OpenListener()) return 0;
  if ((what & 1) != 0 && !request_ && !OpenRequestConnection()) {
    listen_.reset();
    return 0;
  }
  return 1;
}

bool CWireLink::OpenListener() {
  if (dispatcher_ == nullptr) return false;
  auto sock = std::make_unique<CSock>(dispatcher_, 0, AF_INET, 0);
  if (sock->Create() != 0 || sock->PrepareToListen(0) == 0) return false;
  if (sock->AsyncSelect(this, FD_ACCEPT) != 0) return false;
  listen_ = std::move(sock);
  accepted_ = false;
  return true;
}

bool CWireLink::OpenRequestConnection() {
  auto sock = std::make_unique<CSock>(dispatcher_, 0, AF_INET, 0);
  if (sock->Create() != 0 || sock->Connect(address_.c_str(), port_) != 0) return false;
  sockaddr_in peer{};
  if (sock->GetPeerName(reinterpret_cast<sockaddr*>(&peer), nullptr) == 0) return false;
  server_peer_ = peer.sin_addr;
  request_ = std::move(sock);

  // Byte-order probe: the one answer every order reads alike is -1, which
  // tells a server of the other order.
  swap_ = false;
  COutFrame probe(0);
  probe.SetWord(kReqCode, WP_GETNBMODE);
  const int nb_modes = Send(probe.GetWPTrm(), 1, reply_timeout_, nullptr);
  if (!request_) return false;
  swap_ = nb_modes == -1;
  reader_.SetSwap(swap_);
  return true;
}

void CWireLink::DropRequestConnection() { request_.reset(); }

bool CWireLink::SendAll(const unsigned char* data, size_t len, unsigned long timeout) {
  set_timeout(*request_, SO_SNDTIMEO, static_cast<int64_t>(timeout));
  for (size_t sent = 0; sent < len;) {
    const int chunk = static_cast<int>(std::min<size_t>(len - sent, 1 << 30));
    const int n = request_->Send(reinterpret_cast<const char*>(data + sent), chunk, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

bool CWireLink::ReceiveAll(unsigned char* data, size_t len, int64_t deadline_ms) {
  for (size_t got = 0; got < len;) {
    const int64_t left = deadline_ms - now_ms();
    if (left <= 0) return false;
    set_timeout(*request_, SO_RCVTIMEO, left);
    const int chunk = static_cast<int>(std::min<size_t>(len - got, 1 << 30));
    const int n = request_->Receive(reinterpret_cast<char*>(data + got), chunk, MSG_NOSIGNAL);
    if (n > 0) {
      got += static_cast<size_t>(n);
    } else if (request_->GetLastError() != SOCK_ERR_WOULDBLOCK) {
      return false;
    }
  }
  return true;
}

int CWireLink::Send(_WPTrm* frame, int wantReply, unsigned long timeout, CInFrame* reply) {
  if (!request_ || frame == nullptr) return 0;
  unsigned char* bytes = frame->header;
  uint32_t total = kvx::get_le32(bytes + kReqTotal);
  if (swap_) {
    const uint32_t item0 = kvx::get_le32(bytes + kReqItemLengths);
    if (kvx::get_le32(bytes + kReqCode) == WP_OPEN && item0 >= kOpenParamSize) {
      SwapOpenParam(bytes + kReqHeaderSize);
    }
    total = COutFrame::SwapWPTrm(frame);
  }
  // A send that fails part-way leaves the stream out of step: the
  // connection is given up.
  if (!SendAll(bytes, total, timeout)) {
    DropRequestConnection();
    return 0;
  }
  if (wantReply == 0) return 1;

  const int64_t deadline = now_ms() + static_cast<int64_t>(timeout);
  if (reply != nullptr) return ReadReplyFrame(reply, deadline);
  unsigned char value[4];
  if (!ReceiveAll(value, 4, deadline)) {
    DropRequestConnection();
    return 0;
  }
  return static_cast<int>(get_word(value, swap_));
}

int CWireLink::ReadReplyFrame(CInFrame* reply, int64_t deadline_ms) {
  const uint32_t expected = reply->Total();
  unsigned char* bytes = reply->Bytes();
  if (expected < kInBaseSize || !ReceiveAll(bytes, 4, deadline_ms)) {
    DropRequestConnection();
    return 0;
  }
  const uint32_t first = get_word(bytes, swap_);
  if (first == kBareMinusOne) return -1;  // the server does not know the request
  if (first == 0) return 0;               // a bare 0: the server has nothing to send
  if (first != expected || !ReceiveAll(bytes + 4, expected - 4, deadline_ms)) {
    DropRequestConnection();
    return 0;
  }
  if (swap_) reply->Swap();
  if (reply->Word(kInDataLength) != expected - kInBaseSize) {
    DropRequestConnection();
    return 0;
  }
  return 1;
}

int CWireLink::wpsolaOpen(void*, void* params, unsigned long value) {
  if (params == nullptr) return -1;
  if (InitConnection(nullptr, nullptr, 3) == 0) return -14;
  unsigned char image[kOpenParamSize];
  EncodeOpenParam(*static_cast<const _WOpenParamVodra*>(params), image);

  // Pre-open: a server may send the client elsewhere. The open parameters
  // travel as they stand.
  Begin(WP_PREOPEN).SetWord(kReqHandle, client_id_);
  if (m_request.AddData(image, sizeof image) == 0 || m_reply.AllocTrm(kRedirectSize) == nullptr) return -1;
  if (SendBuilt(&m_reply) == 1 &&
      m_reply.Word(kInValue) == WP_REPLY_REDIRECT) {
    if (FollowRedirect() == 0) return -14;
  }
  if (!request_) return -14;

  Begin(WP_NOTIFYPORT).SetWord(kReqWord16, static_cast<uint32_t>(ListenPort()));
  if (SendBuilt() < 1) return -17;

  Begin(WP_OPEN).SetWord(kReqWord32, 0);
  m_request.SetWord(kReqWord16, static_cast<uint32_t>(value));
  if (m_request.AddData(image, sizeof image) == 0) return -1;
  return SendBuilt() == 1 ? 0 : -7;
}

int CWireLink::FollowRedirect() {
  unsigned char* data = m_reply.Bytes() + kInHeaderSize;
  if (swap_) SwapRedirect(data);
  RedirectData target;
  // An address that is not usable keeps the current one; the port is taken
  // in any case.
  if (DecodeRedirect(data, target)) address_ = target.address;
  port_ = static_cast<int>(target.port);
  DropRequestConnection();
  return InitConnection(nullptr, nullptr, 1);
}

// ----------------------------------------------------------- notifications

void CWireLink::OnFdRead(int fd) {
  if (fd == -1) return;
  if (!accepted_) {
    listen_fd_ = fd;
    AcceptNotification();
    return;
  }
  if (fd == listen_fd_ || !notify_) return;
  // Silent while the frame is handled: a callback that pumps the dispatcher
  // must not re-enter the reader.
  notify_->AsyncSelect(this, 0);
  ReadNotification();
  if (notify_) Listen(answer_pending_);
}

void CWireLink::AcceptNotification() {
  if (!listen_) return;
  auto sock = std::make_unique<CSock>(dispatcher_, 0, AF_INET, 0);
  if (listen_->Accept(*sock) == 0) return;
  // Only the server may connect back: anything else is closed at once and
  // the transport keeps waiting for the server.
  if (!PeerIsServer(*sock)) return;
  notify_ = std::move(sock);
  accepted_ = true;
  writable_ = false;
  reader_.Reset();
  listen_->AsyncSelect(this, 0);
  Listen(true);
}

bool CWireLink::PeerIsServer(CSock& connection) {
  sockaddr_in peer{};
  if (connection.GetPeerName(reinterpret_cast<sockaddr*>(&peer), nullptr) == 0) return false;
  return peer.sin_addr.s_addr == server_peer_.s_addr;
}

void CWireLink::Listen(bool want_write) {
  notify_->AsyncSelect(this, want_write ? (FD_READ | FD_WRITE) : FD_READ);
}

void CWireLink::ReadNotification() {
  for (;;) {
    const auto span = reader_.Next();
    const int n = notify_->Receive(reinterpret_cast<char*>(span.ptr), static_cast<int>(span.len), kNotifyFlags);
    if (n < 0) {
      if (notify_->GetLastError() != SOCK_ERR_WOULDBLOCK) LoseNotification();
      return;
    }
    const CNotifyReader::Step step = reader_.Commit(static_cast<size_t>(n));
    if (step == CNotifyReader::Step::Bad) {
      LoseNotification();
      return;
    }
    if (step == CNotifyReader::Step::Frame) break;
  }
  const uint32_t flags = reader_.Word(kInFlags);
  const uint32_t answer = SpeechNotif();
  reader_.Reset();
  if ((flags & 3) == 0 && notify_) {
    answer_ = answer;
    answer_sent_ = 0;
    answer_pending_ = true;
    if (writable_) SendResult();
  }
}

uint32_t CWireLink::SpeechNotif() {
  if (target_ == nullptr) return kNoTargetAnswer;
  const uint32_t id = reader_.Word(kInId);
  const uint32_t wparam = reader_.Word(kInWparam);
  if (id == WPN_DATA || id == WPN_DATA2) {
    const WPNDataRecord record{reader_.Word(kInValue), reader_.DataLength(), reader_.Data()};
    return static_cast<uint32_t>(target_->SendMessage(id, wparam, reinterpret_cast<long>(&record)));
  }
  const long lparam = static_cast<int32_t>(reader_.Word(kInLparam));
  return static_cast<uint32_t>(target_->SendMessage(id, wparam, lparam));
}

int CWireLink::SendResult() {
  if (!answer_pending_ || !writable_ || !notify_) return 0;
  unsigned char bytes[4];
  put_word(bytes, answer_, swap_);
  const int n = notify_->Send(reinterpret_cast<const char*>(bytes + answer_sent_),
                              static_cast<int>(4 - answer_sent_), kNotifyFlags);
  if (n < 0) {
    writable_ = false;
    if (notify_->GetLastError() != SOCK_ERR_WOULDBLOCK) LoseNotification();
    return n;
  }
  answer_sent_ += static_cast<unsigned>(n);
  if (answer_sent_ == 4) answer_pending_ = false;
  return n;
}

void CWireLink::OnFdWrite(int fd) {
  if (fd == -1 || fd == listen_fd_ || !notify_) return;
  writable_ = true;
  if (answer_pending_) SendResult();
  if (notify_) Listen(answer_pending_);
}

void CWireLink::OnFdExcept(int) {}

void CWireLink::OnFdClose(int fd) {
  if (fd == listen_fd_ && notify_) return;
  LoseNotification();
}

void CWireLink::LoseNotification() {
  lost_ = true;
  answer_pending_ = false;
  writable_ = false;
  // The socket goes, so that a dead connection stops waking the dispatcher.
  notify_.reset();
}

void CWireLink::UserAllocTrm(unsigned char* buffer, uint32_t capacity) {
  reader_.UseUserBuffer(buffer, buffer != nullptr ? capacity : 0);
}
