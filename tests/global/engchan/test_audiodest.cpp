// The audio destination object against a scripted client: block sizes
// within the reported free space, a paused client, finished texts, events,
// coded items and refused blocks.
#include "global/engchan/audiodest.h"

#include <gtest/gtest.h>

#include <memory>

#include "ecoute/waveout/wvo_format.h"
#include "global/engchan/serverconf.h"
#include "global/syc/sycitems.h"
#include "audio_test_support.h"

namespace {

using namespace audio_test;

// Drives a CAudioDest through a BridgeChannel whose sink plays the client and keeps the frames it
// gets. A test sets the client word, a running or paused flag joined with a count of free bytes,
// then queues samples, events or coded items and calls IADPump or WaitRoom to move them. The
// frames in the sink and the bridge's flow_word then show what went out and how much room is left.
// The client word has to be set before the pump that should obey it, and a post has to precede a
// WaitRoom that would otherwise sleep.
class AudioDestTest : public ::testing::Test {
 protected:
  std::unique_ptr<CAudioDest> Make(int coding = WAVE_FORMAT_PCM, int rate = 8000) {
    return CAudioDest::Create(&channel_.bridge(), rate, coding, kvx::server_capacity());
  }
  // Pumps until the queue is empty (or nothing moves any more).
  static void Drain(CAudioDest& dest) {
    // The bound keeps a client that takes nothing from hanging the test; callers check the byte
    // totals themselves.
    for (int i = 0; i < 1000 && dest.queued_bytes() > 0; ++i) dest.IADPump();
  }

  RateControlScope rate_{kvx::kCapacityUnpaced};
  BridgeChannel channel_;
};

TEST_F(AudioDestTest, RegistersWithTheBridgeAndRefusesG721) {
  {
    // The inner scope destroys the object, which must take its pointer out of the bridge again.
    auto dest = Make();
    ASSERT_NE(dest, nullptr);
    EXPECT_EQ(channel_.bridge().audio_out, dest.get());
  }
  EXPECT_EQ(channel_.bridge().audio_out, nullptr);
  EXPECT_EQ(Make(WAVE_FORMAT_G721), nullptr);
}

struct BlockCase {
  int coding;
  uint32_t free;
  size_t samples;
};

TEST_F(AudioDestTest, BlocksNeverExceedTheReportedFreeSpace) {
  // The first case queues 10000 bytes against 1000 free, so it needs at least ten blocks; in the
  // last one 4000 bytes fit into 16000 at once.
  const BlockCase cases[] = {
      {WAVE_FORMAT_PCM, 1000, 5000},
      {WAVE_FORMAT_PCM, 1001, 777},  // an odd free count still sends whole samples
      {WAVE_FORMAT_ALAW, 300, 2000},
      {WAVE_FORMAT_MULAW, 16000, 4000},
  };
  for (const BlockCase& c : cases) {
    channel_.sink().clear();
    channel_.sink().set_client_word(kRunning | c.free);
    auto dest = Make(c.coding);
    const auto samples = tone(c.samples);
    ASSERT_EQ(dest->PutLinear(samples.data(), static_cast<int>(samples.size())), 1);
    Drain(*dest);
    const auto blocks = channel_.sink().frames_of(WPN_DATA, WPD_AUDIO);
    ASSERT_FALSE(blocks.empty());
    for (const Frame& f : blocks) {
      EXPECT_LE(f.data.size(), c.free) << "coding " << c.coding;
      EXPECT_EQ(f.data.size() % wvo_block_size(c.coding), 0u);
    }
    // The total shows that cutting into blocks neither loses nor repeats a sample: 777 PCM samples
    // must arrive as 1554 bytes.
    EXPECT_EQ(channel_.sink().audio_bytes(), c.samples * wvo_block_size(c.coding)) << "coding " << c.coding;
  }
}

TEST_F(AudioDestTest, ConvertsToTheOutputCoding) {
  channel_.sink().set_client_word(kRunning | 16000);
  auto dest = Make(WAVE_FORMAT_ALAW);
  const int16_t samples[] = {0, 32767, -32768};
  dest->PutLinear(samples, 3);
  dest->IADPump();
  const auto blocks = channel_.sink().frames_of(WPN_DATA, WPD_AUDIO);
  ASSERT_EQ(blocks.size(), 1u);
  // A-law inverts every other bit (XOR 0x55): zero is 0x80 and becomes 0xd5, the positive peak
  // 0xff becomes 0xaa, and the negative peak 0x7f becomes 0x2a.
  EXPECT_EQ(blocks[0].data, (std::vector<uint8_t>{0xd5, 0xaa, 0x2a}));
}

TEST_F(AudioDestTest, APausedClientGetsNothingUntilItWakesTheEngine) {
  // There is room for 16000 bytes, so only the paused flag can hold the audio back.
  channel_.sink().set_client_word(kPaused | 16000);
  auto dest = Make();
  const auto samples = tone(2000);
  dest->PutLinear(samples.data(), 2000);
  dest->IADPump();
  EXPECT_EQ(channel_.sink().audio_bytes(), 0u);

  // Waiting for the queue to drain asks the client and sleeps until it
  // wakes the engine (here: a post made beforehand, so the wait returns).
  channel_.PostTextEvent();
  EXPECT_NE(dest->WaitRoom(true), IAD_EMPTY);
  EXPECT_EQ(channel_.sink().audio_bytes(), 0u);
  const auto questions = channel_.sink().frames_of(WPN_FREESPACESTATUS);
  ASSERT_FALSE(questions.empty());
  EXPECT_TRUE(questions.front().answered);

  // The client resumes with WP_WAKEUP: its word reaches the bridge.
  channel_.sink().set_client_word(kRunning | 16000);
  channel_.Wakeup(kRunning | 16000);
  EXPECT_EQ(dest->WaitRoom(true), IAD_EMPTY);
  // 2000 samples of 2 bytes, so the pause lost nothing.
  EXPECT_EQ(channel_.sink().audio_bytes(), 4000u);
}

TEST_F(AudioDestTest, AFlushWithNothingQueuedReportsTheTextDoneAtTheNextPump) {
  auto dest = Make();
  dest->Notif(IAD_EVENT_TEXT_END, 0, nullptr, 0);
  EXPECT_TRUE(channel_.sink().frames_of(WPN_TEXTDONE).empty());
  // The end of the text is first reported by a pump, even with no audio queued: the event of type
  // 3 comes first, then WPN_TEXTDONE.
  dest->IADPump();
  const auto frames = channel_.sink().frames();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].kind, static_cast<uint32_t>(IAD_DATA_EVENT));
  EXPECT_EQ(event_of(frames[0]).type, 3u);
  EXPECT_EQ(frames[1].id, static_cast<uint32_t>(WPN_TEXTDONE));
  dest->IADPump();
  EXPECT_EQ(channel_.sink().frames_of(WPN_TEXTDONE).size(), 1u) << "reported once";
}

TEST_F(AudioDestTest, TheTextEndsOnlyAfterItsAudio) {
  // The 3000 bytes of this text need at least three blocks of 1000, so the end must wait through
  // several pumps.
  channel_.sink().set_client_word(kRunning | 1000);
  auto dest = Make();
  const auto samples = tone(1500);
  dest->PutLinear(samples.data(), 1500);
  dest->Notif(IAD_EVENT_CLIENT, 42, nullptr, 0);
  dest->Notif(IAD_EVENT_TEXT_END, 0, nullptr, 0);
  Drain(*dest);
  // Drain stops as soon as the queue is empty; one more pump lets a text end that is still pending
  // go out.
  dest->IADPump();
  const auto frames = channel_.sink().frames();
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.back().id, static_cast<uint32_t>(WPN_TEXTDONE));
  EXPECT_EQ(channel_.sink().audio_bytes(), 3000u);
  const auto events = channel_.sink().frames_of(WPN_DATA, IAD_DATA_EVENT);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(event_of(events[0]).type, 2u);
  EXPECT_EQ(event_of(events[0]).value, 42u);
  EXPECT_EQ(event_of(events[0]).position, 3000u) << "bytes queued since the text began";

  // The next text counts its positions from 0 again.
  channel_.sink().clear();
  dest->Notif(IAD_EVENT_VALUE, 7, nullptr, 0);
  // No pump comes before this check, so Notif itself must send the event. at(0) throws if there is
  // none, where an index would read past the end.
  EXPECT_EQ(event_of(channel_.sink().frames_of(WPN_DATA, IAD_DATA_EVENT).at(0)).position, 0u);
}

TEST_F(AudioDestTest, SilenceIsQueuedAsZeros) {
  auto dest = Make(WAVE_FORMAT_PCM, 16000);
  EXPECT_EQ(dest->PutSilence(500), 1);
  // 500 ms at 16000 Hz are 8000 samples of 2 bytes.
  EXPECT_EQ(dest->queued_bytes(), 16000u);
  EXPECT_EQ(dest->PutSilence(0), 1);
  EXPECT_EQ(dest->queued_bytes(), 16004u) << "at least 4 bytes";
}

TEST_F(AudioDestTest, AFullQueueRefusesUntilTheClientTakesAudio) {
  channel_.sink().set_client_word(kPaused | 16000);
  auto dest = Make();
  const auto block = tone(16000);  // 32000 bytes
  EXPECT_EQ(dest->PutLinear(block.data(), 16000), 1);
  EXPECT_EQ(dest->PutLinear(block.data(), 16000), 1);
  // Two blocks make 64000 bytes; a third would bring 96000. The refused call returns 0, and the
  // caller has to offer the block again.
  EXPECT_EQ(dest->PutLinear(block.data(), 16000), 0) << "65536 bytes hold two such blocks";
  // Posted beforehand so that WaitRoom returns although the client stays paused.
  channel_.PostTextEvent();
  EXPECT_EQ(dest->WaitRoom(false), IAD_FULL);
}

TEST_F(AudioDestTest, ClearAndResetDropTheQueue) {
  channel_.sink().set_client_word(kPaused | 16000);
  auto dest = Make();
  const auto samples = tone(100);
  dest->PutLinear(samples.data(), 100);
  // Leaves a text end pending, so Reset has to drop it along with the 200 bytes of audio.
  dest->Notif(IAD_EVENT_TEXT_END, 0, nullptr, 0);
  dest->Reset();
  EXPECT_EQ(dest->queued_bytes(), 0u);
  EXPECT_EQ(channel_.bridge().flow_word.load(), 0);
  dest->IADPump();
  EXPECT_TRUE(channel_.sink().frames_of(WPN_TEXTDONE).empty()) << "the text was dropped, not finished";
}

TEST_F(AudioDestTest, WithoutASinkTheAudioGoesNowhereAndTextsStillEnd) {
  // With no client there is no free count to obey, so a single pump empties the queue.
  channel_.bridge().sink = nullptr;
  auto dest = Make();
  const auto samples = tone(100);
  dest->PutLinear(samples.data(), 100);
  dest->Notif(IAD_EVENT_TEXT_END, 0, nullptr, 0);
  dest->IADPump();
  EXPECT_EQ(dest->queued_bytes(), 0u);
  // No post was made, so this must return without sleeping.
  EXPECT_EQ(dest->WaitRoom(true), IAD_EMPTY);
}

TEST_F(AudioDestTest, CodedItemsWaitForTheirSpaceAtTheClient) {
  auto dest = Make(WAVE_FORMAT_PCM, 16000);
  channel_.sink().set_client_word(kRunning | 3000);
  const SycItem silence = SycItemMake(SYC_SIL, 100);  // 3200 bytes at the client
  // 100 ms at 16000 Hz are 1600 samples or 3200 bytes, more than the 3000 free. The item is
  // refused whole and no frame goes out.
  EXPECT_EQ(dest->PutCoded(silence), 0);
  EXPECT_TRUE(channel_.sink().frames_of(WPN_DATA, IAD_DATA_CODED).empty());

  // Clears the word the bridge holds, so that the next attempt works with the client's new count
  // of 4000.
  channel_.bridge().flow_word = 0;
  channel_.sink().set_client_word(kRunning | 4000);
  EXPECT_EQ(dest->PutCoded(silence), 1);
  const auto coded = channel_.sink().frames_of(WPN_DATA, IAD_DATA_CODED);
  ASSERT_EQ(coded.size(), 1u);
  // The frame is a little-endian header: two bytes of type, two of length, here 0, and four of
  // value, here the 100 ms.
  ASSERT_EQ(coded[0].data.size(), 8u);
  EXPECT_EQ(kvx::get_le16(coded[0].data.data()), SYC_SIL);
  EXPECT_EQ(kvx::get_le16(coded[0].data.data() + 2), 0);
  EXPECT_EQ(kvx::get_le32(coded[0].data.data() + 4), 100u);
  // The space is charged by what the item will take once decoded, 4000 - 3200 = 800, not by the 8
  // bytes sent.
  EXPECT_EQ(channel_.bridge().flow_word.load(), static_cast<int32_t>(kRunning | 800));

  channel_.sink().set_client_word(kPaused | 60000);
  channel_.bridge().flow_word = 0;
  EXPECT_EQ(dest->PutCoded(silence), 0) << "a paused client gets nothing";
}

TEST_F(AudioDestTest, TheTableGoesAheadOfThePacketsItSizes) {
  auto dest = Make(WAVE_FORMAT_PCM, 16000);
  channel_.sink().set_client_word(kRunning | 16000);
  // A table of one block: 8000 Hz analysis, 25 coefficients, factor 2,
  // every coefficient 0 bits wide.
  std::vector<uint8_t> table(25 + 6 * 25 - 41, 0);
  kvx::put_le16(table.data() + 21, 8000);
  table[23] = 25;
  table[25] = 2;
  // A packet of index 0 without options, and 20 one-bit frames (3 bytes).
  // First byte: index 0 in bits 0-5, then the flags "no duration" and
  // "no F0"; second byte: the flag "no energy", then padding.
  const std::vector<uint8_t> packet = {0xc0, 0x01, 0xff, 0xff, 0x0f, 0x00};
  // A negative length marks the value as a pointer to that many bytes, here -134. The table and
  // the packet must therefore stay alive through PutCoded.
  SycItem tab{SYC_HNM_QUANT_TAB, static_cast<int16_t>(-static_cast<int>(table.size())),
              reinterpret_cast<intptr_t>(table.data())};
  SycItem sig{SYC_HNM_SIG, static_cast<int16_t>(-static_cast<int>(packet.size())),
              reinterpret_cast<intptr_t>(packet.data())};
  // The table must go first, since the room a packet needs is worked out from it.
  EXPECT_EQ(dest->PutCoded(tab), 1);
  EXPECT_EQ(dest->PutCoded(sig), 1);
  const auto coded = channel_.sink().frames_of(WPN_DATA, IAD_DATA_CODED);
  ASSERT_EQ(coded.size(), 2u);
  // The payload follows the 8-byte header, which makes 142 bytes for the table and 14 for the
  // packet.
  EXPECT_EQ(coded[0].data.size(), 8 + table.size());
  EXPECT_EQ(kvx::get_le32(coded[0].data.data() + 4), 0u) << "no address leaves the process";
  EXPECT_EQ(coded[1].data.size(), 8 + packet.size());
  // 4 bytes after the header hold 32 frame bits, 24 of which are counted:
  // 24 frames of 10 ms at 8000 Hz, 80 samples each.
  EXPECT_EQ(channel_.bridge().flow_word.load(), static_cast<int32_t>(kRunning | (16000 - 24 * 80 * 2)));
}

}  // namespace
