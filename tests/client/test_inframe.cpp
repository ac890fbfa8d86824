/*
 * Pins down the layout and sending state of CInFrame, the block that carries a notification or a
 * reply. A block is a 36-byte header of nine words, then the data, then four spare bytes, so its
 * total is the data length plus 40. The Make calls fill a buffer that the object keeps from frame
 * to frame, and BytePtrToWrite and Write then track how much of it has been sent. No socket is
 * involved.
 */
#include "client/inframe.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/byteio.h"

using namespace kvx::wire;

namespace {

TEST(InFrame, NotificationWithoutDataIsFortyBytes) {
  CInFrame frame;
  ASSERT_NE(frame.MakeMsgTrm(WPN_STATUS, 0, 1, 1, 0), nullptr);
  EXPECT_EQ(frame.Total(), 40u);
  EXPECT_EQ(frame.Word(kInValue), 0u);
  EXPECT_EQ(frame.Word(kInDataLength), 0u);
  EXPECT_EQ(frame.Word(kInId), WPN_STATUS);
  EXPECT_EQ(frame.Word(kInWparam), 0u);
  EXPECT_EQ(frame.Word(kInLparam), 1u);
  EXPECT_EQ(frame.Word(kInFlags), 1u);
}

TEST(InFrame, AudioNotificationCarriesItsDataAndNoAddress) {
  std::vector<unsigned char> audio(100);
  for (size_t i = 0; i < audio.size(); ++i) audio[i] = static_cast<unsigned char>(i);
  const WPNDataRecord record{WPD_AUDIO, 100, audio.data()};
  CInFrame frame;
  // For WPN_DATA the third argument is the address of a record. The frame takes the record's bytes
  // and kind, and its lparam word must stay 0, because an address means nothing to the receiving
  // process.
  ASSERT_NE(frame.MakeMsgTrm(WPN_DATA, 0, reinterpret_cast<long>(&record), 0, 0), nullptr);
  EXPECT_EQ(frame.Total(), 140u);
  EXPECT_EQ(frame.Word(kInDataLength), 100u);
  EXPECT_EQ(frame.Word(kInValue), WPD_AUDIO);
  EXPECT_EQ(frame.Word(kInLparam), 0u);
  EXPECT_EQ(std::memcmp(frame.Bytes() + 36, audio.data(), 100), 0);
  EXPECT_EQ(kvx::get_le32(frame.Bytes() + 136), 0u);  // spare
  // A later frame reuses the buffer.
  ASSERT_NE(frame.MakeMsgTrm(WPN_TEXTDONE, 0, 0, 1, 0), nullptr);
  EXPECT_EQ(frame.Total(), 40u);
}

TEST(InFrame, ModeListReplyHoldsEveryRecord) {
  std::vector<unsigned char> records(3 * kModeInfoSize, 0x11);
  CInFrame frame;
  ASSERT_NE(frame.MakeCopyDataTrm(records.size(), records.data(), WP_REPLY_MODEINFO, 7), nullptr);
  EXPECT_EQ(frame.Total(), 40u + 3 * 2856u);
  EXPECT_EQ(frame.Word(kInValue), 0u);
  EXPECT_EQ(frame.Word(kInDataLength), 3 * 2856u);
  EXPECT_EQ(frame.Word(kInReserved28), 7u);
  EXPECT_EQ(frame.Word(kInReserved32), 0u);
}

TEST(InFrame, PartialSendsResumeWhereTheyStopped) {
  CInFrame frame;
  // 60 data bytes plus 40 make the 100 bytes to send; Write(30) therefore leaves 70.
  ASSERT_NE(frame.AllocTrm(60), nullptr);
  unsigned long n = 0;
  const unsigned char* p = frame.BytePtrToWrite(&n);
  ASSERT_EQ(p, frame.Bytes());
  EXPECT_EQ(n, 100u);
  EXPECT_EQ(frame.Write(30), 70u);
  p = frame.BytePtrToWrite(&n);
  EXPECT_EQ(p, frame.Bytes() + 30);
  EXPECT_EQ(n, 70u);
  EXPECT_EQ(frame.Write(70), 0u);
  EXPECT_EQ(frame.BytePtrToWrite(&n), nullptr);
  EXPECT_EQ(n, 0u);
  frame.Rewind();
  EXPECT_EQ(frame.BytePtrToWrite(&n), frame.Bytes());
}

TEST(InFrame, OversizedFrameIsRefusedAndTheOldOneKept) {
  CInFrame frame;
  ASSERT_NE(frame.MakeMsgTrm(WPN_NEEDTEXT, 0, 0, 0, 0), nullptr);
  // One byte over the limit must fail before the current frame is touched.
  EXPECT_EQ(frame.AllocTrm(kMaxFrameData + 1), nullptr);
  EXPECT_EQ(frame.Total(), 40u);
  EXPECT_EQ(frame.Word(kInId), WPN_NEEDTEXT);
}

TEST(InFrame, SwapReversesTheNineHeaderWords) {
  CInFrame frame;
  // Four different arguments make an exchanged word show up after the swap.
  ASSERT_NE(frame.MakeMsgTrm(WPN_STATUS, 1, 2, 3, 4), nullptr);
  frame.Swap();
  const unsigned char* b = frame.Bytes();
  EXPECT_EQ(kvx::get_be32(b + kInTotal), 40u);
  EXPECT_EQ(kvx::get_be32(b + kInId), WPN_STATUS);
  EXPECT_EQ(kvx::get_be32(b + kInWparam), 1u);
  EXPECT_EQ(kvx::get_be32(b + kInLparam), 2u);
  EXPECT_EQ(kvx::get_be32(b + kInFlags), 3u);
  EXPECT_EQ(kvx::get_be32(b + kInReserved28), 4u);
}

}  // namespace
