#include "client/wirelink.h"

#include <sys/time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <new>
#include <utility>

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
    : m_target(target), m_clientId(next_client_id()) {
  GetRegParams(address, port);
}

CWireLink::~CWireLink() {
  if (m_requestSocket) wpsolaClose(0);
  m_requestSocket.reset();
  m_notify.reset();
  m_listen.reset();
  if (!m_ownDispatcher && m_dispatcher != nullptr) m_dispatcher->Release();
}

int CWireLink::Finit(CDispatch* dispatcher) {
  if (m_dispatcher != nullptr) return 1;
  if (dispatcher != nullptr) {
    dispatcher->Connect();
    m_dispatcher = dispatcher;
    return 1;
  }
  m_ownDispatcher.reset(new (std::nothrow) CDispatch());
  m_dispatcher = m_ownDispatcher.get();
  return m_dispatcher != nullptr ? 1 : 0;
}

void CWireLink::GetRegParams(const char* address, int port) {
  m_address = address != nullptr ? address : kDefaultServerAddress;
  m_port = port != 0 ? port : kDefaultServerPort;
}

// ---------------------------------------------------------------- requests

int CWireLink::InitConnection(void*, void*, unsigned long what) {
  if ((what & 2) != 0 && !m_listen && !OpenListener()) return 0;
  if ((what & 1) != 0 && !m_requestSocket && !OpenRequestConnection()) {
    m_listen.reset();
    return 0;
  }
  return 1;
}

bool CWireLink::OpenListener() {
  if (m_dispatcher == nullptr) return false;
  auto sock = std::make_unique<CSock>(m_dispatcher, 0, AF_INET, 0);
  if (sock->Create() != 0 || sock->PrepareToListen(0) == 0) return false;
  if (sock->AsyncSelect(this, FD_ACCEPT) != 0) return false;
  m_listen = std::move(sock);
  m_accepted = false;
  return true;
}

bool CWireLink::OpenRequestConnection() {
  auto sock = std::make_unique<CSock>(m_dispatcher, 0, AF_INET, 0);
  if (sock->Create() != 0 || sock->Connect(m_address.c_str(), m_port) != 0) return false;
  sockaddr_in peer{};
  if (sock->GetPeerName(reinterpret_cast<sockaddr*>(&peer), nullptr) == 0) return false;
  m_serverPeer = peer.sin_addr;
  m_requestSocket = std::move(sock);

  // Byte-order probe: the one answer every order reads alike is -1, which
  // tells a server of the other order.
  m_swap = false;
  COutFrame probe(0);
  probe.SetWord(kReqCode, WP_GETNBMODE);
  const int nb_modes = Send(probe.GetWPTrm(), 1, m_replyTimeout, nullptr);
  if (!m_requestSocket) return false;
  m_swap = nb_modes == -1;
  m_reader.SetSwap(m_swap);
  return true;
}

void CWireLink::DropRequestConnection() {
  m_replyListener = nullptr;
  m_requestSocket.reset();
}

bool CWireLink::SendAll(const unsigned char* data, size_t len, unsigned long timeout) {
  set_timeout(*m_requestSocket, SO_SNDTIMEO, static_cast<int64_t>(timeout));
  for (size_t sent = 0; sent < len;) {
    const int chunk = static_cast<int>(std::min<size_t>(len - sent, 1 << 30));
    const int n = m_requestSocket->Send(reinterpret_cast<const char*>(data + sent), chunk, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

bool CWireLink::ReceiveAll(unsigned char* data, size_t len, int64_t deadline_ms) {
  for (size_t got = 0; got < len;) {
    if (m_opening && !ServeUntilReadable(deadline_ms)) return false;
    const int64_t left = deadline_ms - now_ms();
    if (left <= 0) return false;
    set_timeout(*m_requestSocket, SO_RCVTIMEO, left);
    const int chunk = static_cast<int>(std::min<size_t>(len - got, 1 << 30));
    const int n = m_requestSocket->Receive(reinterpret_cast<char*>(data + got), chunk, MSG_NOSIGNAL);
    if (n > 0) {
      got += static_cast<size_t>(n);
    } else if (m_requestSocket->GetLastError() != SOCK_ERR_WOULDBLOCK) {
      return false;
    }
  }
  return true;
}

int CWireLink::Send(_WPTrm* frame, int wantReply, unsigned long timeout, CInFrame* reply) {
  if (!m_requestSocket || frame == nullptr) return 0;
  unsigned char* bytes = frame->header;
  uint32_t total = kvx::get_le32(bytes + kReqTotal);
  if (m_swap) {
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
  return ReadBareReply(deadline);
}

int CWireLink::ReadBareReply(int64_t deadline_ms) {
  unsigned char value[4];
  if (!ReceiveAll(value, 4, deadline_ms)) {
    DropRequestConnection();
    return 0;
  }
  return static_cast<int>(get_word(value, m_swap));
}

int CWireLink::ReadReply() {
  if (!m_requestSocket) return 0;
  m_replyListener = nullptr;
  m_requestSocket->AsyncSelect(this, 0);
  return ReadBareReply(now_ms() + static_cast<int64_t>(m_replyTimeout));
}

bool CWireLink::WatchReply(CReplyListener* listener) {
  if (!m_requestSocket || m_requestSocket->AsyncSelect(this, FD_READ) != 0) return false;
  m_replyListener = listener;
  return true;
}

namespace {

// A request of this thread waits while serving the dispatcher: a request
// made by a callback meanwhile waits plainly.
thread_local bool t_serving = false;

}  // namespace

bool CWireLink::ServeUntilReadable(int64_t deadline_ms) {
  if (t_serving || m_dispatcher == nullptr || !m_requestSocket) return true;
  struct Serving {
    Serving() { t_serving = true; }
    ~Serving() { t_serving = false; }
  } serving;
  // The server may connect back before the open's last reply is read: the
  // connection is taken only once the channel receives its notifications
  // (the start acknowledgement among them).
  const bool listening = m_listen && !m_accepted;
  if (listening) m_listen->AsyncSelect(this, 0);
  m_requestReadable = false;
  m_requestSocket->AsyncSelect(this, FD_READ);
  while (!m_requestReadable && m_requestSocket) {
    const int64_t left = deadline_ms - now_ms();
    if (left <= 0) break;
    m_dispatcher->GetandProcess(static_cast<int>(std::min<int64_t>(left, 1 << 30)));
  }
  if (m_requestSocket) m_requestSocket->AsyncSelect(this, 0);
  if (listening && m_listen && !m_accepted) m_listen->AsyncSelect(this, FD_ACCEPT);
  return m_requestReadable;
}

bool CWireLink::IsRequestSocket(int fd) const { return m_requestSocket && fd == m_requestSocket->Descriptor(); }

void CWireLink::OnRequestReadable() {
  // Silent until asked again: the listener or the waiting request reads
  // the reply.
  m_requestReadable = true;
  m_requestSocket->AsyncSelect(this, 0);
  if (CReplyListener* listener = std::exchange(m_replyListener, nullptr)) listener->OnReplyReady();
}

int CWireLink::ReadReplyFrame(CInFrame* reply, int64_t deadline_ms) {
  const uint32_t expected = reply->Total();
  unsigned char* bytes = reply->Bytes();
  if (expected < kInBaseSize || !ReceiveAll(bytes, 4, deadline_ms)) {
    DropRequestConnection();
    return 0;
  }
  const uint32_t first = get_word(bytes, m_swap);
  if (first == kBareMinusOne) return -1;  // the server does not know the request
  if (first == 0) return 0;               // a bare 0: the server has nothing to send
  if (first != expected || !ReceiveAll(bytes + 4, expected - 4, deadline_ms)) {
    DropRequestConnection();
    return 0;
  }
  if (m_swap) reply->Swap();
  if (reply->Word(kInDataLength) != expected - kInBaseSize) {
    DropRequestConnection();
    return 0;
  }
  return 1;
}

int CWireLink::wpsolaOpen(void*, void* params, unsigned long value) {
  if (params == nullptr) return -1;
  // The open's replies are awaited while the dispatcher serves the other
  // channels, as the start acknowledgement is: a thread that opens channels
  // one after another would otherwise hold the audio of those it opened
  // before for every round trip of every open.
  struct Opening {
    bool& flag;
    explicit Opening(bool& f) : flag(f) { flag = true; }
    ~Opening() { flag = false; }
  } opening(m_opening);
  if (InitConnection(nullptr, nullptr, 3) == 0) return -14;
  unsigned char image[kOpenParamSize];
  EncodeOpenParam(*static_cast<const _WOpenParamVodra*>(params), image);

  // Pre-open: a server may send the client elsewhere. The open parameters
  // travel as they stand.
  Begin(WP_PREOPEN).SetWord(kReqHandle, m_clientId);
  if (m_request.AddData(image, sizeof image) == 0 || m_reply.AllocTrm(kRedirectSize) == nullptr) return -1;
  if (SendBuilt(&m_reply) == 1 &&
      m_reply.Word(kInValue) == WP_REPLY_REDIRECT) {
    if (FollowRedirect() == 0) return -14;
  }
  if (!m_requestSocket) return -14;

  Begin(WP_NOTIFYPORT).SetWord(kReqWord16, static_cast<uint32_t>(ListenPort()));
  if (SendBuilt() < 1) return -17;

  Begin(WP_OPEN).SetWord(kReqWord32, 0);
  m_request.SetWord(kReqWord16, static_cast<uint32_t>(value));
  if (m_request.AddData(image, sizeof image) == 0) return -1;
  return SendBuilt() == 1 ? 0 : -7;
}

int CWireLink::FollowRedirect() {
  unsigned char* data = m_reply.Bytes() + kInHeaderSize;
  if (m_swap) SwapRedirect(data);
  RedirectData target;
  // An address that is not usable keeps the current one; the port is taken
  // in any case.
  if (DecodeRedirect(data, target)) m_address = target.address;
  m_port = static_cast<int>(target.port);
  DropRequestConnection();
  return InitConnection(nullptr, nullptr, 1);
}

// ----------------------------------------------------------- notifications

void CWireLink::OnFdRead(int fd) {
  if (fd == -1) return;
  if (IsRequestSocket(fd)) {
    OnRequestReadable();
    return;
  }
  if (!m_accepted) {
    m_listenFd = fd;
    AcceptNotification();
    return;
  }
  if (fd == m_listenFd || !m_notify) return;
  // Silent while the frame is handled: a callback that pumps the dispatcher
  // must not re-enter the reader.
  m_notify->AsyncSelect(this, 0);
  ReadNotification();
  if (!m_notify) return;
  Listen(m_answerPending);
  // One frame per readiness, as the connection delivers them; the next
  // one, when it is already here, needs no wait.
  if (m_ahead.HoldsFrame(m_swap)) m_dispatcher->MarkReadable(fd);
}

void CWireLink::AcceptNotification() {
  if (!m_listen) return;
  auto sock = std::make_unique<CSock>(m_dispatcher, 0, AF_INET, 0);
  if (m_listen->Accept(*sock) == 0) return;
  // Only the server may connect back: anything else is closed at once and
  // the transport keeps waiting for the server.
  if (!PeerIsServer(*sock)) return;
  m_notify = std::move(sock);
  m_accepted = true;
  m_writable = false;
  m_reader.Reset();
  m_ahead.Clear();
  m_listen->AsyncSelect(this, 0);
  Listen(true);
}

bool CWireLink::PeerIsServer(CSock& connection) {
  sockaddr_in peer{};
  if (connection.GetPeerName(reinterpret_cast<sockaddr*>(&peer), nullptr) == 0) return false;
  return peer.sin_addr.s_addr == m_serverPeer.s_addr;
}

void CWireLink::Listen(bool want_write) {
  m_notify->AsyncSelect(this, want_write ? (FD_READ | FD_WRITE) : FD_READ);
}

void CWireLink::ReadNotification() {
  // Whatever has arrived is taken in one receive; the frames are read from
  // it, a receive only when the held bytes do not complete the frame.
  CNotifyReader::Step step = m_ahead.Drain(m_reader);
  while (step == CNotifyReader::Step::More) {
    const auto room = m_ahead.Room(m_reader);
    if (room.len == 0) {
      LoseNotification();
      return;
    }
    const int ask = static_cast<int>(std::min<size_t>(room.len, 1 << 30));
    const int n = m_notify->Receive(reinterpret_cast<char*>(room.ptr), ask, kNotifyFlags);
    if (n < 0) {
      if (m_notify->GetLastError() != SOCK_ERR_WOULDBLOCK) LoseNotification();
      return;
    }
    step = m_ahead.Received(m_reader, static_cast<size_t>(n));
  }
  if (step == CNotifyReader::Step::Bad) {
    LoseNotification();
    return;
  }
  const uint32_t flags = m_reader.Word(kInFlags);
  const uint32_t answer = SpeechNotif();
  m_reader.Reset();
  if ((flags & 3) == 0 && m_notify) {
    m_answer = answer;
    m_answerSent = 0;
    m_answerPending = true;
    if (m_writable) SendResult();
  }
}

uint32_t CWireLink::SpeechNotif() {
  if (m_target == nullptr) return kNoTargetAnswer;
  const uint32_t id = m_reader.Word(kInId);
  const uint32_t wparam = m_reader.Word(kInWparam);
  if (id == WPN_DATA || id == WPN_DATA2) {
    const WPNDataRecord record{m_reader.Word(kInValue), m_reader.DataLength(), m_reader.Data()};
    return static_cast<uint32_t>(m_target->SendMessage(id, wparam, reinterpret_cast<long>(&record)));
  }
  const long lparam = static_cast<int32_t>(m_reader.Word(kInLparam));
  return static_cast<uint32_t>(m_target->SendMessage(id, wparam, lparam));
}

int CWireLink::SendResult() {
  if (!m_answerPending || !m_writable || !m_notify) return 0;
  unsigned char bytes[4];
  put_word(bytes, m_answer, m_swap);
  const int n = m_notify->Send(reinterpret_cast<const char*>(bytes + m_answerSent),
                              static_cast<int>(4 - m_answerSent), kNotifyFlags);
  if (n < 0) {
    m_writable = false;
    if (m_notify->GetLastError() != SOCK_ERR_WOULDBLOCK) LoseNotification();
    return n;
  }
  m_answerSent += static_cast<unsigned>(n);
  if (m_answerSent == 4) m_answerPending = false;
  return n;
}

void CWireLink::OnFdWrite(int fd) {
  if (fd == -1 || fd == m_listenFd || !m_notify) return;
  m_writable = true;
  if (m_answerPending) SendResult();
  if (m_notify) Listen(m_answerPending);
}

void CWireLink::OnFdExcept(int) {}

void CWireLink::OnFdClose(int fd) {
  if (IsRequestSocket(fd)) {
    // The listener's read finds the end.
    OnRequestReadable();
    return;
  }
  if (fd == m_listenFd && m_notify) return;
  LoseNotification();
}

void CWireLink::LoseNotification() {
  m_lost = true;
  m_answerPending = false;
  m_writable = false;
  // The socket goes, so that a dead connection stops waking the dispatcher.
  m_notify.reset();
}

void CWireLink::UserAllocTrm(unsigned char* buffer, uint32_t capacity) {
  m_reader.UseUserBuffer(buffer, buffer != nullptr ? capacity : 0);
}
