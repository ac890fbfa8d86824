// Pacing of the audio output against real time, measured with tolerant
// bounds: unpaced with the capacity 999, real time in rate mode 0 with the
// capacity 1, the next text waiting in rate mode 1, and refused blocks in
// rate mode 3.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "ecoute/waveout/wvo_format.h"
#include "global/engchan/audiodest.h"
#include "global/engchan/serverconf.h"
#include "audio_test_support.h"

namespace {

using namespace audio_test;
using Clock = std::chrono::steady_clock;

constexpr int kRate = 8000;
constexpr uint32_t kClientFree = 4000;  // blocks of 250 ms

int64_t ms_since(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

class PacingTest : public ::testing::Test {
 protected:
  std::unique_ptr<CAudioDest> Make() {
    channel_.sink().set_client_word(kRunning | kClientFree);
    return CAudioDest::Create(&channel_.bridge(), kRate, WAVE_FORMAT_PCM, kvx::server_capacity());
  }
  // Queues ms of audio as one text and pumps until it is reported done.
  static void Speak(CAudioDest& dest, int ms) {
    const auto samples = tone(static_cast<size_t>(kRate) * ms / 1000);
    for (size_t at = 0; at < samples.size(); at += 4000) {
      const int n = static_cast<int>(std::min<size_t>(4000, samples.size() - at));
      while (!dest.PutLinear(samples.data() + at, n)) dest.IADPump();
    }
    dest.Notif(IAD_EVENT_TEXT_END, 0, nullptr, 0);
    for (int i = 0; i < 10000 && (dest.queued_bytes() > 0 || dest.text_end_pending()); ++i) dest.IADPump();
  }
  // Puts the shared clock RT_AHEAD_LIMIT_MS ahead, as if other channels had
  // just produced that much audio: from then on each block waits its time.
  static void PrimeSharedClock() { ASSERT_EQ(rt_pace_shared(RT_AHEAD_LIMIT_MS, AUDIO_PACING_KEY, 1), 0); }

  RateControlScope rate_{1};
  BridgeChannel channel_;
};

TEST_F(PacingTest, Capacity999RunsFasterThanRealTime) {
  rate_.SetCapacity(kvx::kCapacityUnpaced);
  PrimeSharedClock();
  for (int mode : {RT_MODE_SHARED, RT_MODE_BATCH}) {
    ASSERT_EQ(rt_set_mode(mode), 0);
    auto dest = Make();
    const auto start = Clock::now();
    Speak(*dest, 1500);
    Speak(*dest, 1500);
    EXPECT_LT(ms_since(start), 1000) << "mode " << mode;
    EXPECT_EQ(channel_.sink().audio_bytes(), 2u * 2 * 1500 * kRate / 1000);
    channel_.sink().clear();
  }
}

TEST_F(PacingTest, Capacity1InRateMode0RunsAtAboutRealTime) {
  ASSERT_EQ(rt_set_mode(RT_MODE_SHARED), 0);
  PrimeSharedClock();
  auto dest = Make();
  const auto start = Clock::now();
  Speak(*dest, 1500);
  const int64_t elapsed = ms_since(start);
  EXPECT_GE(elapsed, 1200);
  EXPECT_LT(elapsed, 6000);
  EXPECT_EQ(channel_.sink().frames_of(WPN_TEXTDONE).size(), 1u);
}

// With the shared clock at its lead a text's first block still goes out at
// once; its time is paid after the send, and the next block waits its turn.
TEST_F(PacingTest, ATextsFirstBlockGoesOutAtOnceAndPaysAfterwards) {
  ASSERT_EQ(rt_set_mode(RT_MODE_SHARED), 0);
  PrimeSharedClock();
  AudioPacing pacing{};
  RtClock clock{};
  audio_pacing_init(&pacing, &clock, 1);
  const auto start = Clock::now();
  ASSERT_EQ(audio_pace_block(&pacing, &clock, IAD_DATA_AUDIO, 600000), 1);
  EXPECT_LT(ms_since(start), 300) << "the first block waits for nothing";
  audio_pace_settle(&pacing);
  const int64_t settled = ms_since(start);
  EXPECT_GE(settled, 450) << "its time is paid once it is out";
  ASSERT_EQ(audio_pace_block(&pacing, &clock, IAD_DATA_AUDIO, 600000), 1);
  EXPECT_GE(ms_since(start) - settled, 450) << "the next block pays before it goes";
  audio_pace_settle(&pacing);
}

TEST_F(PacingTest, RateMode1MakesTheNextTextWait) {
  ASSERT_EQ(rt_set_mode(RT_MODE_BATCH), 0);
  auto dest = Make();
  const auto start = Clock::now();
  Speak(*dest, 1200);
  const int64_t first = ms_since(start);
  EXPECT_LT(first, 800) << "a text runs ahead freely";
  Speak(*dest, 200);
  const int64_t second = ms_since(start);
  EXPECT_GE(second, 1000) << "the next text waits for the debt of the first";
  EXPECT_LT(second, 6000);
}

TEST_F(PacingTest, RateMode3RefusesBlocksBeyondTheChannelLimitAndSaysSo) {
  ASSERT_EQ(rt_set_mode(RT_MODE_CHANNEL_LIMIT), 0);
  auto dest = Make();
  ASSERT_EQ(rt_add_channel(), 1);
  Speak(*dest, 300);
  EXPECT_EQ(channel_.sink().audio_bytes(), 2u * 300 * kRate / 1000) << "one channel of capacity 1 is within it";

  channel_.sink().clear();
  ASSERT_EQ(rt_add_channel(), 2);
  Speak(*dest, 600);
  EXPECT_EQ(channel_.sink().audio_bytes(), 0u);
  const auto status = channel_.sink().frames_of(WPN_STATUS);
  ASSERT_EQ(status.size(), 1u) << "told once per text";
  EXPECT_EQ(status[0].wparam, 2);
  EXPECT_EQ(status[0].lparam, -5);
  EXPECT_EQ(channel_.sink().frames_of(WPN_TEXTDONE).size(), 1u) << "the text still ends";

  channel_.sink().clear();
  ASSERT_EQ(rt_remove_channel(), 1);
  Speak(*dest, 300);
  EXPECT_EQ(channel_.sink().audio_bytes(), 2u * 300 * kRate / 1000) << "the next text starts afresh";
  rt_remove_channel();
}

// Block durations are kept to the microsecond: in whole milliseconds a
// block of a few samples would count nothing and an 11025 Hz block lose a
// tenth of its time.
TEST(AudioBlockTest, DurationsAreExactToTheMicrosecond) {
  const struct {
    int length, block_size, rate;
    int64_t us;
  } cases[] = {
      {1, 1, 8000, 125},          {2, 2, 8000, 125},     {100, 2, 11025, 4535},
      {4000, 2, 8000, 250000},    {441, 1, 44100, 10000}, {0, 2, 8000, 0},
      {-5, 2, 8000, 0},           {100, 0, 8000, 0},      {100, 2, 0, 0},
      {2147483647, 1, 1001, 2145338308691},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(audio_block_us(c.length, c.block_size, c.rate), c.us)
        << c.length << " bytes of " << c.block_size << " at " << c.rate;
  }
}

// A capacity above 1000 still paces in rate mode 0: a capacity's worth of
// 20 ms blocks holds the channel back by about 20 ms.
TEST_F(PacingTest, LargeCapacitiesStillPace) {
  ASSERT_EQ(rt_set_mode(RT_MODE_SHARED), 0);
  for (int capacity : {1024, 4000}) {
    AudioPacing pacing{};
    RtClock clock{};
    audio_pacing_init(&pacing, &clock, capacity);
    const auto start = Clock::now();
    for (int i = 0; i < capacity; ++i) ASSERT_EQ(audio_pace_block(&pacing, &clock, IAD_DATA_AUDIO, 20000), 1);
    EXPECT_GE(ms_since(start), 10) << "capacity " << capacity;
  }
}

}  // namespace
