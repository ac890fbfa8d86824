/*
 * Tests CReadAhead, which sits between the socket and a CNotifyReader so that one receive can
 * bring in several frames. Drain first moves bytes already held into the reader. While that
 * answers More, Room says where the next receive may write and Received passes the new bytes on.
 * After Frame the caller takes the data, resets the reader and drains again, and HoldsFrame tells
 * whether the next read can finish without the socket. The read_stream helper runs this cycle over
 * a prepared stream.
 */
#include "client/readahead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/byteio.h"
#include "notify_frames.h"

using namespace kvx::wire;
using Step = CNotifyReader::Step;
using kvx::test::notification;
using kvx::test::pattern;

namespace {

// The three frames of most cases: audio, an event without data, a question.
std::vector<unsigned char> three_frames(size_t audio_bytes) {
  std::vector<unsigned char> bytes = notification(WPN_DATA, 1, pattern(audio_bytes));
  for (const auto& f : {notification(WPN_TEXTDONE, 1, {}), notification(WPN_FREESPACESTATUS, 0, {})}) {
    bytes.insert(bytes.end(), f.begin(), f.end());
  }
  return bytes;
}

struct Taken {
  uint32_t id;
  std::vector<unsigned char> data;
  bool next_held;  // HoldsFrame right after this frame
};

struct ReadResult {
  std::vector<Taken> frames;
  size_t receives = 0;
  bool bad = false;
};

// Reads stream through a read-ahead as the transport does; the socket
// stand-in hands over at most piece bytes per receive (0: all it has).
ReadResult read_stream(CReadAhead& ahead, CNotifyReader& reader, const std::vector<unsigned char>& stream, size_t piece) {
  ReadResult run;
  size_t pos = 0;
  for (;;) {
    // Held bytes come first. They may already contain a whole frame, and waiting on the socket
    // then could block with an answer in hand.
    Step step = ahead.Drain(reader);
    while (step == Step::More) {
      // The stream ends while the reader wants more, which is the normal way out, also when a
      // frame is left incomplete.
      if (pos == stream.size()) return run;
      const auto room = ahead.Room(reader);
      // Without room no byte would ever move and the loop would not end, so this is reported as a
      // failure.
      if (room.len == 0) {
        ADD_FAILURE() << "no room offered";
        return run;
      }
      size_t n = std::min(room.len, stream.size() - pos);
      if (piece != 0) n = std::min(n, piece);
      std::memcpy(room.ptr, &stream[pos], n);
      pos += n;
      ++run.receives;
      step = ahead.Received(reader, n);
    }
    if (step == Step::Bad) {
      run.bad = true;
      return run;
    }
    // HoldsFrame is asked before the reader is reset, so it speaks of the bytes behind the frame
    // just delivered.
    run.frames.push_back(
        {reader.Word(kInId), {reader.Data(), reader.Data() + reader.DataLength()}, ahead.HoldsFrame(false)});
    reader.Reset();
  }
}

TEST(ReadAhead, TakesWholeFramesWhateverTheReceives) {
  struct Case {
    const char* name;
    size_t capacity;
    size_t piece;
    size_t audio;
  };
  // With 300 audio bytes the stream is 340 + 40 + 40 = 420 bytes. Receives of 70 make the fifth
  // one carry the last 60 bytes of the first frame and the first 10 of the second. The small
  // capacities force a frame of 1040 bytes through a buffer that cannot hold it.
  const Case cases[] = {
      {"one byte per receive", CReadAhead::kDefaultCapacity, 1, 300},
      {"frames split across receives", CReadAhead::kDefaultCapacity, 70, 300},
      {"every frame in one receive", CReadAhead::kDefaultCapacity, 0, 300},
      {"frame longer than the buffer", 64, 0, 1000},
      {"small buffer, odd receives", 50, 37, 1000},
      {"one-byte buffer", 1, 0, 100},
  };
  for (const Case& c : cases) {
    const auto stream = three_frames(c.audio);
    CReadAhead ahead(c.capacity);
    CNotifyReader reader;
    const ReadResult run = read_stream(ahead, reader, stream, c.piece);
    EXPECT_FALSE(run.bad) << c.name;
    ASSERT_EQ(run.frames.size(), 3u) << c.name;
    EXPECT_EQ(run.frames[0].id, WPN_DATA) << c.name;
    EXPECT_EQ(run.frames[0].data, pattern(c.audio)) << c.name;
    EXPECT_EQ(run.frames[1].id, WPN_TEXTDONE) << c.name;
    EXPECT_EQ(run.frames[2].id, WPN_FREESPACESTATUS) << c.name;
    EXPECT_FALSE(run.frames[2].next_held) << c.name;
    EXPECT_EQ(ahead.Held(), 0u) << c.name;
    if (c.piece == 1) {
      EXPECT_EQ(run.receives, stream.size()) << c.name;
    }
  }
}

TEST(ReadAhead, FramesThatArrivedTogetherCostOneReceive) {
  const auto stream = three_frames(16000);
  CReadAhead ahead;
  CNotifyReader reader;
  const ReadResult run = read_stream(ahead, reader, stream, 0);
  ASSERT_EQ(run.frames.size(), 3u);
  // All 16120 bytes must fit into the first receive, so both later frames are served without
  // touching the socket.
  EXPECT_EQ(run.receives, 1u);
  EXPECT_TRUE(run.frames[0].next_held);
  EXPECT_TRUE(run.frames[1].next_held);
}

TEST(ReadAhead, AFrameNotYetWholeIsNotHeld) {
  auto stream = notification(WPN_TEXTDONE, 1, {});
  const auto partial = notification(WPN_DATA, 1, pattern(100));
  // The second frame lacks just its last spare byte: 139 of 140 bytes are there, and that must not
  // count as held.
  stream.insert(stream.end(), partial.begin(), partial.end() - 1);
  CReadAhead ahead;
  CNotifyReader reader;
  const ReadResult run = read_stream(ahead, reader, stream, 0);
  ASSERT_EQ(run.frames.size(), 1u);
  EXPECT_FALSE(run.frames[0].next_held);
  EXPECT_EQ(ahead.Held(), 0u) << "the partial frame went on into the reader";
}

TEST(ReadAhead, ABadFrameBehindAGoodOneIsHeldAndRefused) {
  auto stream = notification(WPN_TEXTDONE, 1, {});
  auto bad = notification(WPN_DATA, 1, pattern(10));
  // The frame's total is 50, so a data length of 4000 contradicts it.
  kvx::put_le32(&bad[kInDataLength], 4000);  // beyond the total
  stream.insert(stream.end(), bad.begin(), bad.end());
  CReadAhead ahead;
  CNotifyReader reader;
  const ReadResult run = read_stream(ahead, reader, stream, 0);
  ASSERT_EQ(run.frames.size(), 1u);
  // A frame that will be refused counts as held too, because the next read can give its result
  // without more bytes.
  EXPECT_TRUE(run.frames[0].next_held) << "the next read must not wait for the peer";
  EXPECT_TRUE(run.bad);

  // A total no frame can have is refused as soon as its four bytes are held.
  std::vector<unsigned char> huge(8, 0);
  kvx::put_le32(huge.data(), kMaxInFrameTotal + 1);
  CReadAhead held;
  CNotifyReader fresh;
  const ReadResult refused = read_stream(held, fresh, huge, 0);
  EXPECT_TRUE(refused.bad);
  EXPECT_TRUE(refused.frames.empty());
}

TEST(ReadAhead, DataReadAheadStillGoesToTheApplicationsBuffer) {
  std::vector<unsigned char> user(300 + 8, 0xEE);  // 8 guard bytes
  CReadAhead ahead;
  CNotifyReader reader;
  // The buffer is set before any bytes arrive, since the destination is chosen while the frame is
  // being read.
  reader.UseUserBuffer(user.data(), 300);
  const auto stream = three_frames(300);
  Step step = Step::More;
  while (step == Step::More) {
    const auto room = ahead.Room(reader);
    // The whole stream, 420 bytes, goes in with one receive, so the audio reaches the
    // application's buffer by way of the read-ahead.
    ASSERT_GE(room.len, stream.size());
    std::memcpy(room.ptr, stream.data(), stream.size());
    step = ahead.Received(reader, stream.size());
  }
  ASSERT_EQ(step, Step::Frame);
  EXPECT_TRUE(reader.DataInUserBuffer());
  EXPECT_TRUE(std::equal(user.begin(), user.begin() + 300, pattern(300).begin()));
  EXPECT_TRUE(std::all_of(user.begin() + 300, user.end(), [](unsigned char b) { return b == 0xEE; }))
      << "spare bytes overflowed";
}

TEST(ReadAhead, AReceiveLongerThanItsRoomIsRefused) {
  CReadAhead ahead(64);
  CNotifyReader reader;
  const auto room = ahead.Room(reader);
  ASSERT_EQ(room.len, 64u);
  // Room offered 64 bytes, so a count of 65 would mean a write past its end; it is refused rather
  // than passed on to the reader.
  EXPECT_EQ(ahead.Received(reader, 65), Step::Bad);
}

}  // namespace
