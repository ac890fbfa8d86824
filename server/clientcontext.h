// One accepted client connection: it reads request frames, answers them on
// the same socket, owns the connection's engine channel, its notification
// connection back to the client and its status line, and asks the server to
// remove it (MSG_REMOVE_CONTEXT) when the connection or its engine ends.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "base/dispatch.h"
#include "client/inframe.h"
#include "server/framedeadlines.h"
#include "server/requestbudget.h"
#include "server/enginestarter.h"
#include "server/requestframe.h"

class CAbstractLineStatus;
class CEngineChannel;
class CServerState;
class CSock;
class CSockSpeechNotifySink;

class CClientContext {
 public:
  virtual ~CClientContext() = default;
  virtual int SetLineStatus(CAbstractLineStatus* line) = 0;
  virtual CAbstractLineStatus* GetLineStatus(bool create) = 0;
  virtual int ReplyFrame(const void* data, unsigned long length, unsigned long value) = 0;
  // Called by the line status on every state change, from any thread.
  virtual void OnLineState(int state) = 0;
};

class CSockClientContext : public CClientContext, public CSelectNotif, public CBudgetHolder, public CDeadlineHolder {
 public:
  // Registers the client socket with its dispatcher for reading; every send
  // and receive on it is non-blocking. The socket stays the caller's and must outlive the
  // context. target receives MSG_REMOVE_CONTEXT; server answers questions
  // about the server. The engine channel is made by the first request that
  // asks for a notification port.
  CSockClientContext(CSock* client, CMsgTarget* target, CServerState* server);
  // Detaches and frees the notification connection, then frees the channel
  // (joining its engine thread) and the status line.
  ~CSockClientContext() override;

  CSockClientContext(const CSockClientContext&) = delete;
  CSockClientContext& operator=(const CSockClientContext&) = delete;

  int SetLineStatus(CAbstractLineStatus* line) override;
  // Without create: the current line status. With create: a new line
  // status named after the peer's address when none is owned yet (else
  // null).
  CAbstractLineStatus* GetLineStatus(bool create) override;
  int ReplyFrame(const void* data, unsigned long length, unsigned long value) override;
  void OnLineState(int state) override;

  void OnFdRead(int fd) override;
  void OnFdWrite(int fd) override;
  void OnFdExcept(int fd) override;
  void OnFdClose(int fd) override;

  // The frame being received is past its deadline: the connection ends.
  void OnFrameOverdue() override;

  // The server's budget of unfinished frames takes this connection's bytes
  // back to make room for another (on any loop's thread): the connection is
  // closed on its own thread (MSG_CLOSE_CONTEXT to its target, then
  // CloseEvicted) and reads nothing more meanwhile.
  void OnBudgetEvicted(size_t held) override;
  // Ends the connection that the budget evicted (nothing when it has ended).
  void CloseEvicted();
  // The engine starter finished this connection's start (MSG_ENGINE_STARTED):
  // the open is answered and the requests behind it go on.
  void OnEngineStarted();

 private:
  enum class ReadResult { More, Waiting, Dispatched, Closed };

  ReadResult ReceiveSome();
  void HandleRequest();
  // Handles the requests already received behind the one answered last,
  // each once the previous reply is out.
  void HandleBufferedRequests();
  void DispatchRequest(const ServerRequest& request);
  int DispatchChannel(const ServerRequest& request);
  // Hands the open's engine start to the server's starter: false when
  // there is none (the caller starts the engine itself).
  bool StartEngineAside(const ServerRequest& request);
  // A start handed over is withdrawn (waited for when it runs) and its
  // outcome kept, the open answered when the client is still there: the
  // connection ends.
  void SettleStart();
  // What the connection waits for: nothing while its engine starts, the
  // reply's send while it is out, else the next request.
  long Interest() const;
  void ReplyValue(int value);
  void SendReply();
  void WatchFor(long events);
  void PrepareNotifyConnection();
  void InstallSink(std::unique_ptr<CSockSpeechNotifySink> sink);
  void PostRemoval();
  // Sets this connection's request buffer of the given capacity against the
  // server's budget (the initial buffer is every connection's own and is
  // not counted): false when the budget refuses it.
  bool HoldFrameBytes(size_t capacity);
  // The frame's deadline starts now (first bytes of a frame) or ends
  // (armed false: the frame is complete or the connection ends).
  void TimeFrame(bool armed);
  // Logs that the budget closes this connection, which holds that much.
  void ReportBudgetClose(size_t held) const;
  // The peer's dotted address, "...." when unknown.
  std::string PeerName() const;
  int ChannelRequestRefused() const;
  // False when no engine thread was started, or it has ended.
  bool EngineThreadRunning() const;

  std::unique_ptr<CEngineChannel> m_channel;
  std::shared_ptr<CEngineStarter::Job> m_start;  // the open's engine start, while the starter has it
  CRequestFrame m_request;
  // How far the frame after the last dispatched one is (Complete: it was
  // received with it and waits for the reply to go out).
  CRequestFrame::Progress m_nextFrame = CRequestFrame::Progress::NeedMore;
  bool m_frameTimed = false;     // an unfinished frame's deadline is armed
  size_t m_heldBytes = 0;        // what this connection last held of the budget
  std::atomic<bool> m_evicted{false};  // the budget took its bytes back
  std::atomic<size_t> m_evictedBytes{0};
  CSock* m_socket;
  bool m_writable = true;
  bool m_replyPending = false;
  int m_result = 0;
  uint32_t m_resultSent = 0;  // bytes of the 4-byte result already sent
  std::unique_ptr<CInFrame> m_replyFrame;
  bool m_frameReply = false;
  std::unique_ptr<CSockSpeechNotifySink> m_sink;
  int m_notifyPort = 0;
  std::atomic<bool> m_removalPosted{false};
  CAbstractLineStatus* m_lineStatus = nullptr;  // the owned line or one set from outside
  std::unique_ptr<CAbstractLineStatus> m_ownedLineStatus;
  CMsgTarget* m_target;
  CServerState* m_server;
  std::atomic<bool> m_closed{false};  // the connection ended (read by the engine thread too)
  bool m_engineStarted = false;  // an open request started the engine thread
  std::atomic<bool> m_engineEnded{false};  // the engine thread ended (normally or after a fault)
};
