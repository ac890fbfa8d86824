// The notification connection from the server to one client over TCP.
//
// The client context creates the sink at WP_NOTIFYPORT with the client's
// address and the port it listens on; the engine thread connects it once the
// engine has started and sends audio blocks and events through it, always
// while holding the channel lock. The socket has send and receive time-outs,
// so a client that stops reading or answering cannot hold the engine thread
// (and with it the channel lock) for ever; Abort cuts a blocked send or
// receive short from another thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/csock.h"
#include "global/engchan/speechnotifysink.h"

class CSockSpeechNotifySink : public CSpeechNotifySink {
 public:
  // Time-outs of one send and of the wait for one answer.
  static constexpr int kSendTimeoutMs = 20000;
  static constexpr int kReceiveTimeoutMs = 20000;

  // address: IPv4 in network byte order. The socket is created at once and
  // not connected.
  CSockSpeechNotifySink(uint32_t address, int port);
  ~CSockSpeechNotifySink() override;

  int Notify(uint32_t id, intptr_t wparam, intptr_t lparam) override;
  int NotifyWait(uint32_t id, intptr_t wparam, intptr_t lparam, int reserved1, int reserved2,
                 int* answer) override;
  int Connect(uint32_t address, int port) override;
  void SetLineStatus(CAbstractLineStatus* line) override { m_line = line; }
  int Disconnect() override;
  bool IsConnected() const override { return m_socket != nullptr; }

  // Shuts the connection down in both directions without taking any lock,
  // so that a send or receive blocked in the engine thread returns at once.
  // The socket stays allocated until Disconnect or destruction.
  void Abort();

  // Builds the frame of one notification in the sink's buffer: a pointer to
  // it, or null when the frame cannot be built (no memory, or a WPN_DATA
  // block that is too large or malformed). FrameLength is its length. The
  // data of an audio block is not copied: the buffer holds the header and
  // the spare bytes (at offset 36), and the frame is sent with the data
  // taken from the caller's block between them (Payload).
  const unsigned char* BuildFrame(uint32_t id, intptr_t wparam, intptr_t lparam, uint32_t flags);
  uint32_t FrameLength() const;
  // The data sent from the caller's block, null when the buffer holds the
  // whole frame.
  const unsigned char* Payload() const { return m_payload; }

 private:
  bool SendFrame();
  bool ReceiveAnswer(int* answer);
  bool Grow(size_t size);

  std::unique_ptr<CSock> m_socket;
  std::vector<unsigned char> m_frame;
  const unsigned char* m_payload = nullptr;  // the block's data (length: the frame's less 40)
  uint32_t m_address;
  int m_port;
  CAbstractLineStatus* m_line = nullptr;
};
