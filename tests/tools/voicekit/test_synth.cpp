// The synthetic test voice: its shape, its pitch measured independently,
// the same bytes on every run, and every variant loading through the
// engine's own loaders without a message.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "global/appl/dicoload.h"
#include "tests/bench/temp_dir.h"
#include "tests/tools/voicekit/voice_edit.h"
#include "tools/voicekit/loader_probe.h"
#include "tools/voicekit/synth.h"

namespace {

using kvx::test::TempDir;
using kvx::voicekit::Coding;
using kvx::voicekit::Dictionary;
using kvx::voicekit::SynthOptions;
using kvx::voicekit::Unit;
using kvx::voicekit::VoiceSetup;
using kvx::voicekit::WrittenVoice;

// Linear search for the index of a label; an unknown label gives -1, which must not be passed on
// as a cell coordinate.
int phone(const Dictionary& d, const std::string& label) {
  for (size_t i = 0; i < d.phones.size(); ++i)
    if (d.phones[i].label == label) return static_cast<int>(i);
  return -1;
}

const Unit& unit_of(const Dictionary& d, const std::string& a, const std::string& b) {
  // The pair must have a unit, because an empty cell is -1 and would turn into a huge index here.
  // The reference points into the dictionary, so the dictionary has to outlive it.
  return d.units[static_cast<size_t>(d.cell(phone(d, a), phone(d, b)))];
}

// F0 of a stretch by normalised autocorrelation: the shortest lag between
// 2 ms and 25 ms that peaks within 10 % of the best one (so that a multiple
// of the period is not taken for it), refined by a parabola through its
// neighbours.
double measure_f0(const std::vector<int16_t>& s, size_t from, size_t to, int rate) {
  // The lag limits correspond to 500 Hz and 40 Hz. At 16000 Hz that is 32 to 400 samples, and a
  // pitch outside those limits cannot be measured.
  const int min_lag = rate / 500;
  const int max_lag = rate / 40;
  // Two more than the longest lag, since the loop below also fills max_lag + 1.
  std::vector<double> r(static_cast<size_t>(max_lag) + 2, 0.0);
  // Goes one lag past each limit so that the peak test and the parabola find both neighbours even
  // at the edges.
  for (int lag = min_lag - 1; lag <= max_lag + 1; ++lag) {
    double xy = 0, xx = 0, yy = 0;
    for (size_t n = from; n + static_cast<size_t>(lag) < to; ++n) {
      const double x = s[n];
      const double y = s[n + static_cast<size_t>(lag)];
      xy += x * y;
      xx += x * x;
      yy += y * y;
    }
    // Dividing by the energy of both stretches keeps long lags, which overlap over fewer samples,
    // comparable with short ones. A stretch of pure zeros has no energy and scores 0 instead of
    // dividing by zero.
    r[static_cast<size_t>(lag)] = xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0;
  }
  double top = 0;
  for (int lag = min_lag; lag <= max_lag; ++lag) top = std::max(top, r[static_cast<size_t>(lag)]);
  int best = min_lag;
  for (int lag = min_lag; lag <= max_lag; ++lag) {
    const double v = r[static_cast<size_t>(lag)];
    // With a period of 160, the lag of 320 matches almost as well and may even score slightly
    // higher. Taking the first local peak that reaches 90 % of the top settles on 160.
    if (v >= 0.9 * top && v >= r[static_cast<size_t>(lag) - 1] && v >= r[static_cast<size_t>(lag) + 1]) {
      best = lag;
      break;
    }
  }
  const double a = r[static_cast<size_t>(best) - 1], b = r[static_cast<size_t>(best)], c = r[static_cast<size_t>(best) + 1];
  // Offset of the parabola's vertex from the middle point. Neighbours of 0.90 and 0.96 around a
  // peak of 1.00 give 0.5 * -0.06 / -0.14, about 0.21 samples towards the higher one. Three equal
  // values have no vertex and leave the lag as it is.
  const double shift = (a - 2 * b + c) != 0 ? 0.5 * (a - c) / (a - 2 * b + c) : 0;
  return rate / (best + shift);
}

TEST(SynthVoice, ShapeOfTheDefaultVoice) {
  const VoiceSetup setup = kvx::voicekit::synth_voice();
  const Dictionary& d = setup.dictionary;
  ASSERT_EQ(d.phones.size(), 25u);
  EXPECT_EQ(d.phones[0].label, "sl");
  EXPECT_EQ(d.phones[0].type, PHONE_TYPE_OTHER);
  EXPECT_EQ(d.phones[0].phone_class, kvx::voicekit::kClassSilence);
  // Six phones have units and all their pairs are present, 6 * 6 = 36; the rows from phone 6
  // onwards are empty.
  EXPECT_EQ(d.units.size(), 36u);
  // The validator requires the first non-empty cell in fallback order to be silence-silence, so
  // this unit has to stay in front.
  EXPECT_EQ(d.cell(0, 0), 0);  // silence-silence comes first
  ASSERT_EQ(setup.voices.size(), 1u);
  EXPECT_EQ(setup.voices[0].name, "tst16");
  EXPECT_EQ(setup.voices[0].language, "unk");

  // Phones without units have no cells.
  for (size_t a = 6; a < d.phones.size(); ++a)
    for (size_t b = 0; b < d.phones.size(); ++b) EXPECT_EQ(d.cell(static_cast<int>(a), static_cast<int>(b)), -1);

  // a-s: five voiced periods of 160 samples, the middle mark on the
  // boundary, then unvoiced marks every 160 samples (rate / 100).
  const Unit& as = unit_of(d, "a", "s");
  ASSERT_EQ(as.marks.size(), 11u);
  // Mark 5 lies at 5 * 160 = 800, where the two halves meet. It already counts as unvoiced, so
  // only marks 0 to 4 carry the voicing of 'a'.
  EXPECT_EQ(as.middle, 5);
  for (size_t i = 0; i < as.marks.size(); ++i) {
    EXPECT_EQ(as.marks[i].position, static_cast<int>(i) * 160);
    EXPECT_EQ(as.marks[i].voiced, i < 5) << i;
  }
  // The last mark is at 1600 and its own sample belongs to the unit, hence one more.
  EXPECT_EQ(as.samples.size(), 1601u);

  // Silence halves are zeros, the others are not.
  const Unit& sa = unit_of(d, "sl", "a");
  const Unit& asl = unit_of(d, "a", "sl");
  // Checks the half-open range from..to. A false result means only that at least one sample
  // differs from zero.
  auto zeros = [](const Unit& u, size_t from, size_t to) {
    for (size_t n = from; n < to; ++n)
      if (u.samples[n] != 0) return false;
    return true;
  };
  // Sample 800, the one under the middle mark, belongs to the second half, so the first half ends
  // just before it.
  EXPECT_TRUE(zeros(sa, 0, 800));
  EXPECT_FALSE(zeros(sa, 800, 1601));
  EXPECT_FALSE(zeros(asl, 0, 800));
  EXPECT_TRUE(zeros(asl, 800, 1601));
  EXPECT_TRUE(zeros(unit_of(d, "sl", "sl"), 0, 1601));
}

TEST(SynthVoice, GapsAndSecondVoice) {
  SynthOptions o;
  o.gaps = {{"a", "i"}, {"m", "sl"}};
  o.second_voice = true;
  const VoiceSetup setup = kvx::voicekit::synth_voice(o);
  const Dictionary& d = setup.dictionary;
  EXPECT_EQ(d.cell(phone(d, "a"), phone(d, "i")), -1);
  EXPECT_EQ(d.cell(phone(d, "m"), phone(d, "sl")), -1);
  // A gap has a direction: leaving out 'a'-'i' must not take 'i'-'a' with it.
  EXPECT_NE(d.cell(phone(d, "i"), phone(d, "a")), -1);
  // The two gaps take their units out of the list as well, 36 - 2, so later units move up and
  // record numbers differ from those of the default voice.
  EXPECT_EQ(d.units.size(), 34u);
  ASSERT_EQ(setup.voices.size(), 2u);
  EXPECT_EQ(setup.voices[1].name, "tstb16");

  o.gaps = {{"a", "x"}};
  // An impossible gap is an error and not silently skipped, so a mistyped label in a test cannot
  // yield a complete voice.
  EXPECT_THROW(kvx::voicekit::synth_voice(o), std::invalid_argument);
}

// F0 measured on every unit whose two halves are voiced, at several rates,
// within 2 % (a period is a whole number of samples).
TEST(SynthVoice, PitchMeasuresAsChosen) {
  // Includes rates that the pitch does not divide evenly. 8000 / 150 is 53.3, and a period of 53
  // samples sounds at 150.9 Hz, about 0.6 % off and well inside the tolerance.
  const struct {
    int rate;
    double f0;
  } cases[] = {{16000, 100.0}, {8000, 150.0}, {22050, 80.0}, {16000, 200.0}};
  const std::vector<std::string> voiced = {"a", "i", "u", "m"};
  for (const auto& c : cases) {
    SynthOptions o;
    o.rate = c.rate;
    o.f0 = c.f0;
    const Dictionary d = kvx::voicekit::synth_voice(o).dictionary;
    for (const std::string& a : voiced) {
      for (const std::string& b : voiced) {
        const Unit& u = unit_of(d, a, b);
        // Measures across the whole unit, so a break in the period where the two halves join would
        // also disturb the result.
        const double f0 = measure_f0(u.samples, 0, u.samples.size(), c.rate);
        EXPECT_NEAR(f0, c.f0, c.f0 * 0.02) << a << "-" << b << " at " << c.rate << " Hz";
      }
    }
  }
}

// The dictionary files of two runs, byte for byte.
TEST(SynthVoice, TwoRunsGiveTheSameBytes) {
  TempDir dir;
  // Crypto adds one more file to the comparison, and mu-law sends the signal through a sample
  // coding.
  SynthOptions o;
  o.crypto = true;
  o.coding = Coding::MuLaw;
  const WrittenVoice one = kvx::voicekit::synth_into(dir.file("one"), o);
  const WrittenVoice two = kvx::voicekit::synth_into(dir.file("two"), o);
  ASSERT_TRUE(one.ok() && two.ok());
  // Only the file names are taken from this third run; the contents compared are those of the two
  // folders.
  const auto files = kvx::voicekit::dictionary_files(kvx::voicekit::synth_voice(o).dictionary);
  std::vector<std::string> names = {files.descriptor, files.phones, files.rules, files.access, files.crypto};
  names.insert(names.end(), files.segmentation.begin(), files.segmentation.end());
  names.insert(names.end(), files.signal.begin(), files.signal.end());
  for (const std::string& name : names) {
    const std::string a = voice_edit::read(one.folder + "/" + name);
    // Two empty files would compare equal and prove nothing. Only the rule file may be empty,
    // since this voice is generated without rules.
    EXPECT_FALSE(a.empty() && name != files.rules) << name;
    EXPECT_EQ(a, voice_edit::read(two.folder + "/" + name)) << name;
  }
}

struct Variant {
  const char* name;
  SynthOptions options;
  // Whether the validator accepts the voice. The engine's loaders have to accept it either way.
  bool valid;
};

// Starts from the defaults and changes only what the variant is about, so that a table row can be
// written as one expression.
SynthOptions with(std::function<void(SynthOptions&)> change) {
  SynthOptions o;
  change(o);
  return o;
}

// The names go to GoogleTest unchanged and may hold only letters, digits and underscores. The two
// long-period rows set the pitch through the period itself: 16000 / 450 gives 450 samples, which
// is accepted, and 16000 / 3300 gives 3300, past the limit of 3200.
const Variant kVariants[] = {
    {"default", {}, true},
    {"rate8000", with([](SynthOptions& o) { o.rate = 8000; }), true},
    {"rate22050", with([](SynthOptions& o) { o.rate = 22050; }), true},
    {"mulaw", with([](SynthOptions& o) { o.coding = Coding::MuLaw; }), true},
    {"alaw", with([](SynthOptions& o) { o.coding = Coding::ALaw; }), true},
    {"two_parts", with([](SynthOptions& o) { o.parts = 2; }), true},
    {"three_parts", with([](SynthOptions& o) { o.parts = 3; }), true},
    {"compressed", with([](SynthOptions& o) { o.compressed = true; }), true},
    {"crypto", with([](SynthOptions& o) { o.crypto = true; }), true},
    {"compressed_crypto_parts", with([](SynthOptions& o) { o.compressed = o.crypto = true; o.parts = 3; }), true},
    {"period_over_400", with([](SynthOptions& o) { o.f0 = 16000.0 / 450; }), true},
    {"period_over_3200", with([](SynthOptions& o) { o.f0 = 16000.0 / 3300; }), false},
    {"second_voice", with([](SynthOptions& o) { o.second_voice = true; }), true},
    {"rules", with([](SynthOptions& o) { o.rules = true; }), true},
    {"frames", with([](SynthOptions& o) { o.coding = Coding::Frames; o.compressed = true; }), true},
};

class SynthVariant : public ::testing::TestWithParam<Variant> {};

// The variant is written, checked, and every file loads through the
// engine's loaders without a message.
TEST_P(SynthVariant, LoadsThroughTheEngineLoaders) {
  const Variant& v = GetParam();
  TempDir dir;
  const WrittenVoice voice = kvx::voicekit::synth_into(dir.file("v"), v.options);
  EXPECT_EQ(voice.ok(), v.valid) << voice.report.text();
  if (v.valid) {
    EXPECT_EQ(voice.report.findings().size(), 0u) << voice.report.text();
  } else {
    EXPECT_TRUE(voice.report.mentions("beyond 3200")) << voice.report.text();
  }

  // Builds the dictionary again from the same options to learn the file names; this relies on the
  // generator being repeatable.
  const Dictionary d = kvx::voicekit::synth_voice(v.options).dictionary;
  const auto files = kvx::voicekit::dictionary_files(d);
  const std::string at = voice.folder + "/";
  // One probe serves all the loads and collects what the loaders complain about, so a single look
  // at the end covers every file.
  kvx::voicekit::LoaderProbe probe;
  const auto* desc = static_cast<const DicophonDesc*>(probe.load(dicophon_load_descriptor, at + files.descriptor));
  ASSERT_NE(desc, nullptr) << probe.take_complaints();
  EXPECT_EQ(desc->sample_rate, v.options.rate);
  EXPECT_EQ(desc->coding, static_cast<int32_t>(v.options.coding));
  EXPECT_EQ(desc->part_count, v.options.parts);
  // A frame voice is written as compressed whether asked or not. The "frames" variant therefore
  // sets the option too, so that this comparison and the arguments chosen below agree with the
  // files.
  EXPECT_EQ(desc->compressed, v.options.compressed ? 1 : 0);
  EXPECT_EQ(desc->unit_type, v.options.crypto ? DICOPHON_CRYPTO : DICOPHON_DIPHONE);
  const auto* phones = static_cast<const DicophonPhones*>(probe.load(dicophon_load_phones, at + files.phones));
  ASSERT_NE(phones, nullptr);
  EXPECT_EQ(phones->count, 25);
  // Each part has its own segmentation and signal file, and the two lists run in parallel.
  for (size_t p = 0; p < files.segmentation.size(); ++p) {
    // The extra argument tells the loader the record form: 1 for plain records and 0 for
    // compressed ones.
    EXPECT_NE(probe.load(dicophon_load_seg, at + files.segmentation[p], v.options.compressed ? 0 : 1), nullptr);
    EXPECT_NE(probe.load(dicophon_load_ana, at + files.signal[p]), nullptr);
  }
  if (v.options.crypto) {
    // The entries of the crypto-polyphone list are longer in a compressed voice, so the loader has
    // to be told which size to expect.
    const int record = v.options.compressed ? DICOPHON_CRY_RECORD_LONG : DICOPHON_CRY_RECORD;
    EXPECT_NE(probe.load(dicophon_load_cry, at + files.crypto, record), nullptr);
  }
  // A loader can return a table and still complain, so non-null results alone would not be enough.
  EXPECT_EQ(probe.take_complaints(), "");
}

INSTANTIATE_TEST_SUITE_P(Variants, SynthVariant, ::testing::ValuesIn(kVariants),
                         [](const ::testing::TestParamInfo<Variant>& info) { return std::string(info.param.name); });

// Coding 80: the same marks as the linear voice, a lead of 256, enough
// frames, each holding the tone of its half-phone.
TEST(SynthVoice, FrameUnitsHoldTheToneOfTheirHalf) {
  SynthOptions o;
  o.coding = Coding::Frames;
  const Dictionary d = kvx::voicekit::synth_voice(o).dictionary;
  const Dictionary linear = kvx::voicekit::synth_voice().dictionary;
  // The option was not set; choosing frames turns it on.
  EXPECT_TRUE(d.compressed);
  const Unit& u = unit_of(d, "a", "i");
  EXPECT_EQ(u.marks.size(), unit_of(linear, "a", "i").marks.size());
  EXPECT_EQ(u.lead, kvx::voicekit::kFrameLead);
  // The lead of 256 samples comes before the unit. With the last mark at 1600 this gives (256 +
  // 1600) / 256 + 2 = 7 + 2 = 9 frames.
  ASSERT_EQ(u.frames.size(), static_cast<size_t>((256 + u.marks.back().position) / 256 + 2));
  // Returns the index of the first finely coded region, or -1 when the frame has none, as in
  // silence.
  auto tone_region = [](const kvx::voicekit::CodecFrame& f) {
    for (size_t r = 0; r < f.regions.size(); ++r)
      if (f.regions[r].category == kvx::voicekit::kCodecFine) return static_cast<int>(r);
    return -1;
  };
  // Each phone has its own tone position, a fixed step apart. Dividing by 16 turns the position
  // into the index of the region that holds it.
  const int a = (kvx::voicekit::kFrameToneBase + kvx::voicekit::kFrameToneStep * phone(d, "a")) / 16;
  const int i = (kvx::voicekit::kFrameToneBase + kvx::voicekit::kFrameToneStep * phone(d, "i")) / 16;
  // If both phones fell into the same region, the checks below could not tell the two halves
  // apart.
  ASSERT_NE(a, i);
  EXPECT_EQ(tone_region(u.frames.front()), a);
  EXPECT_EQ(tone_region(u.frames.back()), i);
  for (const auto& f : unit_of(d, "sl", "sl").frames) EXPECT_EQ(tone_region(f), -1);
  o.parts = 2;
  // Frames cannot be combined with several parts, and the generator refuses the request outright.
  EXPECT_THROW(kvx::voicekit::synth_voice(o), std::invalid_argument);
}

TEST(SynthVoice, VoiceNamesCarryTheRateSuffix) {
  EXPECT_EQ(kvx::voicekit::rate_suffix(8000), "8");
  // The suffix is the rate in whole thousands, cut and not rounded up: 11025 gives 11 and 22050
  // gives 22. The validator looks for it in the voice name.
  EXPECT_EQ(kvx::voicekit::rate_suffix(11025), "11");
  EXPECT_EQ(kvx::voicekit::rate_suffix(22050), "22");
  SynthOptions o;
  o.rate = 22050;
  EXPECT_EQ(kvx::voicekit::synth_voice(o).voices[0].name, "tst22");
}

}  // namespace
