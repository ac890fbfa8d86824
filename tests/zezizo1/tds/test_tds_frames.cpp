// Voices of coded frames (coding 80): the signal module on unit items built
// here (the lead, frames outside the sequence or the signal), the codec's
// files at open, and appr rgl tds on phonemes of the synthetic frame voice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/tools/voicekit/voice_edit.h"
#include "tests/zezizo1/tds/diphone_bench.h"
#include "tools/voicekit/synth.h"
#include "zezizo1/rgl/uac_items.h"
#include "zezizo1/tds/cmp16sbi/cmp_layout.h"
#include "zezizo1/tds/dic_tds.h"

namespace {

using diphone_test::DiphoneRun;
using diphone_test::Item;
using diphone_test::of_kind;
using diphone_test::pho;
using diphone_test::value_item;
using kvx::voicekit::VoiceSetup;

constexpr int kRate = 16000;
constexpr int kPhonemeMs = 120;
const char* const kVoiced[] = {"a", "m", "i", "u"};

bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

const VoiceSetup& frame_voice() {
  static const VoiceSetup setup = [] {
    kvx::voicekit::SynthOptions o;
    o.coding = kvx::voicekit::Coding::Frames;
    return kvx::voicekit::synth_voice(o);
  }();
  return setup;
}

std::string file_of(const DiphoneRun& run, const std::string& extension) {
  return run.voice().folder + "/" + frame_voice().dictionary.name + extension;
}

// A unit of the voice whose frames all hold a tone, and its first frame in
// the signal (units are laid out in order, in one part).
struct ToneUnit {
  const kvx::voicekit::Unit* unit = nullptr;
  int first_frame = 0;
};

ToneUnit tone_unit(const VoiceSetup& setup) {
  int frame = 0;
  for (const kvx::voicekit::Unit& u : setup.dictionary.units) {
    bool tones = !u.frames.empty();
    for (const kvx::voicekit::CodecFrame& f : u.frames) {
      bool tone = false;
      for (const kvx::voicekit::CodecRegion& r : f.regions) tone = tone || r.category != kvx::voicekit::kCodecSilent;
      tones = tones && tone;
    }
    if (tones) return {&u, frame};
    frame += static_cast<int>(u.frames.size());
  }
  return {};
}

Item part_ref() {
  Item item{SYC_UAC_REF, 0, std::vector<uint8_t>(UAC_REF_HEADER)};
  uac_ref_write_header(UAC_REF_PART, DICOPHON_FRAMES, kRate, item.payload.data());
  return item;
}

// A unit of part 0 at `origin` (bytes), its frames numbered from
// first_frame in the category sequence, factors 2048.
Item frames_fac(const std::vector<int32_t>& marks, uint32_t origin, int32_t first_frame, int16_t lead) {
  const auto c = static_cast<int16_t>(marks.size());
  const std::vector<int16_t> factors(marks.size() - 1, 2048);
  const std::vector<int16_t> voiced(marks.size(), 1);
  Item item{SYC_UAC_FAC, 0, std::vector<uint8_t>(static_cast<size_t>(uac_fac_size(c)))};
  uac_fac_write({origin, 0, UAC_POS_LAST_OF_STRETCH, c, first_frame, lead},
                {factors.data(), factors.data(), marks.data(), voiced.data()}, item.payload.data());
  return item;
}

std::vector<int32_t> marks_of(const kvx::voicekit::Unit& u, int shift = 0) {
  std::vector<int32_t> m;
  for (const kvx::voicekit::Mark& mark : u.marks) m.push_back(mark.position + shift);
  return m;
}

int32_t fin_of(const std::vector<Item>& out) {
  const auto fins = of_kind(out, SYC_FIN);
  return fins.empty() ? -1 : fins.back().value;
}

// tds alone, holding the voice's part (-C), on the given items; its voice
// in another language when one is given.
std::vector<int16_t> tds_speech(const std::vector<Item>& in, std::string* log = nullptr, const char* language = nullptr) {
  DiphoneRun run(frame_voice(), "tds", "-C");
  EXPECT_TRUE(run.voice().ok()) << run.voice().report.text();
  if (language != nullptr) voice_edit::replace(run.voice().voice_table, " unk ", std::string(" ") + language + " ");
  EXPECT_EQ(run.run(in), 0) << run.log();
  const auto out = run.output();
  EXPECT_NE(fin_of(out), TDS_FIN) << run.log();
  if (log != nullptr) *log = run.log();
  return diphone_test::items_to_wave(out).samples;
}

// The lead is the decoded samples before mark 0: a unit with a lead of 256
// speaks as the same frames without a lead whose marks lie 256 samples on.
TEST(TdsFrames, TheLeadIsDroppedBeforeTheMarks) {
  const ToneUnit t = tone_unit(frame_voice());
  ASSERT_NE(t.unit, nullptr);
  const auto origin = static_cast<uint32_t>(t.first_frame * CMP_FRAME_BYTES);
  const Item flush = value_item(SYC_FLUSH, 0);
  const std::vector<int16_t> with_lead =
      tds_speech({part_ref(), frames_fac(marks_of(*t.unit), origin, t.first_frame, 256), flush});
  const std::vector<int16_t> moved =
      tds_speech({part_ref(), frames_fac(marks_of(*t.unit, 256), origin, t.first_frame, 0), flush});
  const std::vector<int16_t> kept =
      tds_speech({part_ref(), frames_fac(marks_of(*t.unit), origin, t.first_frame, 0), flush});
  ASSERT_GT(with_lead.size(), 1000u);
  EXPECT_EQ(with_lead, moved);
  EXPECT_NE(with_lead, kept);
}

// Brazilian Portuguese dictionaries are decoded one frame short: the last
// 256 samples of the frames decoded for a unit stay silent.
TEST(TdsFrames, ABrazilianStandardVoiceDecodesOneFrameLess) {
  const ToneUnit t = tone_unit(frame_voice());
  ASSERT_NE(t.unit, nullptr);
  const auto origin = static_cast<uint32_t>(t.first_frame * CMP_FRAME_BYTES);
  const std::vector<Item> in = {part_ref(), frames_fac(marks_of(*t.unit), origin, t.first_frame, 256),
                                value_item(SYC_FLUSH, 0)};
  const std::vector<int16_t> whole = tds_speech(in);
  const std::vector<int16_t> short_one = tds_speech(in, nullptr, "br");
  // Frames for the lead and the marks; the silent part starts a frame
  // before their end, less the lead.
  const int last = t.unit->marks.back().position;
  const int silent_from = ((256 + last + 1) / 256) * 256 - 256 - 256;
  ASSERT_EQ(whole.size(), short_one.size());
  ASSERT_GT(silent_from, 400);
  EXPECT_TRUE(std::equal(whole.begin(), whole.begin() + silent_from - 400, short_one.begin()));
  EXPECT_NE(whole, short_one);
}

TEST(TdsFrames, UnitsOutsideTheSequenceOrTheSignalAreDropped) {
  const ToneUnit t = tone_unit(frame_voice());
  ASSERT_NE(t.unit, nullptr);
  const auto origin = static_cast<uint32_t>(t.first_frame * CMP_FRAME_BYTES);
  const std::vector<int32_t> marks = marks_of(*t.unit);
  size_t frames = 0;
  for (const kvx::voicekit::Unit& u : frame_voice().dictionary.units) frames += u.frames.size();
  const auto signal_bytes = static_cast<uint32_t>(frames * CMP_FRAME_BYTES);
  std::string log;
  const std::vector<int16_t> speech = tds_speech(
      {part_ref(),
       frames_fac(marks, origin, 30000, 256),                                    // past the category sequence
       frames_fac(marks, signal_bytes - 64, t.first_frame, 256),                 // past the signal
       frames_fac(marks, origin, t.first_frame, -3),                             // a negative lead
       frames_fac({0, 160, 20000000}, origin, t.first_frame, 256),               // marks past the signal
       frames_fac(marks, origin, t.first_frame, 256), value_item(SYC_FLUSH, 0)},
      &log);
  EXPECT_TRUE(has(log, "unite hors de la sequence de decompression ignoree (trame 30000")) << log;
  size_t outside = 0;
  for (size_t at = 0; (at = log.find("unite hors du signal de parole ignoree", at)) != std::string::npos; ++at) ++outside;
  EXPECT_EQ(outside, 3u) << log;
  // The last unit still speaks, alone.
  const std::vector<int16_t> alone =
      tds_speech({part_ref(), frames_fac(marks, origin, t.first_frame, 256), value_item(SYC_FLUSH, 0)});
  EXPECT_EQ(speech, alone);
}

// The codec's files are the signal module's: a voice whose files are
// missing or refused does not open in tds, and opens in rgl.
TEST(TdsFrames, TheCodecFilesAreCheckedAtOpen) {
  struct Case {
    const char* name;
    void (*spoil)(const DiphoneRun&);
    const char* message;
  } cases[] = {
      {"no descriptor", [](const DiphoneRun& r) { std::filesystem::remove(file_of(r, ".cmp")); },
       "Impossible de localiser le descripteur de decompression"},
      {"no side file", [](const DiphoneRun& r) { std::filesystem::remove(file_of(r, ".qrms")); },
       "Impossible de localiser les sequences de decompression"},
      {"regions past 256 coefficients", [](const DiphoneRun& r) { voice_edit::replace(file_of(r, ".cmp"), "16 16", "16 17"); },
       "Descripteur de decompression"},
      {"33 centroids", [](const DiphoneRun& r) { voice_edit::write(file_of(r, ".qmlt"), "1\n33\n"); },
       "Chargement des donnees de decompression  pour la voix 1 impossible"},
      {"a sequence too short", [](const DiphoneRun& r) { voice_edit::write(file_of(r, ".seq"), "1 4 0 0 0\n0 0 0 0\n"); },
       "Initialisation des donnees de decompression  pour la voix 1 impossible"},
  };
  for (const Case& c : cases) {
    DiphoneRun tds(frame_voice(), "tds");
    c.spoil(tds);
    EXPECT_NE(tds.run({value_item(SYC_FLUSH, 0)}), 0) << c.name;
    EXPECT_TRUE(has(tds.log(), c.message)) << c.name << "\n" << tds.log();
    DiphoneRun rgl(frame_voice(), "rgl");
    c.spoil(rgl);
    EXPECT_EQ(rgl.run({value_item(SYC_FLUSH, 0)}), 0) << c.name << "\n" << rgl.log();
  }
}

// Two chunks of four voiced phonemes of 120 ms and a pause: each speaks as
// long as its phonemes, whatever reads the frames (tds from the static data
// by offsets, tds from its own part, or inline in the references).
TEST(TdsFrames, TheFrameVoiceSpeaksHoweverItsUnitsAreAddressed) {
  std::vector<Item> in;
  for (int chunk = 0; chunk < 2; ++chunk) {
    for (const char* ph : kVoiced) in.push_back(pho(ph, 150, {{kPhonemeMs, 0}}));
    in.push_back(value_item(SYC_SIL, 300));
  }
  in.push_back(value_item(SYC_FLUSH, 0));
  std::vector<int16_t> first;
  for (const std::string& options : {std::string(), std::string("-C"), "-@ " + frame_voice().dictionary.name + ".ana"}) {
    DiphoneRun run(frame_voice(), "appr rgl tds", options);
    ASSERT_TRUE(run.voice().ok()) << run.voice().report.text();
    ASSERT_EQ(run.run(in), 0) << run.log();
    const std::vector<int16_t> speech = diphone_test::items_to_wave(run.output()).samples;
    const auto parts = diphone_test::stretches(speech, kRate / 10);
    ASSERT_EQ(parts.size(), 2u) << options << "\n" << run.log();
    for (const auto& [from, to] : parts) {
      EXPECT_NEAR(static_cast<double>(to - from), std::size(kVoiced) * kPhonemeMs * kRate / 1000.0,
                  std::size(kVoiced) * kRate / 150.0)
          << options;
      double energy = 0;
      for (size_t i = from; i < to; ++i) energy += static_cast<double>(speech[i]) * speech[i];
      EXPECT_GT(std::sqrt(energy / static_cast<double>(to - from)), 100.0) << options;
    }
    if (first.empty()) first = speech;
    EXPECT_EQ(speech, first) << options;
  }
}

}  // namespace
