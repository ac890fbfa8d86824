// The request stubs: what each operation puts on the wire and returns.
#include "client/speakproxy.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "client/wirelink.h"
#include "fake_server.h"

using namespace kvx::wire;

namespace {

// One row of the table test: call runs a stub on the link, reply is the value it must return, and
// the remaining fields are what the fake server must have read from the single request that the
// call caused.
struct StubCase {
  const char* name;
  std::function<int(CSpeakProxy&)> call;
  int reply;
  uint32_t code;
  uint32_t word16;
  unsigned char command;
  uint32_t word24;
  std::string item;  // "" = none
};

TEST(SpeakProxy, EachOperationBuildsItsRequest) {
  using S = CSpeakProxy;
  // A named string, so that the lambda capturing it by reference can use it for as long as the
  // table lives. Its 10 characters plus the terminator make the 11 bytes expected below.
  const std::string ten = "0123456789";
  // A text length of 0 sends the whole string with its terminating zero, so "abc" goes out as 4
  // bytes with word24 = 4. A given length sends just that many bytes and no terminator: "abcdef"
  // with 2 sends "ab". A negative value travels as its two's complement, -3 as 0xFFFFFFFD. The 9
  // given to the close shows up in none of the checked fields.
  const StubCase cases[] = {
      {"say text", [](S& s) { return s.wpsolaSayText("abc", 0); }, 1, WP_SAYTEXT, 0, 0, 4, {"abc", 4}},
      {"say ten", [&](S& s) { return s.wpsolaSayText(ten.c_str(), 0); }, 1, WP_SAYTEXT, 0, 0, 11,
       std::string(ten.c_str(), 11)},
      {"say part", [](S& s) { return s.wpsolaSayText("abcdef", 2); }, 1, WP_SAYTEXT, 0, 0, 2, "ab"},
      {"send request", [](S& s) { return s.wpsolaSendRqt('S', 150); }, 1, WP_SENDRQT, 0, 'S', 150, ""},
      {"get speed", [](S& s) { return s.wpsolaGetSpeed(); }, 120, WP_GETSPEED, 0, 0, 0, ""},
      {"set speed", [](S& s) { return s.wpsolaSetSpeed(80); }, 1, WP_SETSPEED, 0, 0, 80, ""},
      {"get pitch", [](S& s) { return s.wpsolaGetPitch(); }, 110, WP_GETPITCH, 0, 0, 0, ""},
      {"set pitch", [](S& s) { return s.wpsolaSetPitch(-3); }, 1, WP_SETPITCH, 0, 0, 0xFFFFFFFD, ""},
      {"get volume", [](S& s) { return s.wpsolaGetVolume(); }, 130, WP_GETVOLUME, 0, 0, 0, ""},
      {"set volume", [](S& s) { return s.wpsolaSetVolume(90); }, 1, WP_SETVOLUME, 0, 0, 90, ""},
      {"pause", [](S& s) { return s.wpsolaPause(); }, 1, WP_PAUSE, 0, 0, 0, ""},
      {"resume", [](S& s) { return s.wpsolaResume(); }, 1, WP_RESUME, 0, 0, 0, ""},
      {"stop", [](S& s) { return s.wpsolaStop(); }, 1, WP_STOP, 0, 0, 0, ""},
      {"save", [](S& s) { return s.wpsolaSaveParam(); }, -1, WP_SAVEPARAM, 0, 0, 0, ""},
      {"load", [](S& s) { return s.wpsolaLoadParam(); }, -1, WP_LOADPARAM, 0, 0, 0, ""},
      {"reset", [](S& s) { return s.wpsolaResetParam(); }, -1, WP_RESETPARAM, 0, 0, 0, ""},
      {"to file", [](S& s) { return s.wpsolaOutputToFile("out.wav", 3); }, -1, WP_OUTPUTTOFILE, 0, 0, 3,
       {"out.wav", 8}},
      {"to audio", [](S& s) { return s.wpsolaOutputToAudio(); }, -1, WP_OUTPUTTOAUDIO, 0, 0, 0, ""},
      {"status", [](S& s) { return s.wpsolaGetStatus(); }, 2, WP_GETSTATUS, 0, 0, 0, ""},
      {"wake up", [](S& s) { return s.wpsolaWakeUp(0x07003E80); }, 1, WP_WAKEUP, 0x07003E80, 0, 0, ""},
      {"close", [](S& s) { return s.wpsolaClose(9); }, 1, WP_CLOSE, 0, 0, 0, ""},
  };
  FakeServer server;
  CWireLink link("127.0.0.1", server.port(), nullptr);
  ASSERT_EQ(link.Finit(nullptr), 1);
  // Connecting puts a request of its own on the wire, which is why the loop counts from a fresh
  // baseline for each row instead of from zero.
  ASSERT_EQ(link.InitConnection(nullptr, nullptr, 1), 1);
  for (const auto& c : cases) {
    // All rows share one link and one server, so the check is that the count grows by exactly one
    // per call.
    const size_t before = server.requests().size();
    EXPECT_EQ(c.call(link), c.reply) << c.name;
    const auto requests = server.requests();
    // Must stop the test on failure: without a new request, back() would be the previous row's
    // request, or no element at all.
    ASSERT_EQ(requests.size(), before + 1) << c.name;
    const FakeRequest& r = requests.back();
    EXPECT_EQ(r.code, c.code) << c.name;
    // No channel was opened on this link, so the requests carry handle 0.
    EXPECT_EQ(r.handle, 0u) << c.name;
    EXPECT_EQ(r.word16, c.word16) << c.name;
    EXPECT_EQ(r.command, c.command) << c.name;
    EXPECT_EQ(r.word24, c.word24) << c.name;
    if (c.item.empty()) {
      EXPECT_TRUE(r.items.empty()) << c.name;
    } else {
      ASSERT_EQ(r.items.size(), 1u) << c.name;
      // Compares length as well as bytes, so a missing or surplus terminating zero fails here.
      EXPECT_EQ(r.items[0], c.item) << c.name;
    }
  }
}

// Both calls report success on a link that was never asked to connect, and the server's empty list
// shows that not even a connection probe went out.
TEST(SpeakProxy, ModulationsSendNothing) {
  FakeServer server;
  CWireLink link("127.0.0.1", server.port(), nullptr);
  ASSERT_EQ(link.Finit(nullptr), 1);
  EXPECT_EQ(link.wpsolaModPitch(5), 1);
  EXPECT_EQ(link.wpsolaModSpeed(5), 1);
  EXPECT_TRUE(server.requests().empty());
}

// Finit succeeds without a server; it is the requests themselves that return 0 when there is no
// connection.
TEST(SpeakProxy, RequestsWithoutConnectionFail) {
  CWireLink link("127.0.0.1", 1, nullptr);
  ASSERT_EQ(link.Finit(nullptr), 1);
  EXPECT_EQ(link.wpsolaGetStatus(), 0);
  EXPECT_EQ(link.wpsolaSayText("x", 0), 0);
}

// A server that doesn't know the information request makes GetServerInfo return -1, yet the type
// is still filled in: the link falls back to a pre-open with handle 0 and no items, and takes type
// 1 from a redirecting reply and 0 from a plain one.
TEST(SpeakProxy, ServerInformationAndItsFallback) {
  struct Case {
    const char* name;
    bool knows;
    bool redirects;
    int result;
    uint32_t type;
  };
  for (const Case& c : {Case{"knows the request", true, false, 1, 0}, Case{"plain old server", false, false, -1, 0},
                        Case{"redirecting old server", false, true, -1, 1}}) {
    FakeScript script;
    script.knows_srvinfo = c.knows;
    if (c.redirects) script.redirect = std::make_pair(std::string("127.0.0.1"), 1u);
    FakeServer server(script);
    CWireLink link("127.0.0.1", server.port(), nullptr);
    ASSERT_EQ(link.Finit(nullptr), 1);
    _GET_SRVINFO_DATA info{};
    // Neither expected type is 77, so a field left untouched can't pass for a result.
    info.ServerType = 77;
    EXPECT_EQ(link.GetServerInfo(&info), c.result) << c.name;
    EXPECT_EQ(info.ServerType, c.type) << c.name;
    if (c.knows) {
      EXPECT_EQ(info.Status, 1u);
      EXPECT_EQ(info.Version, 0x04010000u);
    } else {
      EXPECT_EQ(server.codes().back(), WP_PREOPEN) << c.name;
      EXPECT_EQ(server.requests().back().handle, 0u) << c.name;
      EXPECT_TRUE(server.requests().back().items.empty()) << c.name;
    }
  }
}

// GetModeInfo hands over the records in the server's byte order, and the caller has to swap a
// record before decoding it. GetNbMode connects by itself here, as no InitConnection comes first.
TEST(SpeakProxy, ModeRecordsOfAForeignServerComeConvertible) {
  FakeScript script;
  script.foreign_order = true;
  script.modes = {fake_mode("mirabel08s", 0x40C, 2, 16000), fake_mode("anna22", 0x809, 1, 22050)};
  FakeServer server(script);
  CWireLink link("127.0.0.1", server.port(), nullptr);
  ASSERT_EQ(link.Finit(nullptr), 1);
  ASSERT_EQ(link.GetNbMode(), 2);
  std::vector<unsigned char> images(2 * kModeInfoSize);
  ASSERT_EQ(link.GetModeInfo(2, images.data(), images.size()), 1);
  // Swaps the second record in place; it starts one kModeInfoSize into the buffer. The decoder
  // runs after this because it reads the machine's own order.
  SwapModeInfo(&images[kModeInfoSize]);
  TTSEMODEINFO mode;
  DecodeModeInfo(&images[kModeInfoSize], mode);
  EXPECT_STREQ(mode.Cmd, "anna22");
  EXPECT_EQ(mode.SamplesPerSec, 22050u);
  EXPECT_EQ(mode.Language, 0x809u);
}

}  // namespace
