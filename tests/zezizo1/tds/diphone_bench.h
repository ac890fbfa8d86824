// The diphone back end on a bench: item files in and out, an engine run of
// appr, rgl and tds on a voice written by voicekit, the speech of an item
// stream as a WAVE, and an autocorrelation pitch meter.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "global/syc/sykimpl.h"
#include "tests/bench/temp_dir.h"
#include "tools/voicekit/voice.h"
#include "tools/voicekit/writer.h"

namespace diphone_test {

// One item of an item file.
struct Item {
  int16_t kind = SYC_NULL;
  int32_t value = 0;
  std::vector<uint8_t> payload;  // empty: the value is the item's
};

Item value_item(int16_t kind, int32_t value);
// SYC_PHO: label, start pitch (with its voicing flags), (ms, pitch change) per segment.
Item pho(const char* label, int start_pitch, const std::vector<std::pair<int, int>>& points = {});
// SYC_UAC_ID of n boundaries at the given record offsets.
Item uac(int16_t n, int16_t part, const std::vector<int32_t>& offsets);

// SYC_UAC_ID of the diphone a-b of a dictionary with plain segmentation
// (its records are numbered in their part from 1, in unit order).
Item diphone_uac(const kvx::voicekit::Dictionary& d, const char* a, const char* b);

// The bytes of an item file (byte-order marker first) and back.
std::string item_file(const std::vector<Item>& items);
std::vector<Item> read_item_file(const std::string& path);
std::vector<Item> of_kind(const std::vector<Item>& items, int16_t kind);

// The speech of an item stream: SYC_SIG samples, SYC_SIL pauses as zeros,
// at the rate of the last SYC_C_SIG.
struct Wave {
  int rate = 0;
  std::vector<int16_t> samples;
};
Wave items_to_wave(const std::vector<Item>& items);
// Writes a 16-bit mono PCM WAVE file.
bool write_wave(const std::string& path, const Wave& wave);

// Pitch of a stretch of speech by autocorrelation: the F0 in Hz, or 0 when
// the stretch is not voiced (too quiet, or no clear period in 50..400 Hz).
double f0_autocorrelation(const int16_t* samples, int n, int rate);
// The F0 of every voiced frame of `frame` samples, hop `hop`, over [from, to).
std::vector<double> voiced_f0(const Wave& wave, size_t from, size_t to, int frame, int hop);
// The median F0 of the voiced 40 ms frames (10 ms apart) of the whole
// wave; 0 when no frame is voiced.
double median_f0(const Wave& wave);
// [start, end) of the stretches of samples that are not silent (gaps of at
// least min_gap samples whose magnitude is at most `quiet` separate them;
// the A-law silence code expands to 8).
std::vector<std::pair<size_t, size_t>> stretches(const std::vector<int16_t>& samples, size_t min_gap, int quiet = 8);

// An engine run (the engine's own module list) on a written voice: the IN
// line reads an item file, the SYN set runs `modules` (with the option string `options` and the voices
// `voices`), the OUT line writes an item file.
class DiphoneRun {
 public:
  DiphoneRun(const kvx::voicekit::VoiceSetup& setup, const std::string& modules, const std::string& options = "",
             const std::string& voices = "");
  ~DiphoneRun();
  DiphoneRun(const DiphoneRun&) = delete;
  DiphoneRun& operator=(const DiphoneRun&) = delete;

  const kvx::voicekit::WrittenVoice& voice() const { return m_voice; }
  // Init, exec and close on the input items; the result of init.
  int run(const std::vector<Item>& input);
  // Init alone (the engine stays open for interrupts), then finish().
  int init(const std::vector<Item>& input);
  void finish();
  SycProcess* engine() const { return m_engine; }
  // The task of a module in the SYN set.
  SycTask* task(int position) const;
  std::vector<Item> output() const { return read_item_file(m_dir.file("out.items")); }
  std::string log() const { return m_dir.read("log"); }
  const kvx::test::TempDir& dir() const { return m_dir; }

 private:
  kvx::test::TempDir m_dir;
  kvx::voicekit::WrittenVoice m_voice;
  SycProcess* m_engine = nullptr;
  std::vector<std::string> m_args;
  std::vector<char*> m_argv;
};

}  // namespace diphone_test
