// The function API: handles, result codes, server context, channel table
// and voice search, against a fake server on loopback.
#include "client/kvxapi.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "api_fixture.h"

using namespace kvx::wire;

namespace {

using Clock = std::chrono::steady_clock;

// Calls the functions with null handles and expects a result code instead of a crash. For the
// first entry the null is the pointer that should receive the new handle.
TEST(KvxApi, NullHandlesAreRefused) {
  _GET_SRVINFO_DATA info{};
  _KVX_CASTLIST_DATA record{};
  _KVX_EXEC_DATA exec{};
  int value = 0;
  unsigned long id = 0;
  HCASTLIST cursor = nullptr;
  HCHANNEL channel = nullptr;
  // The calls are stored as lambdas beside a name, so that one loop can run them and a failure
  // says which function it was.
  const std::pair<const char*, std::function<int()>> calls[] = {
      {"create context", [&] { return kvxCreateServerContext(2, 0, nullptr, nullptr); }},
      {"release context", [&] { return kvxReleaseServerContext(nullptr); }},
      {"server type", [&] { return kvxGetServerType(nullptr, &value); }},
      {"server info", [&] { return kvxGetServerInfo(nullptr, &info); }},
      {"find first", [&] { return kvxFindFirstVoice(nullptr, nullptr, 0, 0, 0, &record, &cursor); }},
      {"find next", [&] { return kvxFindNextVoice(nullptr, &record); }},
      {"close castlist", [&] { return kvxCloseCastlist(nullptr); }},
      {"create dispatcher", [&] { return kvxCreateDispatcher(nullptr); }},
      {"delete dispatcher", [&] { return kvxDeleteDispatcher(nullptr); }},
      {"get event", [&] { return kvxGetEvent(nullptr, 0); }},
      {"process event", [&] { return kvxProcessEvent(nullptr); }},
      {"get and process", [&] { return kvxGetandProcess(nullptr, 0); }},
      {"init channel", [&] { return kvxInitChannel(nullptr, "v", 0, 0, nullptr, &id); }},
      {"close channel", [&] { return kvxCloseChannel(nullptr, 0); }},
      {"lock channel", [&] { return kvxLockChannel(nullptr, 0, nullptr, &channel); }},
      {"unlock channel", [&] { return kvxUnlockChannel(nullptr); }},
      {"voice count", [&] { return kvxNbVoice(nullptr, &value); }},
      {"voice info", [&] { return kvxInfoVoice(nullptr, 0, &record); }},
      {"add text", [&] { return kvxAddText(nullptr, "t", nullptr); }},
      {"exec", [&] { return kvxExecChannel(nullptr, &exec); }},
      {"start", [&] { return kvxStartChannel(nullptr, &exec); }},
      {"exit", [&] { return kvxExitChannel(nullptr); }},
      {"pause", [&] { return kvxPauseChannel(nullptr); }},
      {"get param", [&] { return kvxGetParamChannel(nullptr, 1, &value); }},
      {"set param", [&] { return kvxSetParamChannel(nullptr, 1, 1); }},
  };
  for (const auto& [name, call] : calls) EXPECT_EQ(call(), KVX_ERR_HANDLE) << name;
  // Switching voices is unsupported whatever the handle, so a null one gets that answer and not
  // KVX_ERR_HANDLE.
  EXPECT_EQ(kvxSwitchVoice(nullptr, "v"), KVX_ERR_UNSUPPORTED);
  EXPECT_EQ(isValid(nullptr, 1), 0);
  // The address is the same in both calls, so the second argument alone decides: 5 is refused and
  // 4 accepted.
  EXPECT_EQ(isValid(&value, 5), 0);
  EXPECT_EQ(isValid(&value, 4), 1);
}

TEST_F(ApiTest, OnlyIpv4IsSupported) {
  server_ = nullptr;
  EXPECT_EQ(kvxCreateServerContext(1, 0, "127.0.0.1", &server_), KVX_ERR_UNSUPPORTED);
  EXPECT_EQ(server_, nullptr);
  // A first argument of 0 leaves the address family to the configuration, so INET6 written there
  // must be refused just like the explicit 1 above.
  WriteConf("[DEFAULTSERVER]\nAF=INET6\n");
  EXPECT_EQ(kvxCreateServerContext(0, 0, nullptr, &server_), KVX_ERR_UNSUPPORTED);
  EXPECT_EQ(server_, nullptr);
}

TEST_F(ApiTest, ConfigurationNamesTheServer) {
  fake_ = std::make_unique<FakeServer>();
  WriteConf("[DEFAULTSERVER]\nAF=INET\nAdr=127.0.0.1\nPort=" + std::to_string(fake_->port()) + "\n");
  // No address or port is passed here, so the server can be reached only through the Adr and Port
  // lines just written.
  ASSERT_EQ(kvxCreateServerContext(0, 0, nullptr, &server_), KVX_OK);
  _GET_SRVINFO_DATA info{};
  EXPECT_EQ(kvxGetServerInfo(server_, &info), KVX_OK);
  EXPECT_EQ(info.Version, 0x04010000u);
  EXPECT_EQ(info.InstalledVoices, 1u);
  int type = -1;
  EXPECT_EQ(kvxGetServerType(server_, &type), KVX_OK);
  EXPECT_EQ(type, 0);
}

TEST_F(ApiTest, WithoutAServerTheContextStillComesAndChannelsAreRefused) {
  // A bound socket that does not listen: connections to it are refused.
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  // The port stays zero, which lets bind choose a free one; getsockname then tells which. The
  // socket is kept open to the end of the test so that no other process can take the port and
  // answer on it.
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);

  // The code reports the server as down, yet a context is handed out. A caller must not read this
  // result as meaning that there is no handle.
  EXPECT_EQ(kvxCreateServerContext(2, ntohs(addr.sin_port), "127.0.0.1", &server_), KVX_SERVER_DOWN);
  ASSERT_NE(server_, nullptr);
  // A dispatcher can be created while the server is down; the calls below that need an answer from
  // the server return KVX_SERVER_DOWN.
  ASSERT_EQ(kvxCreateDispatcher(&dispatcher_), KVX_OK);
  unsigned long id = 0;
  EXPECT_EQ(kvxInitChannel(server_, "mirabel08s", 0, 0, dispatcher_, &id), KVX_SERVER_DOWN);
  int type = 0;
  EXPECT_EQ(kvxGetServerType(server_, &type), KVX_SERVER_DOWN);
  _KVX_CASTLIST_DATA record{};
  HCASTLIST cursor = nullptr;
  EXPECT_EQ(kvxFindFirstVoice(server_, nullptr, 0, 0, 0, &record, &cursor), KVX_SERVER_DOWN);
  close(fd);
}

TEST_F(ApiTest, ChannelIdentifiersLocksAndTheDispatcherCount) {
  FakeScript script;
  script.modes = {fake_mode("mirabel08s", 0x40C, 2, 16000), fake_mode("anna22", 0x809, 1, 22050)};
  Connect(script);
  // 9 is neither of the identifiers expected below, so a call that fails to store its result is
  // noticed.
  unsigned long first = 9, second = 9;
  ASSERT_EQ(kvxInitChannel(server_, "mirabel08s", 0, 0, dispatcher_, &first), KVX_OK);
  ASSERT_EQ(kvxInitChannel(server_, "anna22", 0, 0, dispatcher_, &second), KVX_OK);
  EXPECT_EQ(first, 0u);
  EXPECT_EQ(second, 1u);
  // The dispatcher counts the channels attached to it and cannot be deleted while there are any.
  EXPECT_EQ(kvxDeleteDispatcher(dispatcher_), KVX_DISPATCH_IN_USE);

  HCHANNEL channel = nullptr;
  EXPECT_EQ(kvxLockChannel(server_, 1, dispatcher_, &channel), KVX_OK);
  // A second lock on the same channel fails at once, even with the same dispatcher, until the
  // first is released. Identifier 7 was never opened, which is a different error from being
  // locked.
  EXPECT_EQ(kvxLockChannel(server_, 1, dispatcher_, &channel), KVX_LOCKED);
  EXPECT_EQ(kvxUnlockChannel(channel), KVX_OK);
  EXPECT_EQ(kvxLockChannel(server_, 1, dispatcher_, &channel), KVX_OK);
  EXPECT_EQ(kvxLockChannel(server_, 7, dispatcher_, &channel), KVX_ERR_NOCONN);

  EXPECT_EQ(kvxCloseChannel(server_, 0), KVX_OK);
  EXPECT_EQ(kvxCloseChannel(server_, 0), KVX_OK);  // none left: still done
  unsigned long again = 9;
  ASSERT_EQ(kvxInitChannel(server_, "mirabel08s", 0, 0, dispatcher_, &again), KVX_OK);
  // The lowest free identifier is given out again: 0 was closed while 1 stayed open, so the new
  // channel becomes 0. An application must not keep using an identifier after closing it.
  EXPECT_EQ(again, 0u);
  kvxCloseChannel(server_, 0);
  // Channel 1 is still locked from above. Closing it must nevertheless take it off the
  // dispatcher's count, or the deletion below would answer KVX_DISPATCH_IN_USE.
  kvxCloseChannel(server_, 1);
  EXPECT_EQ(kvxDeleteDispatcher(dispatcher_), KVX_OK);
  // Cleared so that the deleted handle is not used again.
  dispatcher_ = nullptr;
}

TEST_F(ApiTest, VoiceNamesAreCheckedBeforeAnyChannelIsOpened) {
  FakeScript script;
  script.modes = {fake_mode("mirabel08s", 0x40C, 2, 16000), fake_mode("anna22", 0x809, 1, 22050)};
  Connect(script);
  unsigned long id = 0;
  // Both names exist, so it is the list itself that is unsupported. In the next call one name is
  // unknown, and that is reported as KVX_NOMATCH instead: the names are looked up before the list
  // is refused.
  EXPECT_EQ(kvxInitChannel(server_, "mirabel08s, anna22", 0, 0, dispatcher_, &id), KVX_ERR_UNSUPPORTED);
  EXPECT_EQ(kvxInitChannel(server_, "mirabel08s,nobody", 0, 0, dispatcher_, &id), KVX_NOMATCH);
  EXPECT_EQ(kvxInitChannel(server_, "nobody", 0, 0, dispatcher_, &id), KVX_NOMATCH);
  EXPECT_EQ(kvxInitChannel(server_, "mirabel08s", 0, 0, nullptr, &id), KVX_ERR_HANDLE);
  // None of the four refused calls may have sent an open request, since the server would then hold
  // a channel that the client knows nothing about.
  for (uint32_t code : fake_->codes()) EXPECT_NE(code, WP_OPEN);

  // Leading blanks are skipped and case is ignored when the name is looked up.
  ASSERT_EQ(kvxInitChannel(server_, "  ANNA22", 0, 0, dispatcher_, &id), KVX_OK);
  // This is a copy of the recorded requests, and the reference below points into it, so it has to
  // outlive that reference.
  const auto requests = fake_->requests();
  const FakeRequest& open = requests.back();
  ASSERT_EQ(open.code, WP_OPEN);
  const auto* params = reinterpret_cast<const unsigned char*>(open.items[0].data());
  EXPECT_STREQ(reinterpret_cast<const char*>(params + 4), "ANNA22") << "the name as the application wrote it";
  // Language and gender come from the matched voice, not from the zeros passed in. The language is
  // a 16-bit little-endian value at offset 260: bytes 0x09 and 0x08 give 0x809.
  EXPECT_EQ(params[260] | (params[261] << 8), 0x809);
  EXPECT_EQ(params[264], 1);
}

TEST_F(ApiTest, ChannelVoiceRecord) {
  OpenChannel();
  int count = 0;
  EXPECT_EQ(kvxNbVoice(channel_, &count), KVX_OK);
  EXPECT_EQ(count, 1);
  _KVX_CASTLIST_DATA record{};
  // A channel has exactly one voice, so index 0 is the only one that can be asked for.
  EXPECT_EQ(kvxInfoVoice(channel_, 1, &record), KVX_ERR_UNSUPPORTED);
  EXPECT_EQ(kvxInfoVoice(channel_, 0, &record), KVX_OK);
  EXPECT_STREQ(record.VoiceId, "mirabel08s");
  EXPECT_STREQ(record.ModeName, "mirabel08s");
  EXPECT_STREQ(record.Speaker, "mirabelO8s");
  EXPECT_EQ(record.Language, 0x40Cu);
  EXPECT_EQ(record.Gender, 2u);
  EXPECT_EQ(record.SamplesPerSec, 16000u);
  EXPECT_EQ(record.SamplesPerSec2, 16000u);
  EXPECT_EQ(record.FormatTag, 1u);
  EXPECT_EQ(kvxSwitchVoice(channel_, "anna22"), KVX_ERR_UNSUPPORTED);
}

// Each case changes one reply of the fake server and expects the matching result code. Every round
// has its own server, context and dispatcher, so that nothing left by one failure can affect the
// next.
TEST_F(ApiTest, OpenFailuresAreTheServersAnswers) {
  struct Case {
    const char* name;
    std::function<void(FakeScript&)> setup;
    int expected;
  };
  // A negative start acknowledgement and a missing one are different results: the first is an
  // answer, the second is found out by waiting.
  const Case cases[] = {
      {"notification port refused", [](FakeScript& s) { s.notifyport_reply = 0; }, KVX_ERR_NOTIFYPORT},
      {"open refused", [](FakeScript& s) { s.open_reply = -3; }, KVX_ERR_NOSTART},
      {"start failed", [](FakeScript& s) { s.start_ack = -1; }, KVX_ERR_NOSTART},
      {"no acknowledgement", [](FakeScript& s) { s.start_ack.reset(); }, KVX_ERR_NOACK},
  };
  // Shortens the wait for the acknowledgement that never comes; the three-second bound below
  // depends on it. It is written before the contexts are created.
  WriteConf("[DEFAULTSERVER]\nDelay=300\n");
  for (const Case& c : cases) {
    FakeScript script;
    c.setup(script);
    FakeServer fake(script);
    HSERVER server = nullptr;
    HDISPATCH dispatcher = nullptr;
    ASSERT_EQ(kvxCreateServerContext(2, fake.port(), "127.0.0.1", &server), KVX_OK) << c.name;
    ASSERT_EQ(kvxCreateDispatcher(&dispatcher), KVX_OK);
    unsigned long id = 0;
    const auto start = Clock::now();
    EXPECT_EQ(kvxInitChannel(server, "mirabel08s", 0, 0, dispatcher, &id), c.expected) << c.name;
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3)) << c.name;
    // Deletion succeeds only if the channel whose opening failed is no longer counted by the
    // dispatcher.
    EXPECT_EQ(kvxDeleteDispatcher(dispatcher), KVX_OK) << c.name << ": the failed channel is gone";
    EXPECT_EQ(kvxReleaseServerContext(server), KVX_OK);
  }
}

TEST_F(ApiTest, IdleDispatcherWaitsAndReportsNoEvent) {
  Connect();
  const auto start = Clock::now();
  EXPECT_EQ(kvxGetandProcess(dispatcher_, 1000), KVX_NO_EVENT);
  // The timeout is in milliseconds. The bound is 50 below the 1000 asked for, which tolerates a
  // wait that ends slightly early.
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(950));
  EXPECT_EQ(kvxGetEvent(dispatcher_, 0), KVX_NO_EVENT);
  // Having nothing to process is not an error, unlike the KVX_NO_EVENT that waiting reports.
  EXPECT_EQ(kvxProcessEvent(dispatcher_), KVX_OK);
}

TEST_F(ApiTest, VoiceSearchFollowsTheServersOrder) {
  FakeScript script;
  script.modes = {fake_mode("anna22", 1, 1, 22050), fake_mode("bert16", 2, 2, 16000),
                  fake_mode("carla16", 1, 1, 16000), fake_mode("dora8", 1, 2, 8000)};
  Connect(script);
  // A null voice or a zero rate, language or gender leaves that field out of the comparison; the
  // other criteria must all match. With language 1 and gender 1, dora8 drops out because its
  // gender is 2, and bert16 because both differ.
  struct Case {
    const char* name;
    const char* voice;
    int rate, language, gender;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"everything", nullptr, 0, 0, 0, {"anna22", "bert16", "carla16", "dora8"}},
      {"language 1", nullptr, 0, 1, 0, {"anna22", "carla16", "dora8"}},
      {"language 1, gender 1", nullptr, 0, 1, 1, {"anna22", "carla16"}},
      {"rate 16000", nullptr, 16000, 0, 0, {"bert16", "carla16"}},
      {"identifier ignoring case", "CARLA16", 0, 0, 0, {"carla16"}},
      {"no match", nullptr, 44100, 0, 0, {}},
  };
  for (const Case& c : cases) {
    _KVX_CASTLIST_DATA record{};
    HCASTLIST cursor = nullptr;
    std::vector<std::string> found;
    int r = kvxFindFirstVoice(server_, c.voice, c.rate, c.language, c.gender, &record, &cursor);
    if (c.expected.empty()) {
      EXPECT_EQ(r, KVX_NOMATCH) << c.name;
      // Without a match no cursor is created, so there is nothing to close.
      EXPECT_EQ(cursor, nullptr) << c.name;
      continue;
    }
    ASSERT_EQ(r, KVX_OK) << c.name;
    // The first search call has already filled the record, so it is stored before the next one is
    // asked for.
    do {
      found.push_back(record.VoiceId);
    } while (kvxFindNextVoice(cursor, &record) == KVX_OK);
    // A cursor that has reached the end keeps answering KVX_NOMATCH, and it still has to be
    // closed.
    EXPECT_EQ(kvxFindNextVoice(cursor, &record), KVX_NOMATCH) << c.name;
    EXPECT_EQ(found, c.expected) << c.name;
    EXPECT_EQ(kvxCloseCastlist(cursor), KVX_OK);
  }
}

TEST_F(ApiTest, ModeCountIsBoundedBeforeRecordsAreRead) {
  FakeScript script;
  // At 2856 bytes a record, this count would mean about 6 TB of records. The search must treat it
  // as no match and never go on to ask for them.
  script.nbmode_reply = 0x7FFFFFFF;
  Connect(script);
  _KVX_CASTLIST_DATA record{};
  HCASTLIST cursor = nullptr;
  EXPECT_EQ(kvxFindFirstVoice(server_, nullptr, 0, 0, 0, &record, &cursor), KVX_NOMATCH);
  for (uint32_t code : fake_->codes()) EXPECT_NE(code, WP_GETMODEINFO);
}

TEST_F(ApiTest, ParametersGoToTheServer) {
  OpenChannel();
  int value = 0;
  EXPECT_EQ(kvxGetParamChannel(channel_, KVX_PARAM_PITCH, &value), KVX_OK);
  EXPECT_EQ(value, 110);
  EXPECT_EQ(kvxGetParamChannel(channel_, KVX_PARAM_VOLUME, &value), KVX_OK);
  EXPECT_EQ(value, 130);
  EXPECT_EQ(kvxGetParamChannel(channel_, 4, &value), KVX_ERR_PARAM);
  EXPECT_EQ(kvxSetParamChannel(channel_, KVX_PARAM_SPEED, 50), KVX_OK);
  // Identifiers 0 and 4 lie outside the known parameters and are refused by both calls.
  EXPECT_EQ(kvxSetParamChannel(channel_, 0, 50), KVX_ERR_PARAM);
  // The newest request is still the speed setting, although a refused call came after it. That
  // shows the bad identifier was stopped in the client and not sent.
  const FakeRequest last = fake_->requests().back();
  EXPECT_EQ(last.code, WP_SETSPEED);
  EXPECT_EQ(last.word24, 50u);
}

}  // namespace
