// The request stub of a remote synthesis channel.
//
// CAbstractTTS has one operation per request of the wire protocol.
// CSpeakProxy builds the request frames and hands them to Send, which the
// transport (CWireLink) implements together with InitConnection and
// wpsolaOpen.
#pragma once

#include <cstdint>

#include "client/inframe.h"
#include "client/kvxapi.h"
#include "client/outframe.h"

class CAbstractTTS {
 public:
  virtual ~CAbstractTTS() {}
  virtual int wpsolaSayText(const char* text, int len) = 0;
  virtual int wpsolaClose(int) = 0;
  virtual int wpsolaSendRqt(char command, int value) = 0;
  virtual int wpsolaGetSpeed() = 0;
  virtual int wpsolaSetSpeed(int speed) = 0;
  virtual int wpsolaGetPitch() = 0;
  virtual int wpsolaSetPitch(int pitch) = 0;
  virtual int wpsolaGetVolume() = 0;
  virtual int wpsolaSetVolume(int volume) = 0;
  virtual int wpsolaPause() = 0;
  virtual int wpsolaResume() = 0;
  virtual int wpsolaStop() = 0;
  virtual int wpsolaSaveParam() = 0;
  virtual int wpsolaLoadParam() = 0;
  virtual int wpsolaResetParam() = 0;
  virtual int wpsolaOutputToFile(const char* file, int value) = 0;
  virtual int wpsolaOutputToAudio() = 0;
  virtual int wpsolaOpen(void*, void* params, unsigned long value) = 0;
  virtual int wpsolaGetStatus() = 0;
  virtual int wpsolaModSpeed(int) = 0;
  virtual int wpsolaModPitch(int) = 0;
  virtual int wpsolaWakeUp(unsigned long status) = 0;
  virtual int GetNbMode() = 0;
  virtual int GetModeInfo(int index, void* out, unsigned long size) = 0;
};

class CSpeakProxy : public CAbstractTTS {
 public:
  // How long a request waits for its reply, in milliseconds.
  static constexpr unsigned long kReplyTimeout = 30000;

  CSpeakProxy();

  int wpsolaSayText(const char* text, int len) override;
  int wpsolaClose(int) override;
  int wpsolaSendRqt(char command, int value) override;
  int wpsolaGetSpeed() override;
  int wpsolaSetSpeed(int speed) override;
  int wpsolaGetPitch() override;
  int wpsolaSetPitch(int pitch) override;
  int wpsolaGetVolume() override;
  int wpsolaSetVolume(int volume) override;
  int wpsolaPause() override;
  int wpsolaResume() override;
  int wpsolaStop() override;
  int wpsolaSaveParam() override;
  int wpsolaLoadParam() override;
  int wpsolaResetParam() override;
  int wpsolaOutputToFile(const char* file, int value) override;
  int wpsolaOutputToAudio() override;
  int wpsolaGetStatus() override;
  int wpsolaModSpeed(int) override;
  int wpsolaModPitch(int) override;
  int wpsolaWakeUp(unsigned long status) override;
  int GetNbMode() override;
  int GetModeInfo(int index, void* out, unsigned long size) override;

  // 1 with out filled (read in this side's byte order: the caller converts
  // it with SwapSrvInfo for a peer of the other order); -1 the server does not know the request (out's
  // server type set from the fallback); 0 no server could be reached.
  virtual int GetServerInfo(_GET_SRVINFO_DATA* out);

  // Sends a request; with wantReply reads its reply: a bare 4-byte value
  // (reply null) or a frame of the size reply was allocated for. Returns
  // the bare value, 1 for a whole reply frame, 0 on failure.
  virtual int Send(_WPTrm* frame, int wantReply, unsigned long timeout, CInFrame* reply) = 0;
  // Opens what is missing: bit 2 the listening socket, bit 1 the request
  // connection. 1 on success, 0 on failure.
  virtual int InitConnection(void*, void*, unsigned long what) = 0;

  // The status and text requests sent without reading their replies, for a
  // channel that speaks on its own and must not wait for the server while
  // other channels need its thread: the transport tells when the reply can
  // be read (CWireLink::WatchReply) and ReadReply takes it. 1 sent, 0 not.
  int PostGetStatus();
  int PostSayText(const char* text, int len);
  // Reads the bare reply of a request sent without reading it, waiting for
  // it up to the reply time-out: the reply, 0 on failure.
  virtual int ReadReply() = 0;

  // The time-out that requests give Send (tests shorten it).
  void SetReplyTimeout(unsigned long ms) { m_replyTimeout = ms; }

 protected:
  // Clears the builder and stores the request code and channel handle.
  COutFrame& Begin(uint32_t code);
  // Sends the built frame and returns the bare reply; with reply, reads
  // the reply frame into it instead (see Send).
  int SendBuilt(CInFrame* reply = nullptr);
  // A request with no field but its code.
  int Simple(uint32_t code);
  // A request whose word 24 carries value.
  int WithValue(uint32_t code, int value);
  // A request whose item 0 is a text with its NUL (or len bytes when len > 0).
  int WithText(uint32_t code, const char* text, int len, int value);
  // Builds that request: false when it cannot be built.
  bool BuildText(uint32_t code, const char* text, int len, int value);
  // Sends the built frame without reading its reply: 1 sent, 0 not.
  int PostBuilt();

  COutFrame m_request;
  uint32_t m_channel = 0;
  CInFrame m_reply;
  unsigned long m_replyTimeout = kReplyTimeout;
};
