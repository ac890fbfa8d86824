// Constants of the korvex wire protocol, shared by the client library and
// the speech server.
//
// Two TCP connections carry the protocol. On the request connection the
// client sends request frames (56-byte header, up to four items, 4 spare
// bytes) and the server answers each with a bare 4-byte result or a reply
// frame. On the notification connection, which the server opens back to the
// client, the server sends notification frames (36-byte header, data, 4
// spare bytes) and the client answers those that ask for it with 4 bytes.
//
// Every integer is 32 bits wide unless noted, in the sender's byte order.
// This implementation always writes little-endian; a client that detects a
// peer of the other order (byte-order probe) converts what it sends and
// receives, the server never converts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/byteio.h"

// Request codes (word at offset 8 of a request frame).
enum : uint32_t {
  WP_OPEN = 0,
  WP_CLOSE = 1,
  WP_SAYTEXT = 2,
  WP_SENDRQT = 3,
  WP_GETSPEED = 4,
  WP_SETSPEED = 5,
  WP_GETPITCH = 6,
  WP_SETPITCH = 7,
  WP_GETVOLUME = 8,
  WP_SETVOLUME = 9,
  WP_PAUSE = 10,
  WP_RESUME = 11,
  WP_STOP = 12,
  WP_SAVEPARAM = 13,
  WP_LOADPARAM = 14,
  WP_RESETPARAM = 15,
  WP_OUTPUTTOFILE = 16,
  WP_OUTPUTTOAUDIO = 17,
  WP_GETSTATUS = 18,
  WP_WAKEUP = 19,
  WP_NOTIFYPORT = 20,
  WP_GETNBMODE = 21,
  WP_GETMODEINFO = 22,
  WP_ENDREQUEST = 24,
  WP_PREOPEN = 25,
  WP_GETSERVERINFO = 27,
};

// Notification identifiers (word at offset 12 of a notification frame).
enum : uint32_t {
  WPN_DATA = 74,
  WPN_PARAMCHANGED = 1130,
  WPN_FREESPACE = 1139,
  WPN_AUDIONOTIF = 1140,
  WPN_GETSTATUS = 1141,
  WPN_FREESPACESTATUS = 1143,
  WPN_NEEDTEXT = 1154,
  WPN_TEXTDONE = 1156,
  WPN_DATA2 = 1158,
  WPN_STATUS = 1159,
};

// Data kinds of WPN_DATA (word at offset 4).
enum : uint32_t {
  WPD_AUDIO = 1,
  WPD_SYNCHROPHO = 5,
  WPD_CODED = 6,
};

// Reply values of reply frames (word at offset 4).
enum : uint32_t {
  WP_REPLY_MODEINFO = 0,
  WP_REPLY_SRVINFO = 1,
  WP_REPLY_REDIRECT = 2,
};

namespace kvx::wire {

// The server a client reaches when none is named.
inline constexpr const char* kDefaultServerAddress = "127.0.0.1";
inline constexpr int kDefaultServerPort = 6666;

// Request frame `_WPTrm`.
inline constexpr size_t kReqTotal = 0;       // total length: 60 + item bytes
inline constexpr size_t kReqBase = 4;        // 60, the size of a frame without items
inline constexpr size_t kReqCode = 8;        // request code
inline constexpr size_t kReqHandle = 12;     // channel handle (client identifier in WP_PREOPEN)
inline constexpr size_t kReqWord16 = 16;     // index, port, value, flow status
inline constexpr size_t kReqCommand = 20;    // command character (one byte, never converted)
inline constexpr size_t kReqWord24 = 24;     // value, text length
inline constexpr size_t kReqWord32 = 32;     // 0 (written explicitly by WP_OPEN)
inline constexpr size_t kReqItemLengths = 40;  // 4 x u32
inline constexpr size_t kReqHeaderSize = 56;
inline constexpr size_t kReqBaseSize = 60;   // header + spare
inline constexpr size_t kReqMaxItems = 4;
inline constexpr size_t kReqDefaultCapacity = 1084;

// Reply and notification frame `_InFrame` / `_SpeechNotifyTrm`.
inline constexpr size_t kInTotal = 0;      // 40 + data length
inline constexpr size_t kInValue = 4;      // data kind (WPN_DATA) or reply value
inline constexpr size_t kInDataLength = 8;
inline constexpr size_t kInId = 12;        // notification id
inline constexpr size_t kInWparam = 16;
inline constexpr size_t kInLparam = 20;
inline constexpr size_t kInFlags = 24;     // (flags & 3) == 0: the sender waits for an answer
inline constexpr size_t kInReserved28 = 28;
inline constexpr size_t kInReserved32 = 32;
inline constexpr size_t kInHeaderSize = 36;
inline constexpr size_t kInBaseSize = 40;  // header + spare
inline constexpr size_t kSpareSize = 4;

// Bounds on what a peer may announce. Audio blocks are bounded by the free
// space a client reports (24 bits); the largest reply is the mode list.
inline constexpr uint32_t kMaxFrameData = 0x1000000;  // 16 MiB
inline constexpr uint32_t kMaxInFrameTotal = kInBaseSize + kMaxFrameData;
inline constexpr uint32_t kMaxRequestTotal = kReqBaseSize + kMaxFrameData;
inline constexpr uint32_t kMaxModes = 4096;

// Records that travel as frame data.
inline constexpr size_t kOpenParamSize = 268;   // _WOpenParamVodra
inline constexpr size_t kOpenVoiceSize = 256;   // its voice identifier field
inline constexpr size_t kRedirectSize = 132;    // redirect reply data
inline constexpr size_t kRedirectAddressSize = 128;
inline constexpr size_t kSrvInfoSize = 36;      // _GET_SRVINFO_DATA
inline constexpr size_t kModeInfoSize = 2856;   // TTSEMODEINFO

// Answers of a client to notifications.
inline constexpr uint32_t kFlowPaused = 5;
inline constexpr uint32_t kFlowRunning = 7;
inline constexpr uint32_t kDefaultFreeSpace = 16000;
inline constexpr uint32_t kFreeSpaceMask = 0x00FFFFFF;
inline constexpr uint32_t kNoTargetAnswer = 0x80000008;

// The bare reply that every byte order reads the same (-1).
inline constexpr uint32_t kBareMinusOne = 0xFFFFFFFF;

// A 32-bit word in the peer's byte order: little-endian, big-endian when
// the peer has the other order (swap).
inline uint32_t get_word(const void* p, bool swap) { return swap ? kvx::get_be32(p) : kvx::get_le32(p); }
inline void put_word(void* p, uint32_t v, bool swap) {
  if (swap) {
    kvx::put_be32(p, v);
  } else {
    kvx::put_le32(p, v);
  }
}

// Reverses the byte order of the field at p in place.
inline void swap16_at(void* p) { kvx::put_be16(p, kvx::get_le16(p)); }
inline void swap32_at(void* p) { kvx::put_be32(p, kvx::get_le32(p)); }

}  // namespace kvx::wire
