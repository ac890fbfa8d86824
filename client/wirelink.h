// CWireLink: the client library's connection to one speech server.
//
// It owns the request connection (requests and their replies, read
// synchronously with a deadline), a listening socket on which the server
// connects back, and the accepted notification connection (non-blocking,
// served by a dispatcher). It runs the channel open sequence (pre-open with
// a possible redirect, notification port, open), performs the byte-order
// probe, and hands every notification to its message target, sending back
// the answer the server waits for.
#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <memory>
#include <string>

#include "base/csock.h"
#include "base/dispatch.h"
#include "client/notifyreader.h"
#include "client/readahead.h"
#include "client/replylistener.h"
#include "client/speakproxy.h"

class CWireLink : public CSpeakProxy, public CSelectNotif {
 public:
  // address null gives "127.0.0.1", port 0 gives 6666. Finit gives the
  // transport its dispatcher.
  CWireLink(const char* address, int port, CMsgTarget* target);
  // Sends WP_CLOSE when the request connection exists, closes the sockets
  // and deletes its own dispatcher or releases the shared one.
  ~CWireLink() override;

  CWireLink(const CWireLink&) = delete;
  CWireLink& operator=(const CWireLink&) = delete;

  // Shares dispatcher (counted), or creates an own one when it is null.
  // 1 when the transport has a dispatcher.
  int Finit(CDispatch* dispatcher);
  void Connect(CMsgTarget* target) { m_target = target; }
  void GetRegParams(const char* address, int port);

  int InitConnection(void*, void*, unsigned long what) override;
  int Send(_WPTrm* frame, int wantReply, unsigned long timeout, CInFrame* reply) override;
  int ReadReply() override;
  // The dispatcher tells listener once the request connection has bytes to
  // read (the reply of a request sent without reading it), or has ended;
  // once, until it is asked again. ReadReply ends the watch. False without
  // a request connection.
  bool WatchReply(CReplyListener* listener);
  // The open sequence: 0 success, -1 a frame could not be built, -7
  // WP_OPEN not answered 1, -14 no connection to the server, -17
  // WP_NOTIFYPORT refused or failed. params is a _WOpenParamVodra.
  int wpsolaOpen(void*, void* params, unsigned long value) override;

  void OnFdRead(int fd) override;
  void OnFdWrite(int fd) override;
  void OnFdExcept(int fd) override;
  void OnFdClose(int fd) override;

  // Delivers one complete notification to the message target; returns the
  // answer.
  uint32_t SpeechNotif();
  // The application's buffer for the data of the following frames (null:
  // the library's own); capacity is the most it may receive.
  void UserAllocTrm(unsigned char* buffer, uint32_t capacity);
  // Sends the pending answer when the connection is writable; the send's
  // result, 0 when nothing was sent.
  int SendResult();

  // 0 when the request connection exists, -1 when not.
  int isConnected() const { return m_requestSocket ? 0 : -1; }
  // 0 while the notification connection is usable, -1 once it is lost.
  int GetConnStatus() const { return m_lost ? -1 : 0; }
  int NeedSWAP() const { return m_swap ? 1 : 0; }
  // The port of the listening socket (0 when none).
  int ListenPort() const { return m_listen ? m_listen->GetPortNumber() : 0; }
  int ServerPort() const { return m_port; }

 private:
  bool OpenListener();
  bool OpenRequestConnection();
  void DropRequestConnection();
  bool SendAll(const unsigned char* data, size_t len, unsigned long timeout);
  bool ReceiveAll(unsigned char* data, size_t len, int64_t deadline_ms);
  // Reads a bare 4-byte reply by the deadline: the value, 0 on failure
  // (the request connection is then given up).
  int ReadBareReply(int64_t deadline_ms);
  // The request connection's descriptor is readable or has ended.
  bool IsRequestSocket(int fd) const;
  void OnRequestReadable();
  // While the channel opens: waits until the request connection is
  // readable, serving the dispatcher's other connections meanwhile (see
  // wpsolaOpen). False when the deadline passed first.
  bool ServeUntilReadable(int64_t deadline_ms);
  int ReadReplyFrame(CInFrame* reply, int64_t deadline_ms);
  int FollowRedirect();
  void AcceptNotification();
  bool PeerIsServer(CSock& connection);
  void ReadNotification();
  void LoseNotification();
  void Listen(bool want_write);

  // Declared before the sockets: they leave the dispatcher when they go.
  std::unique_ptr<CDispatch> m_ownDispatcher;
  CDispatch* m_dispatcher = nullptr;
  CMsgTarget* m_target = nullptr;
  CReplyListener* m_replyListener = nullptr;  // told when the awaited reply can be read
  bool m_opening = false;          // the open sequence runs (wpsolaOpen)
  bool m_requestReadable = false;  // the request connection was found readable
  std::string m_address;
  int m_port = 0;
  std::unique_ptr<CSock> m_requestSocket;
  std::unique_ptr<CSock> m_notify;
  std::unique_ptr<CSock> m_listen;
  CNotifyReader m_reader;
  CReadAhead m_ahead;  // bytes of the notification connection received ahead of m_reader
  bool m_accepted = false;
  int m_listenFd = -1;
  in_addr m_serverPeer{};  // where the request connection leads
  uint32_t m_clientId = 0;
  uint32_t m_answer = 0;
  unsigned m_answerSent = 0;
  bool m_answerPending = false;
  bool m_writable = false;
  bool m_swap = false;
  bool m_lost = false;
};
