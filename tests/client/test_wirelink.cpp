// The socket transport against a scripted server on loopback.
#include "client/wirelink.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <atomic>
#include <cerrno>
#include <chrono>

#include "base/byteio.h"
#include "client/wirerecords.h"
#include "fake_server.h"

using namespace kvx::wire;

// Fault injection: the next 4-byte non-blocking sends (the transport's
// answers on the notification connection) fail with would-block. The fake
// server writes with write(), so only the library's sends pass here.
static std::atomic<int> g_answers_to_block{0};

// A send defined in the executable is found before the C library's when the dynamic linker
// resolves the name, so the transport's calls land here. Whatever doesn't match the injected fault
// is passed on unchanged.
extern "C" ssize_t send(int fd, const void* buf, size_t len, int flags) {
  using SendFn = ssize_t (*)(int, const void*, size_t, int);
  // RTLD_NEXT looks up the definition that follows this one; calling send by name would recurse
  // without end. The static makes the lookup happen once.
  static const auto real = reinterpret_cast<SendFn>(dlsym(RTLD_NEXT, "send"));
  if (len == 4 && (flags & MSG_DONTWAIT) != 0 && g_answers_to_block > 0) {
    // Each failure uses up one count, so with a count of 1 the first attempt fails and the retry
    // goes through.
    --g_answers_to_block;
    // The same result as a full socket buffer gives: nothing sent, -1 returned and errno telling
    // the caller to try again.
    errno = EAGAIN;
    return -1;
  }
  return real(fd, buf, len, flags);
}

namespace {

// The dispatcher and the target belong to the fixture while servers and links are locals of each
// test, so a link is always destroyed before the dispatcher it is registered with and the target
// it delivers to.
class WireLinkTest : public ::testing::Test {
 protected:
  // Prepares a link without connecting it. The check is an EXPECT because ASSERT can't be used in
  // a function that returns a value.
  std::unique_ptr<CWireLink> Link(FakeServer& server) {
    auto link = std::make_unique<CWireLink>("127.0.0.1", server.port(), nullptr);
    EXPECT_EQ(link->Finit(&dispatcher_), 1);
    return link;
  }

  // Opens a channel on server and waits for its start notification.
  std::unique_ptr<CWireLink> Open(FakeServer& server) {
    auto link = Link(server);
    _WOpenParamVodra params = MakeOpenParam("mirabel08s", 0x40C, 2);
    // The open reports success with 0, unlike Finit and InitConnection, which return 1.
    EXPECT_EQ(link->wpsolaOpen(nullptr, &params, 1), 0);
    link->Connect(&target_);
    // Waiting here makes the start notification the first message in target_, so tests can count
    // later messages from a known point.
    EXPECT_TRUE(pump_until(dispatcher_, [&] { return target_.count(WPN_STATUS) == 1; }));
    return link;
  }

  CDispatch dispatcher_;
  RecordingTarget target_;
};

// The link learns the server's byte order from its first exchange, so the three requests are the
// unconverted probe, then the two calls made here in reversed order.
TEST_F(WireLinkTest, ForeignServerGetsEveryHeaderWordReversedButTheCommand) {
  FakeScript script;
  script.foreign_order = true;
  FakeServer server(script);
  auto link = Link(server);
  ASSERT_EQ(link->InitConnection(nullptr, nullptr, 1), 1);
  EXPECT_EQ(link->NeedSWAP(), 1);
  EXPECT_EQ(link->wpsolaSendRqt('S', 150), 1);
  EXPECT_EQ(link->GetNbMode(), 1);

  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(kvx::get_le32(requests[0].raw.data()), 60u) << "the probe goes unconverted";
  const auto& raw = requests[1].raw;
  // The same 60 that the probe sent as 3C 00 00 00 now goes out as 00 00 00 3C.
  EXPECT_EQ(kvx::get_be32(&raw[0]), 60u);
  EXPECT_EQ(kvx::get_be32(&raw[8]), WP_SENDRQT);
  // The command is a single byte at offset 20. Reversing its whole word would move the 'S' to
  // offset 23, where the server wouldn't look for it.
  EXPECT_EQ(raw[20], 'S');
  EXPECT_EQ(raw[21], 0);
  EXPECT_EQ(kvx::get_be32(&raw[24]), 150u);
}

TEST_F(WireLinkTest, OpenSequenceAndStartAcknowledgement) {
  FakeServer server;
  auto link = Open(server);
  const auto requests = server.requests();
  // Stops the test if the sequence differs, since the checks below index the four requests by
  // position.
  ASSERT_EQ(server.codes(), (std::vector<uint32_t>{WP_GETNBMODE, WP_PREOPEN, WP_NOTIFYPORT, WP_OPEN}));
  for (const auto& r : requests) EXPECT_EQ(r.connection, 0) << "the open stays on one connection";
  // The pre-open of a real open carries a handle other than 0, and the parameter record as its
  // only item.
  EXPECT_NE(requests[1].handle, 0u);
  ASSERT_EQ(requests[1].items.size(), 1u);
  EXPECT_EQ(requests[1].items[0].size(), 268u);
  EXPECT_EQ(requests[2].handle, 0u);
  // Tells the server which port the link listens on, so that it can connect back for the
  // notifications.
  EXPECT_EQ(requests[2].word16, static_cast<uint32_t>(link->ListenPort()));
  EXPECT_EQ(requests[3].word16, 1u);
  EXPECT_EQ(requests[3].word32, 0u);
  ASSERT_EQ(requests[3].items.size(), 1u);
  // The record begins with its own size in four bytes, so the name starts at offset 4.
  EXPECT_STREQ(requests[3].items[0].c_str() + 4, "mirabel08s");
  const auto& status = target_.messages.front();
  EXPECT_EQ(status.wparam, 0u);
  EXPECT_EQ(status.lparam, 1);
}

// The same 268-byte record is sent twice in different orders: the size 268 (0x10C) is 0C 01 00 00
// in the pre-open and 00 00 01 0C in the open. Converting both, or swapping the link's only copy
// before the pre-open, would fail here.
TEST_F(WireLinkTest, ForeignServerGetsOpenParametersConvertedOnlyInTheOpen) {
  FakeScript script;
  script.foreign_order = true;
  FakeServer server(script);
  auto link = Open(server);
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 4u);
  const auto* preopen = reinterpret_cast<const unsigned char*>(requests[1].items[0].data());
  const auto* open = reinterpret_cast<const unsigned char*>(requests[3].items[0].data());
  EXPECT_EQ(kvx::get_le32(preopen), 268u);
  EXPECT_EQ(kvx::get_be32(open), 268u);
  EXPECT_EQ(kvx::get_be32(open + 260), 0x40Cu);
  EXPECT_EQ(kvx::get_be16(open + 264), 2u);
}

TEST_F(WireLinkTest, RedirectSendsTheRestOfTheOpenElsewhere) {
  // Created first because its port has to be known when the redirect is scripted.
  FakeServer target_server;
  FakeScript script;
  script.redirect = std::make_pair(std::string("127.0.0.1"), static_cast<uint32_t>(target_server.port()));
  FakeServer first(script);
  auto link = Open(first);
  EXPECT_EQ(first.codes(), (std::vector<uint32_t>{WP_GETNBMODE, WP_PREOPEN}));
  // The new server gets the probe again but no second pre-open; the open goes on from the
  // notification port.
  EXPECT_EQ(target_server.codes(), (std::vector<uint32_t>{WP_GETNBMODE, WP_NOTIFYPORT, WP_OPEN}));
  EXPECT_EQ(link->ServerPort(), target_server.port());
}

TEST_F(WireLinkTest, FrameArrivingInTwoPiecesIsDeliveredAfterTheSecond) {
  FakeServer server;
  auto link = Open(server);
  FakeNotice notice{WPN_DATA, 0, 0, 1, WPD_AUDIO, std::vector<unsigned char>(1000, 0x42)};
  FakeAction split = server.action(notice);
  split.split_at = 40;
  split.pause_ms = 300;
  server.notify({split});
  // The second piece follows after 300 ms, so these 150 ms end while only the first 40 bytes are
  // there. Nothing may be delivered from a partial frame.
  EXPECT_FALSE(pump_until(dispatcher_, [&] { return target_.count(WPN_DATA) > 0; }, 150));
  ASSERT_TRUE(pump_until(dispatcher_, [&] { return target_.count(WPN_DATA) > 0; }));
  const auto& data = target_.messages.back();
  EXPECT_EQ(data.kind, WPD_AUDIO);
  EXPECT_EQ(data.data, std::vector<unsigned char>(1000, 0x42));
}

// The frames of one write: audio, the text done, a question.
FakeAction three_frames(const FakeServer& server) {
  FakeAction a = server.action({WPN_DATA, 0, 0, 1, WPD_AUDIO, std::vector<unsigned char>(200, 0x42)});
  // Appended to the audio's bytes, so that one write carries all three frames.
  for (const FakeNotice& n : {note(WPN_TEXTDONE, 0, 0, 1), note(WPN_FREESPACESTATUS, 0, 0, 0)}) {
    const auto bytes = server.frame(n);
    a.bytes.insert(a.bytes.end(), bytes.begin(), bytes.end());
  }
  // The action was built for the audio frame, so the id and the wish for an answer are set by hand
  // to those of the last frame, the question.
  a.id = WPN_FREESPACESTATUS;
  a.wants_answer = true;
  return a;
}

TEST_F(WireLinkTest, FramesOfOneWriteAreDeliveredOneByOneWithoutWaiting) {
  FakeServer server;
  auto link = Open(server);
  target_.answer_for = {{WPN_FREESPACESTATUS, 0x07003E80}};
  const size_t before = target_.messages.size();
  server.notify({three_frames(server)});
  ASSERT_TRUE(pump_until(dispatcher_, [&] { return target_.messages.size() > before; }));
  // One dispatcher round delivers one frame even when more have been received, so control returns
  // to the caller between frames.
  EXPECT_EQ(target_.messages.size(), before + 1) << "one frame per readiness";
  // The rest is already here: each wait reports it at once.
  EXPECT_TRUE(dispatcher_.GetandProcess(0));
  // With a timeout of 0 this succeeds only if frames already read from the socket count as ready;
  // waiting for new bytes would leave them stuck.
  EXPECT_TRUE(dispatcher_.GetandProcess(0));
  ASSERT_EQ(target_.messages.size(), before + 3);
  EXPECT_EQ(target_.messages[before].data, std::vector<unsigned char>(200, 0x42));
  EXPECT_EQ(target_.messages[before + 1].id, WPN_TEXTDONE);
  EXPECT_EQ(target_.messages[before + 2].id, WPN_FREESPACESTATUS);
  // The server takes in the answer on its own time, so its arrival has to be waited for.
  ASSERT_TRUE(pump_until(dispatcher_, [&] { return server.answers().size() == 1; }));
  EXPECT_EQ(server.answers()[0].answer, 0x07003E80u);
  EXPECT_FALSE(dispatcher_.GetandProcess(0)) << "nothing left";
}

TEST_F(WireLinkTest, FramesArrivingAByteAtATimeAreDeliveredWhole) {
  FakeServer server;
  auto link = Open(server);
  target_.answer_for = {{WPN_FREESPACESTATUS, 0x07003E80}};
  const size_t before = target_.messages.size();
  FakeAction trickle = three_frames(server);
  // Single bytes break the stream at every possible point, inside headers as well as data, so the
  // link has to keep its place across many short reads.
  trickle.piece = 1;
  trickle.pause_ms = 1;
  server.notify({trickle});
  // The question is the last frame, so once its answer has arrived the two frames before it must
  // have been delivered as well.
  ASSERT_TRUE(pump_until(dispatcher_, [&] { return server.answers().size() == 1; }));
  ASSERT_EQ(target_.messages.size(), before + 3);
  EXPECT_EQ(target_.messages[before].data, std::vector<unsigned char>(200, 0x42));
  EXPECT_EQ(target_.messages[before + 1].id, WPN_TEXTDONE);
  EXPECT_EQ(target_.messages[before + 2].id, WPN_FREESPACESTATUS);
  EXPECT_EQ(server.answers()[0].answer, 0x07003E80u);
}

TEST_F(WireLinkTest, AnswerIsSentOnceAlsoAfterAWouldBlock) {
  FakeServer server;
  auto link = Open(server);
  target_.answer_for = {{WPN_FREESPACESTATUS, 0x07003E80}};
  // Set after the open, so the failure falls on the answer to the notice sent next.
  g_answers_to_block = 1;
  server.notify({server.action(note(WPN_FREESPACESTATUS, 0, 0, 0))});
  ASSERT_TRUE(pump_until(dispatcher_, [&] { return server.answers().size() == 1; }));
  EXPECT_EQ(g_answers_to_block, 0) << "the first attempt did not block";
  // Nothing more arrives later.
  pump_until(dispatcher_, [] { return false; }, 200);
  // Taken after another 200 ms of pumping, so that a duplicate answer would have had time to show
  // up.
  const auto answers = server.answers();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].id, WPN_FREESPACESTATUS);
  EXPECT_EQ(answers[0].answer, 0x07003E80u);
  // The retry resends the answer already obtained; the target isn't asked a second time.
  EXPECT_EQ(target_.count(WPN_FREESPACESTATUS), 1u);
}

TEST_F(WireLinkTest, AnswersOfAForeignServerAreConverted) {
  FakeScript script;
  script.foreign_order = true;
  FakeServer server(script);
  auto link = Open(server);
  target_.answer_for = {{WPN_GETSTATUS, 7}};
  server.notify({server.action(note(WPN_GETSTATUS, 0, 0, 0))});
  ASSERT_TRUE(pump_until(dispatcher_, [&] { return server.answers().size() == 1; }));
  // An answer sent without conversion would be read by this server as 0x07000000.
  EXPECT_EQ(server.answers()[0].answer, 7u);
}

TEST_F(WireLinkTest, ConnectionLossIsReported) {
  FakeServer server;
  auto link = Open(server);
  EXPECT_EQ(link->GetConnStatus(), 0);
  FakeAction close;
  close.close = true;
  server.notify({close});
  EXPECT_TRUE(pump_until(dispatcher_, [&] { return link->GetConnStatus() == -1; }));
  // A dead connection no longer wakes the dispatcher.
  EXPECT_FALSE(dispatcher_.GetandProcess(100));
}

TEST_F(WireLinkTest, MalformedNotificationEndsTheConnection) {
  struct Case {
    const char* name;
    uint32_t total;
    uint32_t data_length;
  };
  // The first two cases contradict themselves. In the third the data length stays below the total,
  // so comparing the two isn't enough and the size itself has to be rejected before anything is
  // awaited or allocated for it.
  for (const Case& c : {Case{"total below the header", 20, 0}, Case{"length beyond the total", 60, 4000},
                        Case{"total beyond any frame", 0x7FFFFFFF, 0x7FFFFFFF - 40}}) {
    FakeServer server;
    // A target per case, because the counts of 1 start notification and 0 audio blocks would
    // otherwise add up over the loop.
    RecordingTarget target;
    auto link = std::make_unique<CWireLink>("127.0.0.1", server.port(), &target);
    ASSERT_EQ(link->Finit(&dispatcher_), 1);
    _WOpenParamVodra params = MakeOpenParam("mirabel08s", 0, 0);
    ASSERT_EQ(link->wpsolaOpen(nullptr, &params, 1), 0);
    ASSERT_TRUE(pump_until(dispatcher_, [&] { return target.count(WPN_STATUS) == 1; })) << c.name;
    FakeNotice audio{WPN_DATA, 0, 0, 1, WPD_AUDIO, std::vector<unsigned char>(40)};
    FakeAction bad = server.action(audio);
    // Only the two length fields of a well-formed frame are changed; the bytes actually sent stay
    // the same.
    kvx::put_le32(&bad.bytes[kInTotal], c.total);
    kvx::put_le32(&bad.bytes[kInDataLength], c.data_length);
    server.notify({bad});
    EXPECT_TRUE(pump_until(dispatcher_, [&] { return link->GetConnStatus() == -1; })) << c.name;
    EXPECT_EQ(target.count(WPN_DATA), 0u) << c.name;
  }
}

TEST_F(WireLinkTest, OnlyTheServerMayConnectBack) {
  FakeScript script;
  script.connect_from = "127.0.0.2";
  FakeServer server(script);
  // Open() can't be used here, as it waits for a start notification that must not come.
  auto link = Link(server);
  link->Connect(&target_);
  _WOpenParamVodra params = MakeOpenParam("mirabel08s", 0, 0);
  ASSERT_EQ(link->wpsolaOpen(nullptr, &params, 1), 0);
  EXPECT_FALSE(pump_until(dispatcher_, [&] { return !target_.messages.empty(); }, 500));
  // Turning away a stranger doesn't count as losing the connection, and the link keeps its normal
  // status.
  EXPECT_EQ(link->GetConnStatus(), 0);
}

TEST_F(WireLinkTest, SilentServerGivesAnErrorNotAHang) {
  FakeScript script;
  script.answer_requests = false;
  FakeServer server(script);
  auto link = Link(server);
  link->SetReplyTimeout(300);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(link->InitConnection(nullptr, nullptr, 1), 0);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  // The lower bound lies a little under the 300 ms timeout to allow for timer tolerance; the upper
  // one is wide enough for a busy machine and still tells an error from a hang.
  EXPECT_GE(elapsed, std::chrono::milliseconds(250));
  EXPECT_LT(elapsed, std::chrono::seconds(3));
  // After the timeout the link counts as disconnected (-1; 0 means connected), so a late reply
  // can't be taken for that of a later request.
  EXPECT_EQ(link->isConnected(), -1);
}

TEST_F(WireLinkTest, BareRepliesInPlaceOfFramesCostFourBytes) {
  FakeServer server;
  auto link = Link(server);
  std::vector<unsigned char> out(kModeInfoSize);
  ASSERT_EQ(link->InitConnection(nullptr, nullptr, 1), 1);
  // The refusal is four bytes where a whole record was due. Reading on for the rest would hang or
  // swallow the start of the next reply, which the second call would reveal.
  EXPECT_EQ(link->GetModeInfo(5, out.data(), out.size()), 0);  // answered with a bare 0
  EXPECT_EQ(link->GetModeInfo(1, out.data(), out.size()), 1);  // the stream stays in step
  EXPECT_EQ(link->isConnected(), 0);
}

TEST_F(WireLinkTest, DestructorClosesTheChannel) {
  FakeServer server;
  // The link is destroyed without an explicit close, so the close request the server sees comes
  // from the destructor.
  Open(server).reset();
  EXPECT_TRUE(server.wait_for_code(WP_CLOSE));
  // The dispatcher outlives the link, so a registration left behind would refer to a destroyed
  // object.
  EXPECT_EQ(dispatcher_.GetCount(), 0);
}

}  // namespace
