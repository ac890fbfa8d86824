/*
 * Tests the sink that sends a channel's notifications to a client over TCP. The NotifyFrames tests
 * call BuildFrame on a sink that never connects and check the little-endian fields at their byte
 * offsets. The NotifySink tests connect to a listener on the loopback address and read the frames
 * back from it, on a second thread where sending or waiting could block the sink.
 */
#include "server/socknotifysink.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "base/byteio.h"
#include "client/wireproto.h"
#include "tests/bench/notify_listener.h"
#include "server/vodralinestatus.h"

namespace {

uint32_t Loopback() { return htonl(INADDR_LOOPBACK); }

TEST(NotifyFrames, EventWithoutData) {
  CSockSpeechNotifySink sink(Loopback(), 1);
  const unsigned char* f = sink.BuildFrame(WPN_STATUS, 0, 1, 1);
  ASSERT_NE(f, nullptr);
  // A 36-byte header and 4 spare bytes: the smallest frame outside the compact form.
  EXPECT_EQ(sink.FrameLength(), 40u);
  // In order: total length, data type, data size, notification code, wparam, lparam and flags.
  // Type and size are 0 because the event carries no data.
  const uint32_t expected[] = {40, 0, 0, WPN_STATUS, 0, 1, 1};
  for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(kvx::get_le32(f + 4 * i), expected[i]) << i;
}

TEST(NotifyFrames, AudioBlock) {
  CSockSpeechNotifySink sink(Loopback(), 1);
  std::vector<unsigned char> audio(3200);
  for (size_t i = 0; i < audio.size(); ++i) audio[i] = static_cast<unsigned char>(i);
  SpeechNotifyData block{WPD_AUDIO, 3200, audio.data()};
  // For WPN_DATA the lparam carries a pointer to the block, which is why it goes through intptr_t.
  const unsigned char* f = sink.BuildFrame(WPN_DATA, 7, reinterpret_cast<intptr_t>(&block), 0);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(sink.FrameLength(), 3240u);
  EXPECT_EQ(kvx::get_le32(f + 4), WPD_AUDIO);
  EXPECT_EQ(kvx::get_le32(f + 8), 3200u);
  EXPECT_EQ(kvx::get_le32(f + 16), 7u);
  EXPECT_EQ(kvx::get_le32(f + 20), 0u) << "no address leaves the process";
  // Since the payload pointer is the caller's own, the audio must stay alive and unchanged until
  // the frame is sent.
  EXPECT_EQ(sink.Payload(), audio.data()) << "the data is sent from the block, not copied";
  // In the built frame the spare bytes sit right behind the header; on the wire they follow the
  // audio, here at 36 + 3200.
  EXPECT_EQ(kvx::get_le32(f + 36), 0u) << "spare bytes";
}

// The frames as the client receives them: header, the block's data, spare
// bytes, also for blocks larger than the socket's buffers.
TEST(NotifySink, AudioBlocksArriveWhole) {
  server_test::NotifyListener port;
  CSockSpeechNotifySink sink(Loopback(), static_cast<int>(port.port()));
  ASSERT_EQ(sink.Connect(0, 0), 1);
  // Connect can return before this call on the same thread, because the kernel completes the
  // handshake for a listening socket.
  ASSERT_TRUE(port.Accept());
  // One byte shows that data is not padded (total 41); 3 << 20 is 3 MiB, more than one send can be
  // expected to take.
  const std::vector<uint32_t> sizes = {1, 16000, 3 << 20};
  std::vector<std::vector<unsigned char>> blocks;
  for (uint32_t size : sizes) {
    std::vector<unsigned char> audio(size);
    // The step of 13 and the start value taken from the size (1, 128 and 0 modulo 256) make
    // shifted bytes or swapped blocks show up in the comparison.
    for (size_t i = 0; i < audio.size(); ++i) audio[i] = static_cast<unsigned char>(i * 13 + size);
    blocks.push_back(std::move(audio));
  }
  // The reader needs its own thread: with nobody draining the socket, the sink would block on the
  // 3 MiB block. A failed ASSERT leaves only this lambda, not the test.
  std::thread client([&] {
    for (const auto& audio : blocks) {
      const auto frame = port.Next();
      ASSERT_TRUE(frame);
      ASSERT_EQ(frame->total, 40 + audio.size());
      EXPECT_EQ(kvx::get_le32(frame->bytes.data() + 8), audio.size());
      EXPECT_TRUE(std::equal(audio.begin(), audio.end(), frame->bytes.begin() + 36));
      EXPECT_EQ(kvx::get_le32(frame->bytes.data() + 36 + audio.size()), 0u) << "spare bytes";
    }
    const auto event = port.Next();
    ASSERT_TRUE(event);
    EXPECT_EQ(event->total, 40u) << "a frame without data after them";
  });
  for (const auto& audio : blocks) {
    // The block lives for one iteration, so NotifyWait must be done with it when it returns.
    SpeechNotifyData block{WPD_AUDIO, static_cast<uint32_t>(audio.size()), audio.data()};
    EXPECT_EQ(sink.NotifyWait(WPN_DATA, 0, reinterpret_cast<intptr_t>(&block), 0, 0, nullptr), 1);
  }
  // A header read correctly here proves that the blocks before it left no stray byte in the
  // stream.
  EXPECT_EQ(sink.Notify(WPN_STATUS, 1, 1), 1);
  client.join();
}

TEST(NotifyFrames, CodedSignalCompactForm) {
  CSockSpeechNotifySink sink(Loopback(), 1);
  // The coded block starts with an 8-byte head: a 16-bit number, the 16-bit payload length and a
  // 32-bit value.
  unsigned char valueOnly[8];
  kvx::put_le16(valueOnly, 971);
  kvx::put_le16(valueOnly + 2, 0);
  kvx::put_le32(valueOnly + 4, 0xABCD);
  SpeechNotifyData block{WPD_CODED, 8, valueOnly};
  const unsigned char* f = sink.BuildFrame(WPN_DATA, 0, reinterpret_cast<intptr_t>(&block), 0);
  ASSERT_NE(f, nullptr);
  // The compact form has a 16-byte header; without a payload the 4-byte value follows it, so 16 +
  // 4 = 20.
  EXPECT_EQ(sink.FrameLength(), 20u);
  EXPECT_EQ(kvx::get_le32(f + 4), WPD_CODED);
  EXPECT_EQ(kvx::get_le16(f + 8), 971u);
  EXPECT_EQ(kvx::get_le32(f + 16), 0xABCDu);

  unsigned char withPayload[8 + 6] = {};
  kvx::put_le16(withPayload, 971);
  kvx::put_le16(withPayload + 2, 6);
  std::memcpy(withPayload + 8, "abcdef", 6);
  SpeechNotifyData packet{WPD_CODED, sizeof withPayload, withPayload};
  f = sink.BuildFrame(WPN_DATA, 0, reinterpret_cast<intptr_t>(&packet), 0);
  ASSERT_NE(f, nullptr);
  // With a payload, its bytes take the place of the value: 16 + 6 = 22.
  EXPECT_EQ(sink.FrameLength(), 22u);
  EXPECT_EQ(std::memcmp(f + 16, "abcdef", 6), 0);

  // Four bytes cannot hold the 8-byte head, so no frame is built.
  SpeechNotifyData tooShort{WPD_CODED, 4, withPayload};
  EXPECT_EQ(sink.BuildFrame(WPN_DATA, 0, reinterpret_cast<intptr_t>(&tooShort), 0), nullptr);
}

TEST(NotifySink, WaitsForTheAnswerAndCountsBytes) {
  server_test::NotifyListener port;
  port.SetAnswer(0x07003E80);
  CSockSpeechNotifySink sink(Loopback(), static_cast<int>(port.port()));
  CVodraLineStatus line(nullptr, "127.0.0.1");
  // Starting from Speaking makes the later change to Ready visible.
  line.SetState(CAbstractLineStatus::kSpeaking);
  sink.SetLineStatus(&line);
  ASSERT_EQ(sink.Connect(0, 0), 1);
  ASSERT_TRUE(port.Accept());
  EXPECT_EQ(sink.Connect(0, 0), 0) << "already connected";

  // The three frames differ in their flags: 0 for the call with an answer pointer, 2 for the
  // WPN_TEXTDONE wait without one, 1 for plain Notify.
  std::thread client([&port] {
    const auto question = port.Next();
    ASSERT_TRUE(question);
    EXPECT_EQ(question->total, 40u);
    EXPECT_EQ(question->flags, 0u) << "flags 0: an answer is awaited";
    const auto done = port.Next();
    ASSERT_TRUE(done);
    EXPECT_EQ(done->flags, 2u);
    const auto event = port.Next();
    ASSERT_TRUE(event);
    EXPECT_EQ(event->flags, 1u);
  });
  int answer = 0;
  EXPECT_EQ(sink.NotifyWait(WPN_FREESPACESTATUS, 0, 0, 0, 0, &answer), 1);
  EXPECT_EQ(answer, 0x07003E80);
  EXPECT_EQ(sink.NotifyWait(WPN_TEXTDONE, 0, 0, 0, 0, nullptr), 1);
  EXPECT_EQ(sink.Notify(WPN_STATUS, 1, 1), 1);
  client.join();
  EXPECT_EQ(line.GetState(), CAbstractLineStatus::kReady) << "text done sets the line back to Ready";
  EXPECT_TRUE(line.Changed());
  EXPECT_EQ(sink.Disconnect(), 1);
  EXPECT_FALSE(sink.IsConnected());
  // Once disconnected, sending and a second Disconnect report 0 instead of failing harder.
  EXPECT_EQ(sink.Notify(WPN_STATUS, 0, 1), 0);
  EXPECT_EQ(sink.Disconnect(), 0);
}

TEST(NotifySink, AbortEndsABlockedWaitForAnAnswer) {
  server_test::NotifyListener port;
  CSockSpeechNotifySink sink(Loopback(), static_cast<int>(port.port()));
  ASSERT_EQ(sink.Connect(0, 0), 1);
  ASSERT_TRUE(port.Accept());
  // The delay lets the main thread get into its wait first, so that Abort has to wake it.
  std::thread aborter([&sink] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    sink.Abort();
  });
  const auto start = std::chrono::steady_clock::now();
  int answer = 0;
  // Nothing calls port.Next() in this test, so only Abort can end the wait, and the result is 0.
  EXPECT_EQ(sink.NotifyWait(WPN_FREESPACE, 0, 0, 0, 0, &answer), 0) << "the client never answers";
  aborter.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

}  // namespace
