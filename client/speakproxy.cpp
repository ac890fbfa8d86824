/*
 * Turns every channel operation into one request frame and hands it to the transport's Send. A
 * request starts with Begin, which resets the shared builder m_request, then gets its words or
 * text item, and leaves through SendBuilt, which reads a reply, or PostBuilt, which does not. As
 * there is only one builder, a frame must be sent before the next Begin wipes it. Queries that
 * return a structure also share m_reply, which has to be sized with AllocTrm before the request
 * goes out.
 */
#include "client/speakproxy.h"

#include <cstring>

#include "client/wirerecords.h"

using namespace kvx::wire;

CSpeakProxy::CSpeakProxy() : m_request(-1) {}

// Clearing first keeps items and words of the previous request out of this one. The returned
// reference is m_request itself, so chained calls and later m_request.SetWord calls fill the same
// frame.
COutFrame& CSpeakProxy::Begin(uint32_t code) {
  m_request.Clear();
  m_request.SetWord(kReqCode, code);
  m_request.SetWord(kReqHandle, m_channel);
  return m_request;
}

// GetWPTrm stores the total length, so it has to come after the last AddData. A bare reply of 0
// reads the same as a failure.
int CSpeakProxy::SendBuilt(CInFrame* reply) {
  _WPTrm* frame = m_request.GetWPTrm();
  return frame != nullptr ? Send(frame, 1, m_replyTimeout, reply) : 0;
}

int CSpeakProxy::Simple(uint32_t code) {
  Begin(code);
  return SendBuilt();
}

int CSpeakProxy::WithValue(uint32_t code, int value) {
  Begin(code).SetWord(kReqWord24, static_cast<uint32_t>(value));
  return SendBuilt();
}

// The reply stays unread on the connection: the caller must take it with ReadReply before it makes
// a request that reads its own, as CVoicepipe::FinishHanding does.
int CSpeakProxy::PostBuilt() {
  _WPTrm* frame = m_request.GetWPTrm();
  return frame != nullptr ? Send(frame, 0, m_replyTimeout, nullptr) : 0;
}

// Begin runs before the checks, so a refused text still leaves the builder cleared and the
// previous frame gone.
bool CSpeakProxy::BuildText(uint32_t code, const char* text, int len, int value) {
  COutFrame& frame = Begin(code);
  if (text == nullptr || len <= 0 || frame.AddData(text, static_cast<unsigned long>(len)) == 0) return false;
  frame.SetWord(kReqWord24, static_cast<uint32_t>(value));
  return true;
}

int CSpeakProxy::WithText(uint32_t code, const char* text, int len, int value) {
  return BuildText(code, text, len, value) ? SendBuilt() : 0;
}

namespace {

// The length a text request gives its text: with its NUL unless len says.
int SayTextLength(const char* text, int len) {
  // "abc" gives 4 and "" gives 1, so even an empty text passes the len > 0 test in BuildText. The
  // scan stops early enough that the computed length cannot exceed kMaxFrameData.
  return len > 0 ? len : static_cast<int>(strnlen(text, kMaxFrameData - 1) + 1);
}

}  // namespace

// A null text is sent as a lone NUL instead of being refused. The length travels twice, as the
// item's length and in word 24.
int CSpeakProxy::wpsolaSayText(const char* text, int len) {
  if (text == nullptr) text = "";
  len = SayTextLength(text, len);
  return WithText(WP_SAYTEXT, text, len, len);
}

int CSpeakProxy::PostSayText(const char* text, int len) {
  if (text == nullptr) text = "";
  len = SayTextLength(text, len);
  return BuildText(WP_SAYTEXT, text, len, len) ? PostBuilt() : 0;
}

int CSpeakProxy::PostGetStatus() {
  Begin(WP_GETSTATUS);
  return PostBuilt();
}

// Word 24 carries the caller's value here, not the length as in a text request.
int CSpeakProxy::wpsolaOutputToFile(const char* file, int value) {
  if (file == nullptr) return 0;
  return WithText(WP_OUTPUTTOFILE, file, static_cast<int>(strnlen(file, kMaxFrameData - 1) + 1), value);
}

int CSpeakProxy::wpsolaClose(int) { return Simple(WP_CLOSE); }

int CSpeakProxy::wpsolaSendRqt(char command, int value) {
  Begin(WP_SENDRQT).SetCommand(command);
  m_request.SetWord(kReqWord24, static_cast<uint32_t>(value));
  return SendBuilt();
}

int CSpeakProxy::wpsolaGetSpeed() { return Simple(WP_GETSPEED); }
int CSpeakProxy::wpsolaSetSpeed(int speed) { return WithValue(WP_SETSPEED, speed); }
int CSpeakProxy::wpsolaGetPitch() { return Simple(WP_GETPITCH); }
int CSpeakProxy::wpsolaSetPitch(int pitch) { return WithValue(WP_SETPITCH, pitch); }
int CSpeakProxy::wpsolaGetVolume() { return Simple(WP_GETVOLUME); }
int CSpeakProxy::wpsolaSetVolume(int volume) { return WithValue(WP_SETVOLUME, volume); }
int CSpeakProxy::wpsolaPause() { return Simple(WP_PAUSE); }
int CSpeakProxy::wpsolaResume() { return Simple(WP_RESUME); }
int CSpeakProxy::wpsolaStop() { return Simple(WP_STOP); }
int CSpeakProxy::wpsolaSaveParam() { return Simple(WP_SAVEPARAM); }
int CSpeakProxy::wpsolaLoadParam() { return Simple(WP_LOADPARAM); }
int CSpeakProxy::wpsolaResetParam() { return Simple(WP_RESETPARAM); }
int CSpeakProxy::wpsolaOutputToAudio() { return Simple(WP_OUTPUTTOAUDIO); }
int CSpeakProxy::wpsolaGetStatus() { return Simple(WP_GETSTATUS); }
// Nothing is sent for these two; they just report success.
int CSpeakProxy::wpsolaModSpeed(int) { return 1; }
int CSpeakProxy::wpsolaModPitch(int) { return 1; }

// The status goes in word 16, not word 24. CVoicepipe packs it as the flow state shifted left by
// 24 bits, combined with the free space.
int CSpeakProxy::wpsolaWakeUp(unsigned long status) {
  Begin(WP_WAKEUP).SetWord(kReqWord16, static_cast<uint32_t>(status));
  return SendBuilt();
}

// Needs only the request connection (bit 1), no listening socket. The question concerns the server
// rather than a channel, so handle 0 replaces the one Begin stored.
int CSpeakProxy::GetNbMode() {
  if (InitConnection(nullptr, nullptr, 1) == 0) return 0;
  Begin(WP_GETNBMODE).SetWord(kReqHandle, 0);
  return SendBuilt();
}

// The reply is allocated for exactly size bytes because Send reads a frame of the allocated size.
// out must have room for size bytes and is written only when a whole frame arrived.
int CSpeakProxy::GetModeInfo(int index, void* out, unsigned long size) {
  if (out == nullptr || m_reply.AllocTrm(size) == nullptr) return 0;
  Begin(WP_GETMODEINFO).SetWord(kReqHandle, 0);
  m_request.SetWord(kReqWord16, static_cast<uint32_t>(index));
  const int result = SendBuilt(&m_reply);
  if (result == 1) std::memcpy(out, m_reply.Bytes() + kInHeaderSize, size);
  return result;
}

int CSpeakProxy::GetServerInfo(_GET_SRVINFO_DATA* out) {
  if (out == nullptr || InitConnection(nullptr, nullptr, 1) == 0) return 0;
  if (m_reply.AllocTrm(kSrvInfoSize) == nullptr) return 0;
  Begin(WP_GETSERVERINFO).SetWord(kReqHandle, 0);
  int result = SendBuilt(&m_reply);
  if (result == 1) {
    DecodeSrvInfo(m_reply.Bytes() + kInHeaderSize, *out);
    return 1;
  }
  if (result != -1) return 0;

  // A server that does not know the request: tell a redirecting server
  // (which answers the pre-open with a frame) from a plain one.
  if (m_reply.AllocTrm(kRedirectSize) == nullptr) return 0;
  // The fallback expects a different reply, hence the new allocation. The result is still -1,
  // which tells the caller that only ServerType was set.
  Begin(WP_PREOPEN).SetWord(kReqHandle, 0);
  result = SendBuilt(&m_reply);
  out->ServerType = result != -1 ? 1 : 0;
  return -1;
}
