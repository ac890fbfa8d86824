// The audio output module in a whole engine instance, fed by a scripted
// input module: silences in pieces, notification events, volume, a signal
// it cannot play, and the end of a text.
#include "ecoute/waveout/syc_wvo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ecoute/waveout/wvo_format.h"
#include "global/syc/sycaudio.h"
#include "tests/global/engchan/audio_test_support.h"
#include "tests/bench/engine_bench.h"
#include "tests/bench/bench_modules.h"

namespace {

using kvx::test::ScriptItem;
using audio_test::event_of;

// The input set is the scripted feeder and the output set is the module under test, so a test
// decides item by item what reaches the output.
const char* const kChannels =
    "PROCES wvotest\n"
    "IN\n"
    "mdl kvxfeed\n"
    "i/o null\n"
    "SYN\n"
    "mdl kvxrec\n"
    "OUT\n"
    "mdl waveout\n"
    "i/o null\n";

// The length is passed explicitly because sample bytes may be zero. Two bytes go out per sample,
// in the machine's own order.
std::string samples_payload(const std::vector<int16_t>& samples) {
  return std::string(reinterpret_cast<const char*>(samples.data()), samples.size() * sizeof(int16_t));
}

// Seven 32-bit words with the rate first and the coding sixth. In these tests coding 3 is accepted
// as linear and coding 1 is refused.
std::string signal_header(int32_t coding, int32_t rate = 8000) {
  int32_t words[7] = {rate, 2, 1, 16, 1, coding, 1};
  return std::string(reinterpret_cast<const char*>(words), sizeof words);
}

class WaveoutModule : public ::testing::Test {
 protected:
  // Runs one script to its end; the sink and the log are examined afterwards. A failed Init leaves
  // only this helper, so the calling test still goes on to its own checks.
  void Run(std::vector<ScriptItem> script) {
    ASSERT_TRUE(engine_.Init(kChannels)) << engine_.Log();
    kvx::test::feed_script() = std::move(script);
    engine_.EndInput();
    engine_.ExecAndClose();
  }
  std::vector<size_t> block_sizes() {
    std::vector<size_t> sizes;
    for (const auto& f : engine_.sink().frames_of(WPN_DATA, WPD_AUDIO)) sizes.push_back(f.data.size());
    return sizes;
  }

  kvx::test::EngineBench engine_;
};

TEST_F(WaveoutModule, LongSilencesGoOutInPiecesAndTheTextEndsAfterThem) {
  Run({{SYC_SIL, 1200, ""}, {SYC_NOTIF, 0, "WP:42"}, {SYC_NOTIF, 9, ""}, {SYC_FLUSH, 0, ""}});
  // 8000 Hz, 16-bit: 500 ms are 8000 bytes.
  EXPECT_EQ(block_sizes(), (std::vector<size_t>{8000, 8000, 3200})) << engine_.Log();
  const auto events = engine_.sink().frames_of(WPN_DATA, IAD_DATA_EVENT);
  // Two events come from the SYC_NOTIF items and the third, type 3, from the end of the text. For
  // "WP:42" the value is taken from the text and not from the item's number; without text the
  // number 9 itself is the value.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(event_of(events[0]).type, 2u);
  EXPECT_EQ(event_of(events[0]).value, 42u);
  // The position counts bytes of audio: 1200 ms * 8 samples * 2 bytes = 19200, the sum of the
  // three blocks.
  EXPECT_EQ(event_of(events[0]).position, 19200u);
  EXPECT_EQ(event_of(events[1]).type, 0u);
  EXPECT_EQ(event_of(events[1]).value, 9u);
  EXPECT_EQ(event_of(events[2]).type, 3u);
  const auto frames = engine_.sink().frames();
  ASSERT_FALSE(frames.empty());
  // The end of the text must be the very last frame, after the audio and the events.
  EXPECT_EQ(frames.back().id, static_cast<uint32_t>(WPN_TEXTDONE));
}

TEST_F(WaveoutModule, TheVolumeScalesTheSamples) {
  // The parameter's number is in the upper 16 bits and its value in the lower 16. A gain of 16384
  // halves the samples: 1000 becomes 500, and 32767 becomes 16383 with the fraction dropped.
  Run({{SYC_PARAM, (SAP_SET_GAIN << 16) | 16384, ""},
       {SYC_SIG, 0, samples_payload({1000, -1000, 32767})},
       {SYC_FLUSH, 0, ""}});
  const auto blocks = engine_.sink().frames_of(WPN_DATA, WPD_AUDIO);
  ASSERT_EQ(blocks.size(), 1u) << engine_.Log();
  int16_t out[3];
  ASSERT_EQ(blocks[0].data.size(), sizeof out);
  std::memcpy(out, blocks[0].data.data(), sizeof out);
  EXPECT_EQ(out[0], 500);
  EXPECT_EQ(out[1], -500);
  EXPECT_EQ(out[2], 16383);
}

TEST_F(WaveoutModule, ASignalThatIsNotLinearDisablesTheOutput) {
  // The first two samples make the 4 bytes expected below. After the second header neither the
  // samples nor the 100 ms of silence may produce a block.
  Run({{SYC_C_SIG, 0, signal_header(3)},
       {SYC_SIG, 0, samples_payload({1, 2})},
       {SYC_C_SIG, 0, signal_header(1)},
       {SYC_SIG, 0, samples_payload({3, 4})},
       {SYC_SIL, 100, ""},
       {SYC_FLUSH, 0, ""}});
  EXPECT_EQ(block_sizes(), (std::vector<size_t>{4})) << "only what came before the mu-law header";
  EXPECT_NE(engine_.Log().find("No 16 bits linear coding: output disabled\n"), std::string::npos);
  // Even with its output disabled the module reports the end of the text, exactly once.
  EXPECT_EQ(engine_.sink().frames_of(WPN_TEXTDONE).size(), 1u);
}

// The output runs at 8000 Hz (no -n): a 16 kHz voice would play at half
// speed. The engine log says so once; the audio still goes out.
TEST_F(WaveoutModule, AVoiceRateOtherThanTheOutputsIsReportedOnce) {
  // The same header comes twice, so a warning given per header would show up as a second match.
  Run({{SYC_C_SIG, 0, signal_header(3, 16000)},
       {SYC_SIG, 0, samples_payload({1, 2})},
       {SYC_C_SIG, 0, signal_header(3, 16000)},
       {SYC_SIG, 0, samples_payload({3, 4})},
       {SYC_FLUSH, 0, ""}});
  const std::string warning = "the voice's samples are at 16000 Hz, the output at 8000 Hz (option -n)";
  const std::string log = engine_.Log();
  const size_t first = log.find(warning);
  ASSERT_NE(first, std::string::npos) << log;
  EXPECT_EQ(log.find(warning, first + 1), std::string::npos) << "said once";
  EXPECT_EQ(block_sizes().size(), 2u);
}

TEST_F(WaveoutModule, AVoiceAtTheOutputsRateIsNotReported) {
  Run({{SYC_C_SIG, 0, signal_header(3, 8000)}, {SYC_SIG, 0, samples_payload({1, 2})}, {SYC_FLUSH, 0, ""}});
  // Searching for the tail of the warning alone catches it whatever rates it names.
  EXPECT_EQ(engine_.Log().find("option -n"), std::string::npos) << engine_.Log();
}

TEST_F(WaveoutModule, AnInsertedFileIsRecordedButNotPlayed) {
  // Two samples give 4 bytes and 1 ms of silence gives 8 samples, or 16 bytes. The silence stays a
  // block of its own because the file between them has forced out what was waiting.
  Run({{SYC_SIG, 0, samples_payload({5, 6})}, {SYC_SIG_FILE, 0, "bip.wav"}, {SYC_SIL, 1, ""}, {SYC_FLUSH, 0, ""}});
  // The output drains before the file; the file adds nothing.
  EXPECT_EQ(block_sizes(), (std::vector<size_t>{4, 16})) << engine_.Log();
}

TEST_F(WaveoutModule, InterruptsPauseResumeAndReportTheAudioParameter) {
  // No script is run here: the engine is only initialised, and the interrupts are called directly
  // on the first task of the output set. The handler returns 1 for what it deals with and 0 for
  // what it does not.
  ASSERT_TRUE(engine_.Init(kChannels)) << engine_.Log();
  SycTask* task = engine_.task(SYC_SET_OUT, 0);
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(task->module->intr(task, SYC_INT_PAUSE, nullptr), 1);
  EXPECT_TRUE(static_cast<WaveoutCtx*>(SycData(task))->paused);
  EXPECT_EQ(task->module->intr(task, SYC_INT_RESUME, nullptr), 1);
  EXPECT_FALSE(static_cast<WaveoutCtx*>(SycData(task))->paused);

  // The number of the parameter comes first and its value second; the remaining elements are zero.
  int16_t param[136] = {MOD_VOLUM, 300};
  EXPECT_EQ(task->module->intr(task, SYC_INT_PARAM, param), 1);
  const auto notes = engine_.sink().frames_of(WPN_AUDIONOTIF);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].wparam, 4);
  // The volume is sent on to the client in both halves of the word: 300 is 0x012C, so lparam is
  // 0x012C012C.
  EXPECT_EQ(notes[0].lparam, 300 | (300 << 16));

  param[0] = SAP_SET_GAIN;
  param[1] = 8192;
  EXPECT_EQ(task->module->intr(task, SYC_INT_PARAM, param), 1);
  // Unlike MOD_VOLUM, which went out as a notification, the gain is kept in the module's own
  // context, and a reset puts it back to full.
  EXPECT_EQ(static_cast<WaveoutCtx*>(SycData(task))->volume, 8192);
  EXPECT_EQ(task->module->intr(task, SYC_INT_RESET, nullptr), 1);
  EXPECT_EQ(static_cast<WaveoutCtx*>(SycData(task))->volume, WVO_FULL_VOLUME);
  param[0] = MOD_PITCH;
  EXPECT_EQ(task->module->intr(task, SYC_INT_PARAM, param), 0);
}

}  // namespace
