#include "server/clientcontext.h"

#include <arpa/inet.h>
#include <sys/socket.h>

#include <cstdio>

#include "base/byteio.h"
#include "base/csock.h"
#include "client/wireproto.h"
#include "client/wirerecords.h"
#include "global/engchan/enginechannel.h"
#include "global/syc/rtshared.h"
#include "server/modeenum.h"
#include "server/msgqueue.h"
#include "server/requestbudget.h"
#include "server/serverstate.h"
#include "server/socknotifysink.h"
#include "server/vodralinestatus.h"

namespace {

using namespace kvx::wire;

// Receives per readiness at most this many times, so that one busy client
// cannot keep the main loop to itself.
constexpr int kReceivesPerReadiness = 16;
// Every send and receive on a client socket: never blocks, never raises
// SIGPIPE.
constexpr int kIoFlags = MSG_DONTWAIT | MSG_NOSIGNAL;

}  // namespace

CSockClientContext::CSockClientContext(CSock* client, CMsgTarget* target, CServerState* server)
    : m_socket(client), m_target(target), m_server(server) {
  WatchFor(FD_READ | FD_CLOSE);
}

CSockClientContext::~CSockClientContext() {
  SettleStart();
  if (m_sink) {
    // Cut a notification that may be blocked on this client short, then
    // wait until the engine thread no longer uses the sink.
    m_sink->Abort();
    if (m_channel != nullptr) m_channel->SetSink(nullptr);
    m_sink.reset();
  }
  m_channel.reset();
  HoldFrameBytes(0);
  TimeFrame(false);
}

void CSockClientContext::WatchFor(long events) { m_socket->AsyncSelect(this, events); }

// ---------------------------------------------------------------------------
// Line status and removal.

int CSockClientContext::SetLineStatus(CAbstractLineStatus* line) {
  if (m_ownedLineStatus) return 0;
  m_lineStatus = line;
  if (m_sink) m_sink->SetLineStatus(line);
  return 1;
}

std::string CSockClientContext::PeerName() const {
  sockaddr_in peer{};
  int len = sizeof peer;
  char name[INET_ADDRSTRLEN] = "....";
  if (m_socket->GetPeerName(reinterpret_cast<sockaddr*>(&peer), &len)) {
    inet_ntop(AF_INET, &peer.sin_addr, name, sizeof name);
  }
  return name;
}

CAbstractLineStatus* CSockClientContext::GetLineStatus(bool create) {
  if (!create) return m_lineStatus;
  if (m_ownedLineStatus) return nullptr;
  const std::string name = PeerName();
  auto line = std::make_unique<CVodraLineStatus>(m_server != nullptr ? m_server->Modes() : nullptr, name.c_str());
  line->SetOwner(this);
  m_lineStatus = line.get();
  m_ownedLineStatus = std::move(line);
  if (m_sink) m_sink->SetLineStatus(m_lineStatus);
  return m_lineStatus;
}

void CSockClientContext::OnLineState(int state) {
  // Ended is the engine thread's last word; Error is the last word of a
  // thread that recovered from a fault. The states that follow (a stop
  // still says Ending) do not bring the thread back. Either way the
  // connection ends with its engine: a client whose engine crashed in the
  // middle of a text would otherwise wait for that text forever.
  if (state == CAbstractLineStatus::kEnded || state == CAbstractLineStatus::kError) {
    m_engineEnded = true;
    PostRemoval();
  }
}

void CSockClientContext::PostRemoval() {
  if (m_target == nullptr || m_removalPosted.exchange(true)) return;
  m_target->PostMessage(MSG_REMOVE_CONTEXT, 0, reinterpret_cast<long>(this));
}

// ---------------------------------------------------------------------------
// Reading requests.

void CSockClientContext::OnFdRead(int fd) {
  if (fd == -1 || m_closed) return;
  for (int i = 0; i < kReceivesPerReadiness; ++i) {
    switch (ReceiveSome()) {
      case ReadResult::More:
        continue;
      case ReadResult::Waiting:
        WatchFor(FD_READ | FD_CLOSE);
        return;
      case ReadResult::Dispatched:
        HandleBufferedRequests();
        // One request at a time: the next is read once this reply is out.
        if (!m_closed) WatchFor(Interest());
        return;
      case ReadResult::Closed:
        return;
    }
  }
  WatchFor(FD_READ | FD_CLOSE);
}

CSockClientContext::ReadResult CSockClientContext::ReceiveSome() {
  if (m_evicted) {
    // Its bytes are no longer counted: it takes in nothing more.
    CloseEvicted();
    return ReadResult::Closed;
  }
  if (!HoldFrameBytes(m_request.NextCapacity())) {
    // The budget of unfinished frames is full and this frame would be the
    // largest of them: it ends.
    ReportBudgetClose(m_request.NextCapacity());
    OnFdClose(0);
    return ReadResult::Closed;
  }
  size_t wanted = 0;
  unsigned char* at = m_request.ReceiveAt(&wanted);
  if (at == nullptr) {
    // The request buffer cannot grow: the connection ends.
    OnFdClose(0);
    return ReadResult::Closed;
  }
  const int n = m_socket->Receive(reinterpret_cast<char*>(at), static_cast<int>(wanted), kIoFlags);
  if (n < 0) {
    const int error = m_socket->GetLastError();
    if (error == SOCK_ERR_WOULDBLOCK) return ReadResult::Waiting;
    if (error == SOCK_ERR_CONNRESET) {
      OnFdClose(0);
      return ReadResult::Closed;
    }
    return ReadResult::Waiting;
  }
  const CRequestFrame::Progress progress = m_request.Commit(static_cast<size_t>(n));
  if (progress == CRequestFrame::Progress::NeedMore && n > 0 && !m_frameTimed) TimeFrame(true);
  switch (progress) {
    case CRequestFrame::Progress::NeedMore:
      return static_cast<size_t>(n) == wanted ? ReadResult::More : ReadResult::Waiting;
    case CRequestFrame::Progress::Complete:
      HandleRequest();
      return m_closed ? ReadResult::Closed : ReadResult::Dispatched;
    case CRequestFrame::Progress::Bad:
    case CRequestFrame::Progress::NoMemory:
      break;
  }
  OnFdClose(0);
  return ReadResult::Closed;
}

void CSockClientContext::HandleRequest() {
  ServerRequest request;
  const RequestCheck check = DecodeRequest(m_request.Data(), m_request.Total(), request);
  if (check != RequestCheck::Ok) {
    OnFdClose(0);
    return;
  }
  DispatchRequest(request);
  if (m_closed) return;
  m_nextFrame = m_request.Next();
  TimeFrame(false);
  HoldFrameBytes(0);
  if (m_nextFrame == CRequestFrame::Progress::Bad) {
    OnFdClose(0);
  } else if (m_nextFrame == CRequestFrame::Progress::NeedMore && !m_request.Idle()) {
    TimeFrame(true);  // the next frame has begun
  }
}

void CSockClientContext::HandleBufferedRequests() {
  // The buffer holds a few small frames at most: no receive happens here.
  while (!m_closed && !m_replyPending && !m_start && m_nextFrame == CRequestFrame::Progress::Complete) {
    m_nextFrame = CRequestFrame::Progress::NeedMore;
    HandleRequest();
  }
}

bool CSockClientContext::HoldFrameBytes(size_t capacity) {
  CRequestBudget* budget = m_server != nullptr ? m_server->RequestBudget() : nullptr;
  if (budget == nullptr) return true;
  const size_t bytes = capacity > CRequestFrame::kInitialCapacity ? capacity : 0;
  // Every request asks for nothing beyond the initial buffer: the shared
  // budget is not bothered with that.
  if (bytes == 0 && m_heldBytes == 0) return true;
  if (!budget->Hold(this, bytes)) return false;
  m_heldBytes = bytes;
  return true;
}

void CSockClientContext::OnBudgetEvicted(size_t held) {
  m_evictedBytes = held;
  m_evicted = true;
  if (m_target != nullptr) {
    m_target->PostMessage(MSG_CLOSE_CONTEXT, 0, reinterpret_cast<long>(this));
  } else {
    CloseEvicted();
  }
}

void CSockClientContext::CloseEvicted() {
  if (m_closed) return;
  ReportBudgetClose(m_evictedBytes);
  OnFdClose(0);
}

void CSockClientContext::ReportBudgetClose(size_t held) const {
  const CRequestBudget* budget = m_server != nullptr ? m_server->RequestBudget() : nullptr;
  std::printf("[Request budget] %s closed: it holds %zu bytes of an unfinished request (budget %zu bytes)\n",
              PeerName().c_str(), held, budget != nullptr ? budget->Limit() : size_t{0});
  std::fflush(stdout);
}

void CSockClientContext::TimeFrame(bool armed) {
  // Most frames arrive whole: nothing was armed, nothing to disarm.
  if (!armed && !m_frameTimed) return;
  CFrameDeadlines* deadlines = m_server != nullptr ? m_server->FrameDeadlines() : nullptr;
  const CRequestBudget* budget = m_server != nullptr ? m_server->RequestBudget() : nullptr;
  m_frameTimed = armed && deadlines != nullptr && budget != nullptr;
  if (deadlines == nullptr) return;
  if (!m_frameTimed) {
    deadlines->Disarm(this);
    return;
  }
  const uint64_t now = static_cast<uint64_t>(CVodraLineStatus::NowMs());
  deadlines->Arm(this, now + static_cast<uint64_t>(budget->DeadlineMs()));
}

void CSockClientContext::OnFrameOverdue() {
  m_frameTimed = false;
  OnFdClose(0);
}

// ---------------------------------------------------------------------------
// Requests.

void CSockClientContext::DispatchRequest(const ServerRequest& request) {
  const WPTrmView& frame = request.frame;
  switch (frame.code) {
    case WP_GETSERVERINFO: {
      unsigned char image[kSrvInfoSize];
      const _GET_SRVINFO_DATA info = m_server != nullptr ? m_server->ServerInfo() : _GET_SRVINFO_DATA{};
      EncodeSrvInfo(info, image);
      ReplyFrame(image, sizeof image, WP_REPLY_SRVINFO);
      return;
    }
    case WP_CLOSE:
      if (m_channel == nullptr) {
        PostRemoval();
        ReplyValue(-1);
        return;
      }
      if (m_sink) m_channel->ClearSink();
      ReplyValue(m_channel->Stop());
      return;
    case WP_STOP:
      if (m_channel == nullptr) {
        ReplyValue(-1);
        return;
      }
      // The answer goes first; the end of the reset arrives later as a
      // notification.
      ReplyValue(1);
      m_channel->Reset();
      return;
    case WP_NOTIFYPORT: {
      if (const int refused = ChannelRequestRefused(); refused != 1) {
        ReplyValue(refused);
        return;
      }
      if (m_channel == nullptr) {
        m_channel = std::make_unique<CEngineChannel>(m_lineStatus);
      }
      m_notifyPort = static_cast<int>(frame.word16);
      ReplyValue(1);
      PrepareNotifyConnection();
      return;
    }
    case WP_GETNBMODE: {
      if (m_lineStatus != nullptr) m_lineStatus->SetVoiceName("ENUMERATOR");
      const CModeEnum* modes = m_server != nullptr ? m_server->Modes() : nullptr;
      ReplyValue(modes != nullptr ? modes->GetCount() : 0);
      return;
    }
    case WP_GETMODEINFO: {
      const CModeEnum* modes = m_server != nullptr ? m_server->Modes() : nullptr;
      const int count = modes != nullptr ? modes->GetCount() : 0;
      if (modes == nullptr || frame.word16 > static_cast<uint32_t>(count)) {
        // An index past the list: a bare -1, which a client waiting for a
        // frame recognises after four bytes.
        ReplyValue(-1);
        return;
      }
      const std::vector<unsigned char> image = modes->Encode(frame.word16);
      ReplyFrame(image.data(), image.size(), WP_REPLY_MODEINFO);
      return;
    }
    case WP_ENDREQUEST:
      ReplyValue(1);
      return;
    case WP_OPEN:
      if (StartEngineAside(request)) return;
      ReplyValue(DispatchChannel(request));
      return;
    default:
      ReplyValue(DispatchChannel(request));
      return;
  }
}

int CSockClientContext::ChannelRequestRefused() const {
  if (m_server == nullptr) return 1;
  if (m_server->ShuttingDown()) return 0;
  const int mode = m_server->RateMode();
  if ((mode == RT_MODE_BATCH || mode == RT_MODE_CHANNEL_LIMIT) && rt_get_channels() >= m_server->Capacity()) return 0;
  return 1;
}

int CSockClientContext::DispatchChannel(const ServerRequest& request) {
  const WPTrmView& frame = request.frame;
  if (m_channel == nullptr) return -1;
  const int value = static_cast<int>(frame.word24);
  switch (frame.code) {
    case WP_OPEN:
    {
      const int started = m_channel->Start(request.open.voice);
      if (started == 1) m_engineStarted = true;
      return started;
    }
    case WP_SAYTEXT: {
      std::vector<CEngineChannel*>* later = m_server != nullptr ? m_server->EngineWakes() : nullptr;
      const int added = m_channel->AddText(request.text, static_cast<int>(request.textLength), later == nullptr);
      if (added == 1 && later != nullptr) later->push_back(m_channel.get());
      return added;
    }
    case WP_SENDRQT:
      return m_channel->PostCommand(static_cast<char>(frame.command), value);
    case WP_GETSPEED:
      return m_channel->GetSpeed();
    case WP_SETSPEED:
      return m_channel->SetSpeed(value);
    case WP_GETPITCH:
      return m_channel->GetPitch();
    case WP_SETPITCH:
      return m_channel->SetPitch(value);
    case WP_GETVOLUME:
      return m_channel->GetVolume();
    case WP_SETVOLUME:
      return m_channel->SetVolume(value);
    case WP_PAUSE:
      return m_channel->Pause();
    case WP_RESUME:
      return m_channel->Resume();
    case WP_GETSTATUS:
      return m_channel->GetStatus();
    case WP_WAKEUP:
      return m_channel->Wakeup(static_cast<int>(frame.word16));
    default:
      return -1;
  }
}

// ---------------------------------------------------------------------------
// Notification connection.

void CSockClientContext::PrepareNotifyConnection() {
  sockaddr_in peer{};
  int len = sizeof peer;
  if (!m_socket->GetPeerName(reinterpret_cast<sockaddr*>(&peer), &len)) return;
  auto sink = std::make_unique<CSockSpeechNotifySink>(peer.sin_addr.s_addr, m_notifyPort);
  sink->SetLineStatus(m_lineStatus);
  InstallSink(std::move(sink));
}

void CSockClientContext::InstallSink(std::unique_ptr<CSockSpeechNotifySink> sink) {
  // A second WP_NOTIFYPORT replaces the connection: the engine thread holds
  // the channel lock while it uses a sink, so once the new one is installed
  // (which waits for that lock) the old one is no longer in use.
  if (m_sink) m_sink->Abort();
  m_channel->SetSink(sink.get());
  m_sink = std::move(sink);
}

// ---------------------------------------------------------------------------
// Replies.

void CSockClientContext::ReplyValue(int value) {
  m_replyPending = true;
  m_frameReply = false;
  m_result = value;
  m_resultSent = 0;
  SendReply();
}

int CSockClientContext::ReplyFrame(const void* data, unsigned long length, unsigned long value) {
  if (!m_replyFrame) m_replyFrame = std::make_unique<CInFrame>();
  if (m_replyFrame->MakeCopyDataTrm(length, data, value, 0) == nullptr) {
    ReplyValue(-1);
    return 0;
  }
  m_replyPending = true;
  m_frameReply = true;
  m_result = 1;
  SendReply();
  return 1;
}

void CSockClientContext::SendReply() {
  if (!m_replyPending || !m_writable || m_closed) return;
  const char* bytes = nullptr;
  unsigned long left = 0;
  unsigned char result[4];
  if (m_frameReply) {
    bytes = reinterpret_cast<const char*>(m_replyFrame->BytePtrToWrite(&left));
  } else {
    kvx::put_le32(result, static_cast<uint32_t>(m_result));
    bytes = reinterpret_cast<const char*>(result) + m_resultSent;
    left = sizeof result - m_resultSent;
  }
  if (bytes != nullptr && left > 0) {
    const int n = m_socket->Send(bytes, static_cast<int>(left), kIoFlags);
    if (n < 0) {
      m_writable = false;
      if (m_socket->GetLastError() != SOCK_ERR_WOULDBLOCK) OnFdClose(0);
      return;
    }
    if (m_frameReply) {
      left = m_replyFrame->Write(n);
    } else {
      m_resultSent += static_cast<uint32_t>(n);
      left = sizeof result - m_resultSent;
    }
  }
  if (left == 0) {
    m_replyPending = false;
    if (m_frameReply) m_replyFrame.reset();
  }
}

void CSockClientContext::OnFdWrite(int fd) {
  if (fd == -1 || m_closed) return;
  m_writable = true;
  SendReply();
  HandleBufferedRequests();
  if (m_closed) return;
  // Reading resumes once the reply is out.
  WatchFor(Interest());
}

long CSockClientContext::Interest() const {
  if (m_start) return 0;
  return m_replyPending ? (FD_WRITE | FD_CLOSE) : (FD_READ | FD_CLOSE);
}

// ---------------------------------------------------------------------------
// The engine's start.

bool CSockClientContext::StartEngineAside(const ServerRequest& request) {
  CEngineStarter* starter = m_server != nullptr ? m_server->EngineStarter() : nullptr;
  if (starter == nullptr || m_channel == nullptr || m_target == nullptr) return false;
  m_start = starter->Post(m_channel.get(), request.open.voice, m_target, reinterpret_cast<long>(this));
  return m_start != nullptr;
}

void CSockClientContext::OnEngineStarted() {
  // A message of an earlier start (the key is the connection's address)
  // finds no start of its own that is done.
  if (!m_start || m_closed || !m_server->EngineStarter()->Done(m_start)) return;
  const int started = m_start->result;
  m_start.reset();
  if (started == 1) m_engineStarted = true;
  ReplyValue(started);
  HandleBufferedRequests();
  if (!m_closed) WatchFor(Interest());
}

void CSockClientContext::SettleStart() {
  if (!m_start) return;
  CEngineStarter* starter = m_server->EngineStarter();
  starter->Withdraw(m_start);
  const bool done = starter->Done(m_start);
  const int started = m_start->result;
  m_start.reset();
  if (!done) return;
  if (started == 1) m_engineStarted = true;
  // An engine that failed at once ends its connection, maybe before the
  // starter's message came: the open is still answered first.
  if (!m_closed) ReplyValue(started);
}

void CSockClientContext::OnFdExcept(int /*fd*/) {}

void CSockClientContext::OnFdClose(int /*fd*/) {
  if (m_closed) return;
  m_closed = true;
  // The unfinished frame's memory goes back at once, with its share of the
  // budget.
  m_request.Reset();
  HoldFrameBytes(0);
  TimeFrame(false);
  WatchFor(0);
  SettleStart();
  if (m_channel == nullptr) {
    PostRemoval();
    return;
  }
  if (m_sink) {
    m_sink->Abort();
    m_channel->ClearSink();
  }
  m_channel->Stop();
  if (!EngineThreadRunning()) PostRemoval();
}

bool CSockClientContext::EngineThreadRunning() const {
  if (!m_engineStarted) return false;
  return !m_engineEnded;
}
