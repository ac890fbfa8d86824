// A scripted speech server on loopback for the client library's tests.
//
// It listens on an ephemeral port of 127.0.0.1, serves any number of request
// connections (one poll loop thread), records every request, answers it the
// way the script says, and connects back to the client for notifications
// (one sender thread per channel) whose answers it records. It can play a
// server of the other byte order: it answers the probe with -1 and then
// reads and writes everything byte-reversed. It uses plain read/write on
// its sockets, never send/recv.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/dispatch.h"
#include "client/modeinfo.h"

struct FakeRequest {
  int connection = 0;  // order of the connection it came on
  uint32_t code = 0;
  uint32_t handle = 0;
  uint32_t word16 = 0;
  unsigned char command = 0;
  uint32_t word24 = 0;
  uint32_t word32 = 0;
  std::vector<std::string> items;      // non-empty items, in order
  std::vector<unsigned char> raw;      // the frame as it arrived
};

struct FakeNotice {
  uint32_t id = 0;
  uint32_t wparam = 0;
  uint32_t lparam = 0;
  uint32_t flags = 1;  // 0: the fake waits for the client's answer
  uint32_t kind = 0;
  std::vector<unsigned char> data;
};

// A notification without data.
inline FakeNotice note(uint32_t id, uint32_t wparam, uint32_t lparam, uint32_t flags) {
  FakeNotice n;
  n.id = id;
  n.wparam = wparam;
  n.lparam = lparam;
  n.flags = flags;
  return n;
}

struct FakeAnswer {
  uint32_t id;
  uint32_t answer;
};

// One step of a notification sender: bytes to write (in pieces split at
// split_at, or in pieces of piece bytes, with a pause between), an answer
// to wait for, a close.
struct FakeAction {
  std::vector<unsigned char> bytes;
  uint32_t id = 0;
  bool wants_answer = false;
  size_t split_at = 0;
  size_t piece = 0;
  int pause_ms = 0;
  bool close = false;
};

class FakeServer;

struct FakeScript {
  bool foreign_order = false;
  bool knows_srvinfo = true;
  bool answer_requests = true;  // false: read requests, never answer
  std::vector<TTSEMODEINFO> modes;
  std::optional<std::pair<std::string, uint32_t>> redirect;  // WP_PREOPEN answer
  std::optional<int32_t> nbmode_reply;  // in place of the number of modes
  int32_t notifyport_reply = 1;
  int32_t open_reply = 1;
  int32_t status_reply = 2;
  int32_t saytext_reply = 1;
  std::optional<int32_t> start_ack = 1;  // WPN_STATUS (0, x) after WP_OPEN
  std::string connect_from;              // source address of the connection back
  size_t audio_bytes = 100;
  // What follows an accepted WP_SAYTEXT; default: one audio block, the text
  // done, the need of the next text.
  std::function<std::vector<FakeAction>(FakeServer&, const FakeRequest&)> on_saytext;
  // Notices of the stopped text sent after the answer to WP_STOP, before the
  // stop is reported done.
  std::vector<FakeNotice> before_stop_done;
  // Requests with this code are answered only once reply_gate holds (5 s at
  // most: FakeServer::gate_timeouts counts the replies that waited so long).
  uint32_t gated_code = 0xFFFFFFFF;
  std::function<bool()> reply_gate;
};

// A mode record whose voice identifier, language, gender and rate are given.
TTSEMODEINFO fake_mode(const char* cmd, uint16_t language, uint16_t gender, uint32_t rate,
                       uint32_t format_tag = 1);

class FakeServer {
 public:
  explicit FakeServer(FakeScript script = {});
  ~FakeServer();

  int port() const { return port_; }
  const FakeScript& script() const { return script_; }

  std::vector<FakeRequest> requests();
  std::vector<uint32_t> codes();
  std::vector<FakeAnswer> answers();
  // Waits until pred holds (checked every few milliseconds); false after ms.
  bool wait_for(const std::function<bool()>& pred, int ms = 5000);
  bool wait_for_code(uint32_t code, int ms = 5000);
  // Gated replies that went out because the gate did not open in time.
  int gate_timeouts() const { return gate_timeouts_; }

  // Builds a notification frame in the fake's byte order.
  std::vector<unsigned char> frame(const FakeNotice& notice) const;
  FakeAction action(const FakeNotice& notice) const;
  // Queues steps on the notification sender of the latest channel.
  void notify(std::vector<FakeAction> actions);
  // The default reaction to a text: audio, text done, need text.
  std::vector<FakeAction> speak(const FakeRequest& request) const;

 private:
  struct Sender;
  struct Connection;

  void Loop();
  void Serve(Connection& conn);
  void Handle(Connection& conn, const FakeRequest& request);
  void Reply(Connection& conn, int32_t value);
  void ReplyFrame(Connection& conn, uint32_t value, const std::vector<unsigned char>& data);
  void StartSender(Connection& conn);
  void RunSender(Sender& sender);
  uint32_t word(const unsigned char* p) const;
  void put_word(unsigned char* p, uint32_t v) const;

  FakeScript script_;
  int listen_fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> gate_timeouts_{0};
  std::mutex mutex_;
  std::vector<FakeRequest> requests_;
  std::vector<FakeAnswer> answers_;
  std::vector<std::unique_ptr<Connection>> connections_;
  std::vector<std::shared_ptr<Sender>> senders_;
  std::thread thread_;
};

// A message target that records every notification a transport delivers
// and answers with what the test set for its id (0 otherwise).
class RecordingTarget : public CMsgTarget {
 public:
  struct Message {
    unsigned id;
    unsigned wparam;
    long lparam;
    uint32_t kind;
    std::vector<unsigned char> data;
  };

  int PostMessage(unsigned int id, unsigned int wparam, long lparam) override;
  int SendMessage(unsigned int id, unsigned int wparam, long lparam) override;
  size_t count(unsigned id) const;

  std::vector<Message> messages;
  std::vector<std::pair<unsigned, int>> answer_for;
};

// Pumps the dispatcher until pred holds; false after ms.
bool pump_until(CDispatch& dispatcher, const std::function<bool()>& pred, int ms = 5000);
