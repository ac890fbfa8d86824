// Request frames that break the protocol in ways the server must refuse:
// each one ends the connection that sent it.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "base/byteio.h"
#include "client/wirerecords.h"
#include "tests/bench/raw_client.h"

namespace server_test {

struct MalformedFrame {
  const char* what;
  std::vector<unsigned char> bytes;
};

inline std::vector<MalformedFrame> MalformedFrames() {
  using namespace kvx::wire;
  // The frame carries no items, but its first item length is raised to 1000, so the lengths no
  // longer agree with the total.
  auto lyingItem = Request(WP_GETSTATUS);
  kvx::put_le32(lyingItem.data() + kReqItemLengths, 1000);
  std::vector<unsigned char> open(kOpenParamSize);
  EncodeOpenParam(MakeOpenParam("voice", 0, 0), open.data());
  // Filling the whole voice field, which starts at offset 4, overwrites the zero that ended
  // "voice", so a reader would find no end inside the field.
  std::memset(open.data() + 4, 'v', kOpenVoiceSize);
  auto shortTotal = Request(WP_GETSTATUS);
  kvx::put_le32(shortTotal.data(), 40);
  // std::string("abc", 4) keeps its terminator, so a text length of 5 is one too many.
  return {
      {"item beyond the frame", lyingItem},
      {"text without terminator", Request(WP_SAYTEXT, {"abc"}, 0, 3)},
      {"text length beyond its item", Request(WP_SAYTEXT, {std::string("abc", 4)}, 0, 5)},
      {"open parameters too short", Request(WP_OPEN, {std::string(100, 'x')})},
      {"voice identifier without terminator", Request(WP_OPEN, {std::string(open.begin(), open.end())})},
      {"total below the header", shortTotal},
  };
}

}  // namespace server_test
