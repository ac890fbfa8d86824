// Ordinary and hostile texts that once hung a text voice, lost its channel
// or ended more than once, through the shipped server on the demo's
// configuration, on every text voice of the demo whose voice the set-up
// made (the others skip, saying why): a first word hyphenated at a line
// end, a French sentence ending with a closing bracket, words and runs of
// numbers long enough that a module writes more items at once than a ring
// holds, unbroken runs of 200,000 letters, digits or punctuation marks, and
// \raw items of the chain's codings. On one channel per voice,
// each text ends, and the voice's demo text is then spoken as it was
// before (a text that ended more than once would change what the demo
// text gives).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/bench/raw_channel.h"
#include "tests/bench/sanitizer_build.h"
#include "tests/bench/temp_dir.h"
#include "tests/bench/test_server.h"
#include "tests/server/demo_copy.h"
#include "tests/server/demo_voices.h"

namespace {

using namespace server_test;

const std::string kSource = KVX_SOURCE_DIR;
// Far more than any text here takes without pacing (the sanitizer build
// takes up to ten times as long).
constexpr int kTextMs = 60000 * kvx::test::kSanitizerSlowdown;

DemoTree Tree() { return {KVX_SOURCE_DIR, KVX_BUILD_DIR, KVX_DATA_ROOT}; }

std::string Repeated(const std::string& piece, int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += piece;
  return text;
}

// n numbers of up to five digits, blank-separated, without punctuation.
std::string Numbers(int n) {
  std::string text;
  for (int i = 1; i <= n; ++i) text += std::to_string(i * 7919 % 100000) + " ";
  return text;
}

struct Case {
  std::string name;
  std::string text;
};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      // A first word hyphenated at a line end waits for its continuation.
      {"a lone hyphenated word", "x-\n"},
      {"a word hyphenated at the line end", "ciao-\nciao."},
      {"a text ending with a hyphen", "Buongiorno-"},
      // A pause after the closing bracket, then the end of the text.
      {"a closing parenthesis at the end", "Il est parti (hier)"},
      {"a closing square bracket at the end", "Il est parti [hier]"},
      {"a closing brace at the end", "Il est parti {hier}"},
      // More items at once than a ring holds.
      {"a 600-letter word", std::string(600, 'a')},
      {"a 600-letter word of many letters", Repeated("abcdefghijklmnopqrst", 30)},
      {"2500 sentences of one number", Repeated("1. ", 2500)},
      {"170 numbers 1 to 170", [] {
         std::string t;
         for (int i = 1; i <= 170; ++i) t += std::to_string(i) + " ";
         return t;
       }()},
      {"170 unpunctuated numbers", Numbers(170)},
      {"1000 unpunctuated numbers", Numbers(1000)},
      {"a 5000-digit number", Repeated("1234567890", 500)},
      // A word long enough that a module cuts it (and its sentence).
      {"a 1000-letter word", std::string(1000, 'b')},
      // Unbroken runs whose readings are far more items than a step may
      // write (a spelled letter or a mark is a record, sent twice by some
      // pre-processors).
      {"a 200000-letter word", std::string(200000, 'a')},
      {"200000 digits", Repeated("1234567890", 20000)},
      {"200000 punctuation marks", Repeated(".,;:!?-'", 25000)},
  };
  return cases;
}

// What a text gave until its text-done event.
struct Heard {
  bool done = false;  // the text-done event came
  size_t audio = 0;   // audio bytes before it
};

class TextVoices : public ::testing::TestWithParam<DemoVoice> {
 protected:
  void SetUp() override {
    const DemoVoice& v = GetParam();
    std::string missing;
    text_voice_ = PickDemoVoice(Tree(), v, &missing);
    if (text_voice_.empty()) GTEST_SKIP() << missing;
    ASSERT_TRUE(StartOnDemoVoice(server_, KVX_SERVER, Tree(), dir_, text_voice_)) << server_.log();
    // The demo text of the language, in its code page.
    demo_text_ = kvx::test::read_file(kSource + "/demo/text/" + v.name + ".txt");
  }
  void TearDown() override { server_.stop(); }

  // A channel of the text voice, opened again when the last one was lost.
  // Opening loads the language's data (the English lexicon takes seconds on
  // a loaded machine), so the open has the time a text has.
  bool Open() {
    notify_.reset();
    client_.reset();
    client_.emplace(server_.port());
    notify_.emplace();
    notify_->SetAnswer(kClientTakesAll);
    const auto started = OpenRawChannel(*client_, *notify_, text_voice_.c_str(), kTextMs);
    return started && started->lparam == 1;
  }

  // Says text on the channel and listens until its text-done event, or
  // the channel is gone, or the time is up.
  Heard Say(const std::string& text) {
    Heard heard;
    if (SayRaw(*client_, text) != 1) return heard;
    const auto audio = AudioUntilTextDone(*notify_, kTextMs);
    heard.done = audio.has_value();
    heard.audio = audio.value_or(0);
    return heard;
  }

  // The case said on the open channel ends; then the voice's demo text is
  // spoken on the same channel, and once more as it was at first (the
  // first time may carry what the case left, the English pause after a
  // text without a sentence end). A text that ended more than once would
  // have its later ends counted for the demo texts, which would then end
  // without their audio, or with another amount of it.
  void ExpectEndsAndChannelSpeaksOn(const std::string& name, const std::string& text) {
    const Heard heard = Say(text);
    EXPECT_TRUE(heard.done) << name << ": the text never ended\n" << EngineLog();
    const Heard next = Say(demo_text_);
    const Heard again = next.done ? Say(demo_text_) : Heard{};
    EXPECT_TRUE(next.done && next.audio > 0 && again.done && again.audio == demo_audio_)
        << name << ": the demo text after it was not spoken as before (ended " << next.done << " and "
        << again.done << ", " << next.audio << " and " << again.audio << " audio bytes instead of "
        << demo_audio_ << ")\n"
        << EngineLog();
    if (!again.done) {
      ASSERT_TRUE(Open()) << EngineLog();
    }
  }

  // Opens the channel and says the demo text twice: the second time gives
  // the same audio as the first.
  void OpenAndHearTheDemoText() {
    ASSERT_TRUE(Open()) << EngineLog();
    const Heard first = Say(demo_text_);
    ASSERT_TRUE(first.done && first.audio > 0) << EngineLog();
    const Heard again = Say(demo_text_);
    ASSERT_TRUE(again.done) << EngineLog();
    ASSERT_EQ(again.audio, first.audio) << EngineLog();
    demo_audio_ = first.audio;
  }

  std::string EngineLog() const { return DemoEngineLog(dir_, text_voice_); }

  std::string text_voice_;
  kvx::test::TempDir dir_;
  kvx::test::TestServer server_{dir_};
  std::string demo_text_;
  size_t demo_audio_ = 0;
  std::optional<RawClient> client_;
  std::optional<NotifyListener> notify_;
};

TEST_P(TextVoices, EveryTextEndsOnceAndTheChannelSpeaksOn) {
  ASSERT_NO_FATAL_FAILURE(OpenAndHearTheDemoText());
  for (const Case& c : Cases()) {
    ASSERT_NO_FATAL_FAILURE(ExpectEndsAndChannelSpeaksOn(c.name, c.text));
  }
}

// A \raw item of one of the chain's codings is refused: the text is spoken
// as it is without it (the French prosody stays on).
TEST_P(TextVoices, RawCodingItemsChangeNothing) {
  ASSERT_NO_FATAL_FAILURE(OpenAndHearTheDemoText());
  for (const char* raw : {"\\raw{21, 0, 00}", "\\raw{21, 0, 07}", "\\raw{2, 0, 05}", "\\raw{41, 0, 01}"}) {
    const Heard heard = Say(std::string(raw) + " " + demo_text_);
    EXPECT_TRUE(heard.done) << raw << "\n" << EngineLog();
    EXPECT_EQ(heard.audio, demo_audio_) << raw << "\n" << EngineLog();
  }
}

INSTANTIATE_TEST_SUITE_P(Demo, TextVoices, ::testing::ValuesIn(kDemoTextVoices),
                         [](const ::testing::TestParamInfo<DemoVoice>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
