// CVoicepipe: one synthesis channel of the application on a server
// (HCHANNEL).
//
// It owns a transport whose request connection carries the channel's
// requests and whose notification connection brings its audio and events.
// It queues texts and feeds them to the server one at a time, turns the
// notifications into calls of the application's callbacks and into the
// flow-control answers, and runs the synchronous (Execute) and asynchronous
// (Start) executions.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "base/dispatch.h"
#include "client/kvxapi.h"
#include "client/replylistener.h"
#include "client/wirerecords.h"

class CHostSession;
class CWireLink;

// One queued text.
struct CTextInfo {
  std::string text;  // empty for a null or empty text
  int length = 0;    // characters without the NUL
  void* tag = nullptr;
};

class CVoicepipe : public CMsgTarget, private CReplyListener {
 public:
  // context: the session whose table holds the channel; id: its slot.
  CVoicepipe(CHostSession* context, CDispatch* dispatcher, unsigned long id);
  // Drops the queue and deletes the transport (which sends WP_CLOSE).
  ~CVoicepipe() override;

  CVoicepipe(const CVoicepipe&) = delete;
  CVoicepipe& operator=(const CVoicepipe&) = delete;

  // Opens the channel on the server: 0, -1, -7, -14, -15 (no start
  // acknowledgement within wait milliseconds), -17.
  int Finit(const _WOpenParamVodra* params, const char* address, int port, int wait);
  // 0 queued; -3 no transport; -9 a synchronous execution is running.
  int AddText(const char* text, void* tag);
  // Synchronous execution: 0 all spoken, 3 nothing queued, 9 stopped, 11
  // paused, -16 lost, -13 refused, -9 already running, -3 no transport.
  int Execute(const _KVX_EXEC_DATA* data);
  // Asynchronous start: 0 sent, 10 empty queue, 2 already running (a
  // paused channel is resumed), -13 refused, -3 no transport.
  int Start(const _KVX_EXEC_DATA* data);
  // 0, or 3 when not running.
  int Exit();
  int Pause();
  // param 1 pitch, 2 speed, 3 volume: 0, or -10 for another param.
  int GetParam(int param, int* value);
  int SetParam(int param, int value);

  int PostMessage(unsigned int id, unsigned int wparam, long lparam) override;
  int SendMessage(unsigned int id, unsigned int wparam, long lparam) override;

  // 1 when the last status became expected (it is then reset to -1), -1
  // when ms milliseconds passed first or the notification connection was
  // lost.
  int WaitFORwpsolaFnAck(int expected, unsigned long ms);

  void SetInfoVoice(const _KVX_CASTLIST_DATA* record);
  // The voice record, null when there is none.
  const _KVX_CASTLIST_DATA* InfoVoice(int) const { return m_hasVoice ? &m_voice : nullptr; }
  int NVoiceChannel() const { return m_voiceCount; }
  unsigned long GetIdChannel() const { return m_id; }
  void LockChannel() { m_locked = true; }
  void UnlockChannel() { m_locked = false; }
  bool GetLockChannel() const { return m_locked; }

  void OnDataSet(unsigned char* data, unsigned long size);
  int OnSynchroPho(void*, unsigned long) { return 0; }
  uint32_t OnGetStatus() const;
  uint32_t OnFreeSpace() const;
  uint32_t OnFreeSpaceStatus() const;
  static void SwapSig(unsigned char* samples, unsigned long bytes);
  void ClearText() { m_queue.clear(); }

 private:
  // Sends the next queued text, waiting for the server's replies to the
  // status and text requests: 0 sent, 10 nothing queued, -13 refused.
  int SendIfCan();
  void MarkDrained();
  // Logs the status reply; true when it lets a text be sent.
  bool StatusAllowsText(int status) const;
  // The text request's reply: 0 the text was taken (the channel is busy
  // with it), -13 refused (the text stays queued).
  int TextReplied(int reply);

  // While the channel speaks on its own (Start), its next text is handed
  // over without waiting for the server: the status request goes out, and
  // the text request once its reply is in, each reply taken as the
  // dispatcher finds it. The thread meanwhile serves the dispatcher's other
  // channels, whose audio would otherwise wait for every round trip of
  // every text. Every other request of the channel, and its audio, end and
  // status, first take the replies still awaited (FinishHanding), so the
  // connection carries one request at a time and the events keep their
  // order.
  enum class Handing { None, Status, Text };
  void HandNextText();
  // A text added by the thread that serves the dispatcher, outside a
  // callback: the status request waits for its reply and the text request
  // goes out at once, as SendIfCan, but its reply is taken as the
  // dispatcher finds it, so a thread that opens and starts channels one
  // after another holds its other channels for one round trip, not two.
  int SendHandingReply();
  // Sends the first queued text; its reply is awaited through the
  // dispatcher.
  void PostQueuedText();
  void OnReplyReady() override;
  // Takes the awaited reply (waiting for it when not there yet) and goes on.
  void ContinueHanding();
  void FinishHanding();
  void UseSoundBuffer();
  // Calls the event callback with the current tag, logging it first.
  void RaiseEvent(unsigned event, const char* where, const char* with_tag, const char* without_tag);
  void DrainEvents();
  // After a stop the server answered: handles notifications until it reports
  // the stop done (or the connection is lost, or a round passes without any).
  void WaitForStopEnd();
  unsigned Me() const;

  CHostSession* m_context;  // the session that holds the channel (not owned)
  unsigned long m_id;       // the channel's slot in the session's table
  CDispatch* m_dispatcher;
  std::deque<CTextInfo> m_queue;
  _KVX_EXEC_DATA m_exec{};
  bool m_busy = false;
  bool m_stop = false;
  bool m_paused = false;
  bool m_running = false;
  bool m_drained = false;
  bool m_locked = false;
  bool m_started = false;
  bool m_textStartPending = false;
  bool m_lost = false;
  bool m_stopPending = false;  // a stop was sent and its end not yet reported
  Handing m_handing = Handing::None;  // the reply awaited of a text handed over
  bool m_handAgain = false;           // asked to send while a text was on its way
  void* m_currentTag = nullptr;
  long m_ack = 0;
  long m_lastStatus = -1;
  int m_voiceCount = 0;
  std::unique_ptr<CWireLink> m_link;
  _KVX_CASTLIST_DATA m_voice{};
  bool m_hasVoice = false;
};
