/*
 * Exercises CNotifyReader, which rebuilds notification frames from a byte stream that may be cut
 * anywhere. The caller asks Next for a place and a length, copies bytes there and reports the
 * number to Commit, which answers More, Frame or Bad. After Frame the header words and data can be
 * read until Reset prepares for the next frame. The feed helper runs this cycle for most tests,
 * which vary the cuts, the lengths, the byte order and the destination of the data.
 */
#include "client/notifyreader.h"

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

struct Delivered {
  uint32_t id;
  std::vector<unsigned char> data;
  size_t at;  // bytes fed when the frame was delivered
};

// Keeps the answer to every Commit as well as the frames, so that a test can count refusals.
struct FeedResult {
  std::vector<Step> steps;
  std::vector<Delivered> frames;
};

// Feeds bytes in pieces of the given sizes (the last size repeats), as a
// socket would hand them over, and collects every delivered frame.
FeedResult feed(CNotifyReader& reader, const std::vector<unsigned char>& bytes,
                std::vector<size_t> pieces) {
  FeedResult result;
  size_t pos = 0;
  for (size_t piece = 0; pos < bytes.size(); ++piece) {
    // Once the list of sizes is used up its last entry repeats, and the final piece is cut to what
    // is left. Sizes 5 and 40 on a 40-byte frame give pieces of 5 and 35.
    const size_t want = std::min(pieces[std::min(piece, pieces.size() - 1)], bytes.size() - pos);
    // One piece may need several commits, because a span covers no more than the reader wants at
    // that point, for instance just the rest of the header.
    for (size_t given = 0; given < want;) {
      const auto span = reader.Next();
      const size_t n = std::min(span.len, want - given);
      std::memcpy(span.ptr, &bytes[pos + given], n);
      given += n;
      const Step step = reader.Commit(n);
      result.steps.push_back(step);
      if (step == Step::Bad) return result;
      if (step == Step::Frame) {
        // The data is copied out before Reset, after which the reader's buffer belongs to the next
        // frame.
        result.frames.push_back({reader.Word(kInId),
                                 {reader.Data(), reader.Data() + reader.DataLength()},
                                 pos + given});
        reader.Reset();
      }
    }
    pos += want;
  }
  return result;
}

size_t count(const std::vector<Step>& steps, Step s) { return std::count(steps.begin(), steps.end(), s); }

TEST(NotifyReader, DeliversAFrameWhateverTheCuts) {
  const auto frame = notification(WPN_DATA, 0, pattern(1000));
  // 1000 data bytes make a frame of 1040. The cuts take it whole, after 40 bytes, byte by byte,
  // and with the last spare byte arriving alone.
  const std::vector<std::vector<size_t>> cuts = {{1040}, {40, 1000}, {1}, {3, 37, 999, 1}};
  for (const auto& pieces : cuts) {
    CNotifyReader reader;
    const auto result = feed(reader, frame, pieces);
    ASSERT_EQ(result.frames.size(), 1u);
    EXPECT_EQ(result.frames[0].id, WPN_DATA);
    EXPECT_EQ(result.frames[0].data, pattern(1000));
    EXPECT_EQ(result.frames[0].at, frame.size()) << "delivered before its last byte";
  }
}

TEST(NotifyReader, FortyByteFrameIsDeliveredAtOnce) {
  CNotifyReader reader;
  const auto result = feed(reader, notification(WPN_NEEDTEXT, 0, {}), {40});
  ASSERT_EQ(result.frames.size(), 1u);
  EXPECT_EQ(result.frames[0].id, WPN_NEEDTEXT);
}

TEST(NotifyReader, RefusesWhatThePeerCannotMean) {
  struct Case {
    const char* name;
    uint32_t total;
    uint32_t data_length;
  };
  // A total must equal the data length plus 40. For a total of 50 only 10 fits, so 9 and 11 are
  // both refused. In the case beyond the maximum the two lengths agree, which leaves the limit as
  // the only ground for refusal.
  const Case cases[] = {
      {"total zero", 0, 0},
      {"total below the header", 36, 0},
      {"total one short", 39, 0},
      {"total beyond maximum", kMaxInFrameTotal + 1, kMaxInFrameTotal - 39},
      {"all ones", 0xFFFFFFFFu, 0},
      {"data length beyond total", 50, 11},
      {"data length short of total", 50, 9},
      {"huge data length", 50, 0xFFFFFFF0u},
  };
  for (const auto& c : cases) {
    std::vector<unsigned char> f(40, 0);
    kvx::put_le32(&f[kInTotal], c.total);
    kvx::put_le32(&f[kInDataLength], c.data_length);
    // At least a full header is supplied and at most 100 bytes, so a claimed total of 0xFFFFFFFF
    // does not make the test allocate that much.
    f.resize(std::max<size_t>(40, std::min<uint32_t>(c.total, 100)), 0);
    CNotifyReader reader;
    const auto result = feed(reader, f, {1});
    EXPECT_EQ(count(result.steps, Step::Bad), 1u) << c.name;
    EXPECT_TRUE(result.frames.empty()) << c.name;
  }
}

TEST(NotifyReader, ConvertsTheHeaderOfAPeerOfTheOtherOrder) {
  auto f = notification(WPN_STATUS, 1, {});
  // Reverses the nine header words, which are the part that depends on the peer's byte order.
  for (size_t off = 0; off < 36; off += 4) kvx::put_be32(&f[off], kvx::get_le32(&f[off]));
  CNotifyReader reader;
  reader.SetSwap(true);
  // The first cut falls inside the second header word, so conversion has to cope with a word that
  // arrives in two parts.
  const auto result = feed(reader, f, {5, 40});
  ASSERT_EQ(result.frames.size(), 1u);
  EXPECT_EQ(result.frames[0].id, WPN_STATUS);
}

TEST(NotifyReader, UserBufferTakesDataThatFitsAndNothingMore) {
  const auto untouched = [](const unsigned char* b, const unsigned char* e) {
    return std::all_of(b, e, [](unsigned char c) { return c == 0xEE; });
  };
  std::vector<unsigned char> user(100 + 8, 0xEE);  // 8 guard bytes
  CNotifyReader reader;
  reader.UseUserBuffer(user.data(), 100);
  const auto fits = feed(reader, notification(WPN_DATA, 0, pattern(100)), {13});
  ASSERT_EQ(fits.frames.size(), 1u);
  EXPECT_TRUE(std::equal(user.begin(), user.begin() + 100, pattern(100).begin()));
  // The four spare bytes follow the data on the wire but must not follow it into the application's
  // buffer, which has room for exactly 100.
  EXPECT_TRUE(untouched(user.data() + 100, user.data() + user.size())) << "spare bytes overflowed";

  // A block larger than the application's buffer goes to the library's own.
  std::fill(user.begin(), user.end(), 0xEE);
  const auto frame = notification(WPN_DATA, 0, pattern(101));
  for (size_t i = 0; i + 1 < frame.size();) {  // all but the last byte
    auto span = reader.Next();
    const size_t n = std::min(span.len, frame.size() - 1 - i);
    std::memcpy(span.ptr, &frame[i], n);
    i += n;
    ASSERT_EQ(reader.Commit(n), Step::More);
  }
  // Asked while the frame still lacks a byte: the destination is settled from the announced length
  // of 101, not after the data has been written.
  EXPECT_FALSE(reader.DataInUserBuffer());
  *reader.Next().ptr = frame.back();
  ASSERT_EQ(reader.Commit(1), Step::Frame);
  EXPECT_TRUE(std::equal(reader.Data(), reader.Data() + 101, pattern(101).begin()));
  EXPECT_TRUE(untouched(user.data(), user.data() + user.size()));
}

TEST(NotifyReader, ReadsFramesBackToBack) {
  auto bytes = notification(WPN_DATA, 0, pattern(10));
  const auto second = notification(WPN_TEXTDONE, 1, {});
  bytes.insert(bytes.end(), second.begin(), second.end());
  CNotifyReader reader;
  // Both frames are offered in one piece of 90 bytes. The first must end after 50, leaving the
  // rest for the second.
  const auto result = feed(reader, bytes, {bytes.size()});
  ASSERT_EQ(result.frames.size(), 2u);
  EXPECT_EQ(result.frames[1].id, WPN_TEXTDONE);
}

TEST(NotifyReader, CommitBeyondTheSpanIsRefused) {
  CNotifyReader reader;
  // A fresh reader asks for no more than the 36 header bytes, so a count of 37 cannot be right.
  EXPECT_EQ(reader.Commit(37), Step::Bad);
}

}  // namespace
