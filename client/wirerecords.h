// Records that travel as frame data: the open parameters, the server
// information and the redirect reply. Each is encoded and decoded field by
// field in the wire's little-endian order; the Swap functions reverse the
// byte order of a record image in place for a peer of the other order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "client/kvxapi.h"
#include "client/wireproto.h"

// Open parameters (item 0 of WP_OPEN and WP_PREOPEN, 268 bytes):
//   0 size (268) | 4 voice identifier char[256] | 260 language | 264 gender (u16) | 266 padding
struct _WOpenParamVodra {
  uint32_t size = kvx::wire::kOpenParamSize;
  char voice[kvx::wire::kOpenVoiceSize] = {};
  uint32_t language = 0;
  uint16_t gender = 0;
};

// Fills the record; the voice identifier is cut to 255 characters so that it
// always ends inside its field.
_WOpenParamVodra MakeOpenParam(const char* voice, uint32_t language, uint16_t gender);
void EncodeOpenParam(const _WOpenParamVodra& params, unsigned char* out);
// Decodes a 268-byte image; the voice identifier is terminated inside its
// field whatever the image holds.
void DecodeOpenParam(const unsigned char* in, _WOpenParamVodra& params);
void SwapOpenParam(unsigned char* image);

// Server information (36 bytes, nine words in the order of the record).
void EncodeSrvInfo(const _GET_SRVINFO_DATA& info, unsigned char* out);
void DecodeSrvInfo(const unsigned char* in, _GET_SRVINFO_DATA& info);
void SwapSrvInfo(unsigned char* image);
// The same conversion on a decoded record (a record read without swapping).
void SwapSrvInfo(_GET_SRVINFO_DATA* info);

// Redirect reply data (132 bytes): address char[128] | 128 port.
struct RedirectData {
  std::string address;
  uint32_t port = 0;
};
void EncodeRedirect(const char* address, uint32_t port, unsigned char* out);
// Reads the port whatever the address holds; false (the address left as it
// was) when the address does not end inside its field or is empty.
bool DecodeRedirect(const unsigned char* in, RedirectData& out);
void SwapRedirect(unsigned char* image);
