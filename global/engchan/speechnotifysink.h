// The notification connection from the server to one client, as the engine
// side uses it: audio blocks and events go to the client as notification
// frames, some of which wait for the client's 4-byte answer. The server
// implements it over its socket.
//
// Only the channel's engine thread sends, and always while it holds the
// channel lock; the server thread serving the connection creates,
// installs and frees the sink.
#pragma once

#include <cstdint>

class CAbstractLineStatus;

// What the engine side passes as lparam with a data notification
// (kNotifyData): the address of this record, cast to intptr_t. The sink copies `length` bytes of `data`
// into the frame; the address itself never leaves the process.
struct SpeechNotifyData {
  uint32_t kind = 0;
  uint32_t length = 0;
  const void* data = nullptr;
};

class CSpeechNotifySink {
 public:
  // The notifications the engine side sends. Their values are the
  // notification identifiers of the wire protocol, which the server's sink
  // puts in its frames unchanged (it checks that the two agree).
  enum NotifyId : uint32_t {
    kNotifyData = 74,               // an audio block or an event record
    kNotifyParamChanged = 1130,     // pitch (1), speed (2) or volume (3) changed
    kNotifyAudioNotif = 1140,       // an audio notification code and value
    kNotifyFreeSpaceStatus = 1143,  // asks the client's flow-control word
    kNotifyNeedText = 1154,         // the engine waits for text
    kNotifyTextDone = 1156,         // a text's audio is all sent
    kNotifyStatus = 1159,           // start, reset and refusal reports
  };

  virtual ~CSpeechNotifySink() = default;

  // Sends one frame that asks for no answer. 1 sent, 0 otherwise.
  virtual int Notify(uint32_t id, intptr_t wparam, intptr_t lparam) = 0;
  // Sends one frame; when `answer` is not null, waits for the client's
  // 4-byte answer and stores it there. The two reserved words carry
  // nothing. 1 sent (and answered when asked), 0 otherwise.
  virtual int NotifyWait(uint32_t id, intptr_t wparam, intptr_t lparam, int reserved1, int reserved2,
                         int* answer) = 0;
  // Connects to the client. A nonzero address (IPv4, network byte order) or
  // port replaces the stored one; 0 keeps it. 1 connected, 0 otherwise.
  virtual int Connect(uint32_t address, int port) = 0;
  virtual void SetLineStatus(CAbstractLineStatus* line) = 0;
  // 1 when a socket was closed and freed, 0 when there was none.
  virtual int Disconnect() = 0;
  virtual bool IsConnected() const = 0;
};
