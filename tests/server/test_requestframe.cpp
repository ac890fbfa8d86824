/*
 * Tests how a byte stream is cut into request frames and how a complete frame is decoded.
 * ReceiveAt offers room, the caller copies bytes there, and Commit takes their count and reports
 * whether the frame is complete, unfinished or bad. After Complete, Data and Total give the frame
 * to DecodeRequest, and Next drops it and judges the bytes that came in behind it. The decoding
 * tests at the end skip the reader and pass whole frames directly.
 */
#include "server/requestframe.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/byteio.h"
#include "client/outframe.h"
#include "client/wirerecords.h"
#include "malformed_frames.h"

using namespace kvx::wire;
using server_test::Request;

namespace {

// Feeds bytes in pieces of `step` and returns the last progress.
CRequestFrame::Progress Feed(CRequestFrame& reader, const std::vector<unsigned char>& bytes, size_t step) {
  // Stands in for the socket: each round copies the least of what the reader wants, `step` and
  // what is left. Empty input returns NeedMore.
  size_t at = 0;
  CRequestFrame::Progress progress = CRequestFrame::Progress::NeedMore;
  while (at < bytes.size()) {
    size_t wanted = 0;
    unsigned char* to = reader.ReceiveAt(&wanted);
    // Without room the loop could not advance and would never end.
    if (to == nullptr || wanted == 0) return CRequestFrame::Progress::NoMemory;
    const size_t n = std::min({wanted, step, bytes.size() - at});
    std::memcpy(to, bytes.data() + at, n);
    at += n;
    progress = reader.Commit(n);
    // Stops at the first Complete or Bad, so bytes not yet copied by then never reach the reader.
    if (progress != CRequestFrame::Progress::NeedMore) break;
  }
  return progress;
}

TEST(RequestFrame, AssembledFromSingleBytes) {
  // The length 4 makes the string include its terminating zero, which the text length counts too.
  const auto frame = Request(WP_SAYTEXT, {std::string("abc", 4)}, 0, 4);
  CRequestFrame reader;
  EXPECT_TRUE(reader.Idle());
  ASSERT_EQ(Feed(reader, frame, 1), CRequestFrame::Progress::Complete);
  // 60 bytes of frame around the 4 bytes of text.
  EXPECT_EQ(reader.Total(), 64u);
  ServerRequest request;
  ASSERT_EQ(DecodeRequest(reader.Data(), reader.Total(), request), RequestCheck::Ok);
  EXPECT_STREQ(request.text, "abc");
  EXPECT_EQ(request.textLength, 4u);
  EXPECT_EQ(reader.Next(), CRequestFrame::Progress::NeedMore);
  EXPECT_TRUE(reader.Idle());
}

// A small request comes in one receive; bytes past it are the next frame's,
// whole or in part.
TEST(RequestFrame, FramesReceivedTogetherAreTakenInTurn) {
  const auto first = Request(WP_SAYTEXT, {std::string("abc", 4)}, 0, 4);
  const auto second = Request(WP_GETSTATUS);
  const auto third = Request(WP_SAYTEXT, {std::string("defgh", 6)}, 0, 6);
  std::vector<unsigned char> stream(first);
  stream.insert(stream.end(), second.begin(), second.end());
  // Only the first 10 of the third frame's 66 bytes (60 + 6) go into the first receive.
  stream.insert(stream.end(), third.begin(), third.begin() + 10);

  CRequestFrame reader;
  size_t wanted = 0;
  unsigned char* to = reader.ReceiveAt(&wanted);
  ASSERT_NE(to, nullptr);
  // The whole stream is copied in one go, so the room offered must hold all of it.
  ASSERT_GE(wanted, stream.size());
  std::memcpy(to, stream.data(), stream.size());
  ASSERT_EQ(reader.Commit(stream.size()), CRequestFrame::Progress::Complete);
  ServerRequest request;
  // Total covers the first frame alone, although more bytes have been committed.
  ASSERT_EQ(reader.Total(), first.size());
  ASSERT_EQ(DecodeRequest(reader.Data(), reader.Total(), request), RequestCheck::Ok);
  EXPECT_STREQ(request.text, "abc");

  ASSERT_EQ(reader.Next(), CRequestFrame::Progress::Complete);
  ASSERT_EQ(DecodeRequest(reader.Data(), reader.Total(), request), RequestCheck::Ok);
  EXPECT_EQ(request.frame.code, WP_GETSTATUS);

  ASSERT_EQ(reader.Next(), CRequestFrame::Progress::NeedMore);
  // NeedMore alone does not mean empty: the 10 bytes of the third frame are held, and Idle tells
  // the two cases apart.
  EXPECT_FALSE(reader.Idle());
  // The remaining 56 bytes arrive in pieces of 7 and join the 10 already held.
  ASSERT_EQ(Feed(reader, {third.begin() + 10, third.end()}, 7), CRequestFrame::Progress::Complete);
  ASSERT_EQ(DecodeRequest(reader.Data(), reader.Total(), request), RequestCheck::Ok);
  EXPECT_STREQ(request.text, "defgh");
  EXPECT_EQ(reader.Next(), CRequestFrame::Progress::NeedMore);
  EXPECT_TRUE(reader.Idle());
}

// An impossible length behind a good frame ends the connection when that
// frame is done; dropping a frame drops what followed it.
TEST(RequestFrame, WhatFollowsAFrameIsCheckedAndDroppedWithIt) {
  auto stream = Request(WP_GETSTATUS);
  // Read as a little-endian length this is 1, less than any frame can be.
  const unsigned char bad[4] = {1, 0, 0, 0};
  stream.insert(stream.end(), bad, bad + 4);
  CRequestFrame reader;
  // The good frame is still reported as Complete; the bad length shows only when Next reaches it.
  ASSERT_EQ(Feed(reader, stream, stream.size()), CRequestFrame::Progress::Complete);
  EXPECT_EQ(reader.Next(), CRequestFrame::Progress::Bad);

  CRequestFrame dropped;
  auto two = Request(WP_GETSTATUS);
  two.insert(two.end(), two.begin(), two.end());
  ASSERT_EQ(Feed(dropped, two, two.size()), CRequestFrame::Progress::Complete);
  // Unlike Next, which would move on to the second frame, Reset discards both.
  dropped.Reset();
  EXPECT_TRUE(dropped.Idle());
}

TEST(RequestFrame, LargeTextGrowsWithTheBytesThatArrive) {
  const std::string text(300000, 'a');
  const auto frame = Request(WP_SAYTEXT, {text + '\0'}, 0, static_cast<uint32_t>(text.size() + 1));
  CRequestFrame reader;
  // These four bytes announce 300061 bytes: 60 + 300000 characters + the terminator. The buffer
  // must still have its initial size, so a peer that sends only a length costs no extra memory.
  ASSERT_EQ(Feed(reader, {frame.begin(), frame.begin() + 4}, 4), CRequestFrame::Progress::NeedMore);
  EXPECT_EQ(reader.Capacity(), CRequestFrame::kInitialCapacity) << "nothing reserved for an announcement";
  // The rest comes in pieces of up to 100000 bytes, or less where the reader asks for less, so the
  // buffer has to grow while keeping what it holds.
  ASSERT_EQ(Feed(reader, {frame.begin() + 4, frame.end()}, 100000), CRequestFrame::Progress::Complete);
  ServerRequest request;
  ASSERT_EQ(DecodeRequest(reader.Data(), reader.Total(), request), RequestCheck::Ok);
  EXPECT_EQ(std::strlen(request.text), text.size());
}

TEST(RequestFrame, ImpossibleLengthsEndTheConnection) {
  // 59 is one below the smallest frame and kMaxRequestTotal + 1 one above the largest; 0xFFFFFFFF
  // would wrap around if a size were added to it in 32 bits. Four bytes suffice for the verdict,
  // before any of the body arrives.
  for (uint32_t total : {0u, 4u, 59u, kMaxRequestTotal + 1, 0xFFFFFFFFu}) {
    unsigned char head[4];
    kvx::put_le32(head, total);
    CRequestFrame reader;
    EXPECT_EQ(Feed(reader, {head, head + 4}, 4), CRequestFrame::Progress::Bad) << total;
  }
}

TEST(RequestFrame, MalformedFramesAreViolations) {
  for (const server_test::MalformedFrame& c : server_test::MalformedFrames()) {
    ServerRequest request;
    // EXPECT rather than ASSERT lets the remaining cases run after a failure, and c.what names the
    // one that failed.
    EXPECT_EQ(DecodeRequest(c.bytes.data(), c.bytes.size(), request), RequestCheck::Violation) << c.what;
  }
}

TEST(RequestFrame, WellFormedRequestsDecode) {
  std::vector<unsigned char> open(kOpenParamSize);
  EncodeOpenParam(MakeOpenParam("Ondine16", 0x40C, 2), open.data());
  ServerRequest request;
  // Building the string from iterators keeps the zero bytes inside the encoded record; a C string
  // would end at the first one.
  auto frame = Request(WP_OPEN, {std::string(open.begin(), open.end())});
  ASSERT_EQ(DecodeRequest(frame.data(), frame.size(), request), RequestCheck::Ok);
  EXPECT_STREQ(request.open.voice, "Ondine16");
  EXPECT_EQ(request.open.language, 0x40Cu);

  // The same request object is decoded into again, so a missing text must read as null here
  // whatever came before.
  frame = Request(WP_SAYTEXT);
  ASSERT_EQ(DecodeRequest(frame.data(), frame.size(), request), RequestCheck::Ok);
  EXPECT_EQ(request.text, nullptr) << "no text: the channel answers it";

  // Decoding judges the form of a frame, not whether its code is known, so this is Ok and not a
  // Violation.
  frame = Request(99);
  ASSERT_EQ(DecodeRequest(frame.data(), frame.size(), request), RequestCheck::Ok) << "unknown codes are answered";
  EXPECT_EQ(request.frame.code, 99u);
}

}  // namespace
