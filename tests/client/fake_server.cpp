/*
 * Plays the server side of the protocol: one loop thread polls the listener and the request
 * connections, cuts the incoming bytes into frames, records each parsed request and answers it
 * from the script. An accepted WP_OPEN starts a sender thread, which connects back to the client's
 * notification port and works through a queue of actions. Reactions to texts and stops go onto
 * that queue through notify, so requests and notifications travel on separate sockets. mutex_
 * guards the lists shared with the test's thread, and each sender has its own mutex for its queue.
 */
#include "fake_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>

#include "base/byteio.h"
#include "client/inframe.h"
#include "client/outframe.h"
#include "client/wireproto.h"
#include "client/wirerecords.h"

using namespace kvx::wire;

namespace {

bool write_all(int fd, const unsigned char* p, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w <= 0) return false;
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// The timeout applies to each wait for more bytes, not to the whole read, so a slow trickle can
// take longer than timeout_ms. False means timeout, error or end of stream, and p may then be
// partly filled.
bool read_all(int fd, unsigned char* p, size_t n, int timeout_ms) {
  while (n > 0) {
    pollfd pfd{fd, POLLIN, 0};
    if (::poll(&pfd, 1, timeout_ms) <= 0) return false;
    const ssize_t r = ::read(fd, p, n);
    if (r <= 0) return false;
    p += r;
    n -= static_cast<size_t>(r);
  }
  return true;
}

// Reverses whole 32-bit words in place and leaves a tail shorter than four bytes alone: with 10
// bytes, the words at 0 and 4 are swapped. The default skip_offset matches no word, since offsets
// are multiples of four.
void swap_words(unsigned char* p, size_t bytes, size_t skip_offset = SIZE_MAX) {
  for (size_t off = 0; off + 4 <= bytes; off += 4) {
    if (off == skip_offset) continue;
    swap32_at(p + off);
  }
}

}  // namespace

// Copies at most 39 characters of cmd. The speaker name differs from the mode name in that each
// digit 0 becomes the letter O: "mirabel08s" gives the speaker "mirabelO8s", so a test can tell
// the two fields apart.
TTSEMODEINFO fake_mode(const char* cmd, uint16_t language, uint16_t gender, uint32_t rate, uint32_t format_tag) {
  TTSEMODEINFO m;
  for (size_t i = 0; cmd[i] != '\0' && i < 39; ++i) {
    m.Cmd[i] = cmd[i];
    m.ModeName[i] = static_cast<uint16_t>(cmd[i]);
    m.Speaker[i] = static_cast<uint16_t>(cmd[i] == '0' ? 'O' : cmd[i]);
  }
  m.Language = language;
  m.Gender = gender;
  m.SamplesPerSec = rate;
  m.FormatTag = format_tag;
  return m;
}

// port is set before the thread starts; queue and stop are changed under mutex, and cv wakes the
// thread for either of them.
struct FakeServer::Sender {
  std::thread thread;
  std::mutex mutex;
  std::condition_variable cv;
  std::deque<FakeAction> queue;
  bool stop = false;
  int fd = -1;
  int port = 0;
};

// One accepted request connection. in keeps received bytes until they make up a whole frame. After
// a close the entry stays in the list with fd -1, so index remains the connection's position.
struct FakeServer::Connection {
  int index = 0;
  int fd = -1;
  bool probed = false;
  bool peer_swapped = false;  // frames arrive byte-reversed (after a -1 probe answer)
  std::vector<unsigned char> in;
  int notify_port = 0;
};

FakeServer::FakeServer(FakeScript script) : script_(std::move(script)) {
  // The client may close a connection the fake still writes to.
  ::signal(SIGPIPE, SIG_IGN);
  if (script_.modes.empty()) script_.modes.push_back(fake_mode("mirabel08s", 0x40C, 2, 16000));
  listen_fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::listen(listen_fd_, 16);
  // The address was bound with port 0, so the system picked a free one; getsockname is what makes
  // it known to port().
  socklen_t len = sizeof addr;
  ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  // Started last, because Loop uses the listening socket at once.
  thread_ = std::thread([this] { Loop(); });
}

// The loop thread is joined first, so that it can no longer start senders while they are being
// stopped. A sender waiting for an answer finishes that wait, up to 5 seconds, before it sees
// stop.
FakeServer::~FakeServer() {
  stop_ = true;
  thread_.join();
  for (auto& sender : senders_) {
    {
      // Setting stop under the mutex keeps the wakeup from falling between the sender's check of
      // its condition and its going to sleep.
      std::lock_guard<std::mutex> guard(sender->mutex);
      sender->stop = true;
    }
    sender->cv.notify_all();
    sender->thread.join();
    if (sender->fd >= 0) ::close(sender->fd);
  }
  for (auto& conn : connections_) {
    if (conn->fd >= 0) ::close(conn->fd);
  }
  ::close(listen_fd_);
}

uint32_t FakeServer::word(const unsigned char* p) const { return get_word(p, script_.foreign_order); }

void FakeServer::put_word(unsigned char* p, uint32_t v) const { kvx::wire::put_word(p, v, script_.foreign_order); }

std::vector<FakeRequest> FakeServer::requests() {
  std::lock_guard<std::mutex> guard(mutex_);
  return requests_;
}

std::vector<uint32_t> FakeServer::codes() {
  std::vector<uint32_t> out;
  for (const auto& r : requests()) out.push_back(r.code);
  return out;
}

std::vector<FakeAnswer> FakeServer::answers() {
  std::lock_guard<std::mutex> guard(mutex_);
  return answers_;
}

// No lock is held while pred runs, so it may call requests() or answers(). It is tested at least
// once, even with ms 0.
bool FakeServer::wait_for(const std::function<bool()>& pred, int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// A request recorded before the call counts too, so waiting for a second one with the same code
// needs a predicate that counts.
bool FakeServer::wait_for_code(uint32_t code, int ms) {
  return wait_for(
      [&] {
        for (uint32_t c : codes()) {
          if (c == code) return true;
        }
        return false;
      },
      ms);
}

void FakeServer::Loop() {
  while (!stop_) {
    std::vector<pollfd> fds{{listen_fd_, POLLIN, 0}};
    {
      std::lock_guard<std::mutex> guard(mutex_);
      for (auto& conn : connections_) {
        if (conn->fd >= 0) fds.push_back({conn->fd, POLLIN, 0});
      }
    }
    // The 20 ms limit bounds how long a stop goes unnoticed when no socket is active.
    if (::poll(fds.data(), fds.size(), 20) <= 0) continue;
    if ((fds[0].revents & POLLIN) != 0) {
      auto conn = std::make_unique<Connection>();
      conn->fd = ::accept(listen_fd_, nullptr, nullptr);
      std::lock_guard<std::mutex> guard(mutex_);
      conn->index = static_cast<int>(connections_.size());
      connections_.push_back(std::move(conn));
    }
    for (size_t i = 1; i < fds.size(); ++i) {
      if (fds[i].revents == 0) continue;
      Connection* conn = nullptr;
      {
        // The lock covers only the search, as Serve takes mutex_ itself. The pointer stays valid
        // because the list holds connections by unique_ptr and removes none while the loop runs.
        std::lock_guard<std::mutex> guard(mutex_);
        for (auto& c : connections_) {
          if (c->fd == fds[i].fd) conn = c.get();
        }
      }
      if (conn != nullptr) Serve(*conn);
    }
  }
}

void FakeServer::Serve(Connection& conn) {
  unsigned char buf[65536];
  const ssize_t n = ::read(conn.fd, buf, sizeof buf);
  if (n <= 0) {
    ::close(conn.fd);
    conn.fd = -1;
    return;
  }
  conn.in.insert(conn.in.end(), buf, buf + n);
  while (conn.in.size() >= 4) {
    // The first word of a frame is its full length, counted from the frame's start. One read may
    // bring part of a frame or several, so whole ones are cut off here and the rest waits for the
    // next read.
    const uint32_t total = get_word(conn.in.data(), conn.peer_swapped);
    if (total < kReqBaseSize || conn.in.size() < total) return;
    std::vector<unsigned char> raw(conn.in.begin(), conn.in.begin() + total);
    conn.in.erase(conn.in.begin(), conn.in.begin() + total);

    std::vector<unsigned char> host = raw;
    // Only the header is brought to host order, with the command word left as it came; raw keeps
    // the arrived bytes for tests of the wire format.
    if (conn.peer_swapped) swap_words(host.data(), kReqHeaderSize, kReqCommand);
    WPTrmView view;
    if (ParseWPTrm(host.data(), host.size(), view) != FrameCheck::Ok) continue;
    FakeRequest request;
    request.connection = conn.index;
    request.code = view.code;
    request.handle = view.handle;
    request.word16 = view.word16;
    request.command = view.command;
    request.word24 = view.word24;
    request.word32 = view.word32;
    for (const auto& item : view.items) {
      if (!item.empty()) request.items.emplace_back(reinterpret_cast<const char*>(item.data()), item.size());
    }
    request.raw = std::move(raw);
    {
      std::lock_guard<std::mutex> guard(mutex_);
      // Recorded before the gate and the answer: once the client has its reply, the request is
      // already visible in requests(), and a gate may look for it there.
      requests_.push_back(request);
    }
    // The wait blocks the loop thread, so other connections are not served meanwhile. When it
    // times out, the request is still handled and only the counter tells.
    if (request.code == script_.gated_code && script_.reply_gate && !wait_for(script_.reply_gate)) ++gate_timeouts_;
    if (script_.answer_requests) Handle(conn, request);
  }
}

void FakeServer::Reply(Connection& conn, int32_t value) {
  unsigned char bytes[4];
  put_word(bytes, static_cast<uint32_t>(value));
  write_all(conn.fd, bytes, 4);
}

// Unlike Reply, which sends a bare word, this sends a frame whose total length covers the header
// and the data.
void FakeServer::ReplyFrame(Connection& conn, uint32_t value, const std::vector<unsigned char>& data) {
  std::vector<unsigned char> f(kInBaseSize + data.size(), 0);
  put_word(&f[kInTotal], static_cast<uint32_t>(f.size()));
  put_word(&f[kInValue], value);
  put_word(&f[kInDataLength], static_cast<uint32_t>(data.size()));
  std::copy(data.begin(), data.end(), f.begin() + kInHeaderSize);
  write_all(conn.fd, f.data(), f.size());
}

void FakeServer::Handle(Connection& conn, const FakeRequest& request) {
  switch (request.code) {
    case WP_GETNBMODE:
      // The first probe arrives in host order and gets -1, whose bytes are the same in both
      // orders. Later frames on this connection are read swapped, and a repeated probe gets the
      // real count.
      if (!conn.probed && script_.foreign_order) {
        conn.probed = true;
        conn.peer_swapped = true;
        Reply(conn, -1);
        return;
      }
      conn.probed = true;
      Reply(conn, script_.nbmode_reply.value_or(static_cast<int32_t>(script_.modes.size())));
      return;
    case WP_GETMODEINFO: {
      const size_t count = script_.modes.size();
      if (request.word16 > count) {
        Reply(conn, 0);
        return;
      }
      // An index equal to the count asks for the whole list. With 3 modes, 1 gives the range 1 to
      // 2, a single record; 3 gives 0 to 3, the full list; 4 was refused above with a bare 0.
      const size_t first = request.word16 == count ? 0 : request.word16;
      const size_t last = request.word16 == count ? count : request.word16 + 1;
      std::vector<unsigned char> data((last - first) * kModeInfoSize);
      for (size_t i = first; i < last; ++i) {
        unsigned char* image = &data[(i - first) * kModeInfoSize];
        EncodeModeInfo(script_.modes[i], image);
        if (script_.foreign_order) SwapModeInfo(image);
      }
      ReplyFrame(conn, WP_REPLY_MODEINFO, data);
      return;
    }
    case WP_GETSERVERINFO: {
      if (!script_.knows_srvinfo) {
        Reply(conn, -1);
        return;
      }
      std::vector<unsigned char> data(kSrvInfoSize);
      const uint32_t words[9] = {0, 1, 0x04010000, static_cast<uint32_t>(script_.modes.size()), 0,
                                 0xFFFFFFFF, 4000, 0, 0};
      for (size_t i = 0; i < 9; ++i) put_word(&data[4 * i], words[i]);
      ReplyFrame(conn, WP_REPLY_SRVINFO, data);
      return;
    }
    case WP_PREOPEN: {
      if (!script_.redirect) {
        Reply(conn, -1);
        return;
      }
      std::vector<unsigned char> data(kRedirectSize, 0);
      // The address must be shorter than its field: the zeroed rest ends the string, and the next
      // word starts right behind the field.
      std::memcpy(data.data(), script_.redirect->first.c_str(), script_.redirect->first.size());
      put_word(&data[kRedirectAddressSize], script_.redirect->second);
      ReplyFrame(conn, WP_REPLY_REDIRECT, data);
      return;
    }
    case WP_NOTIFYPORT:
      // Must come before WP_OPEN on the same connection, because StartSender copies the port at
      // that moment.
      conn.notify_port = static_cast<int>(request.word16);
      Reply(conn, script_.notifyport_reply);
      return;
    case WP_OPEN:
      Reply(conn, script_.open_reply);
      if (script_.open_reply == 1) {
        StartSender(conn);
        // The sender has just been appended, so notify, which picks the latest one, reaches this
        // channel.
        if (script_.start_ack) notify({action(note(WPN_STATUS, 0, static_cast<uint32_t>(*script_.start_ack), 1))});
      }
      return;
    case WP_GETSTATUS:
      Reply(conn, script_.status_reply);
      return;
    case WP_SAYTEXT:
      Reply(conn, script_.saytext_reply);
      if (script_.saytext_reply == 1) notify(script_.on_saytext ? script_.on_saytext(*this, request) : speak(request));
      return;
    case WP_STOP: {
      Reply(conn, 1);
      std::vector<FakeAction> actions;
      // Actions already queued are not withdrawn; they go out before these notices and the final
      // status.
      for (const FakeNotice& n : script_.before_stop_done) actions.push_back(action(n));
      actions.push_back(action(note(WPN_STATUS, 1, 0, 1)));
      notify(std::move(actions));
      return;
    }
    case WP_GETPITCH: Reply(conn, 110); return;
    case WP_GETSPEED: Reply(conn, 120); return;
    case WP_GETVOLUME: Reply(conn, 130); return;
    case WP_SAVEPARAM:
    case WP_LOADPARAM:
    case WP_RESETPARAM:
    case WP_OUTPUTTOFILE:
    case WP_OUTPUTTOAUDIO:
      Reply(conn, -1);
      return;
    default:
      Reply(conn, 1);
      return;
  }
}

std::vector<unsigned char> FakeServer::frame(const FakeNotice& notice) const {
  std::vector<unsigned char> f(kInBaseSize + notice.data.size(), 0);
  put_word(&f[kInTotal], static_cast<uint32_t>(f.size()));
  put_word(&f[kInValue], notice.kind);
  put_word(&f[kInDataLength], static_cast<uint32_t>(notice.data.size()));
  put_word(&f[kInId], notice.id);
  put_word(&f[kInWparam], notice.wparam);
  put_word(&f[kInLparam], notice.lparam);
  put_word(&f[kInFlags], notice.flags);
  std::copy(notice.data.begin(), notice.data.end(), f.begin() + kInHeaderSize);
  return f;
}

FakeAction FakeServer::action(const FakeNotice& notice) const {
  FakeAction a;
  a.bytes = frame(notice);
  a.id = notice.id;
  // An answer is awaited only when both low flag bits are clear: flags 0 or 4 wait, 1, 2 and 3 do
  // not.
  a.wants_answer = (notice.flags & 3) == 0;
  return a;
}

// The audio bytes count up and wrap after 255. The block needs no answer, but the two notices
// after it have flags 0, so WPN_NEEDTEXT leaves only after the WPN_TEXTDONE answer or its timeout.
std::vector<FakeAction> FakeServer::speak(const FakeRequest&) const {
  FakeNotice audio{WPN_DATA, 0, 0, 1, WPD_AUDIO, {}};
  audio.data.resize(script_.audio_bytes);
  for (size_t i = 0; i < audio.data.size(); ++i) audio.data[i] = static_cast<unsigned char>(i);
  return {action(audio), action(note(WPN_TEXTDONE, 0, 0, 0)), action(note(WPN_NEEDTEXT, 0, 0, 0))};
}

void FakeServer::StartSender(Connection& conn) {
  auto sender = std::make_shared<Sender>();
  sender->port = conn.notify_port;
  std::lock_guard<std::mutex> guard(mutex_);
  senders_.push_back(sender);
  // The thread gets a plain pointer; senders_ keeps the object alive until the destructor has
  // joined it.
  sender->thread = std::thread([this, s = sender.get()] { RunSender(*s); });
}

// Without a sender the actions are dropped. mutex_ is released before the sender's mutex is taken,
// so the two are never held together, and a batch is queued in one go, unmixed with other calls.
void FakeServer::notify(std::vector<FakeAction> actions) {
  std::shared_ptr<Sender> sender;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    if (senders_.empty()) return;
    sender = senders_.back();
  }
  {
    std::lock_guard<std::mutex> guard(sender->mutex);
    for (auto& a : actions) sender->queue.push_back(std::move(a));
  }
  sender->cv.notify_all();
}

void FakeServer::RunSender(Sender& sender) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // Pieces leave as they are written, as the server's do.
  const int no_delay = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &no_delay, sizeof no_delay);
  if (!script_.connect_from.empty()) {
    sockaddr_in from{};
    from.sin_family = AF_INET;
    ::inet_pton(AF_INET, script_.connect_from.c_str(), &from.sin_addr);
    ::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from);
  }
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(sender.port));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to);
  {
    std::lock_guard<std::mutex> guard(sender.mutex);
    sender.fd = fd;
  }
  for (;;) {
    FakeAction a;
    {
      std::unique_lock<std::mutex> lock(sender.mutex);
      sender.cv.wait(lock, [&] { return sender.stop || !sender.queue.empty(); });
      // Stop wins over a filled queue: actions still waiting are not sent.
      if (sender.stop) return;
      a = std::move(sender.queue.front());
      sender.queue.pop_front();
    }
    if (a.close) {
      ::shutdown(sender.fd, SHUT_RDWR);
      // The socket is only shut down; its descriptor stays reserved until the destructor closes
      // it.
      continue;
    }
    const size_t first = a.split_at != 0 ? std::min(a.split_at, a.bytes.size()) : a.bytes.size();
    for (size_t at = 0; at < a.bytes.size();) {
      if (at > 0) std::this_thread::sleep_for(std::chrono::milliseconds(a.pause_ms));
      // For 100 bytes, split_at 30 writes 30 and then 70, while piece 40 writes 40, 40 and 20.
      // piece takes precedence when both are set, and the pause falls only between writes.
      const size_t end = a.piece != 0 ? std::min(at + a.piece, a.bytes.size()) : at == 0 ? first : a.bytes.size();
      write_all(sender.fd, a.bytes.data() + at, end - at);
      at = end;
    }
    if (a.wants_answer) {
      unsigned char bytes[4];
      // Without an answer within 5 seconds nothing is recorded, and the sender moves on to its
      // next action.
      if (read_all(sender.fd, bytes, 4, 5000)) {
        std::lock_guard<std::mutex> guard(mutex_);
        answers_.push_back({a.id, word(bytes)});
      }
    }
  }
}

// Delivers at once instead of queuing, and returns 1 whatever answer_for holds.
int RecordingTarget::PostMessage(unsigned int id, unsigned int wparam, long lparam) {
  SendMessage(id, wparam, lparam);
  return 1;
}

int RecordingTarget::SendMessage(unsigned int id, unsigned int wparam, long lparam) {
  Message m{id, wparam, lparam, 0, {}};
  if (id == WPN_DATA || id == WPN_DATA2) {
    // For data notifications lparam carries a pointer to the record. Its contents are copied and
    // the stored lparam cleared, so that a kept message does not refer to the caller's memory.
    const auto* record = reinterpret_cast<const WPNDataRecord*>(lparam);
    m.kind = record->kind;
    m.data.assign(record->data, record->data + record->length);
    m.lparam = 0;
  }
  messages.push_back(std::move(m));
  // With several entries for one id, the first one decides.
  for (const auto& [answer_id, answer] : answer_for) {
    if (answer_id == id) return answer;
  }
  return 0;
}

size_t RecordingTarget::count(unsigned id) const {
  size_t n = 0;
  for (const auto& m : messages) n += m.id == id ? 1 : 0;
  return n;
}

// The waiting thread itself runs the dispatcher between tests of pred. If pred holds at the start
// nothing is dispatched, and the deadline is checked only between calls, so a long one can overrun
// ms.
bool pump_until(CDispatch& dispatcher, const std::function<bool()>& pred, int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    dispatcher.GetandProcess(20);
  }
  return true;
}
