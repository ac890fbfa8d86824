/*
 * Builds a small voice in memory from fixed tables of phones, timbres and polyphones, and can pass
 * it straight on to the writer. Options are checked first, then the descriptor is filled, then one
 * unit is made for each ordered pair of the first six phones that is not a gap, and last come the
 * units of the optional polyphones. A unit's position in the list also feeds its noise seed, so
 * the order in which units are added decides the bytes produced. With frame coding the computed
 * samples are replaced by codec frames, while the marks stay.
 */
#include "tools/voicekit/synth.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "tools/voicekit/synth_signal.h"

namespace kvx::voicekit {

namespace {

// Phone classes ("PS" 1 ... "FR" 12).
enum : int16_t { kPS = 1, kPV = 2, kFS = 3, kFV = 4, kNA = 5, kLI = 6, kSV = 7, kVowelClass = 8 };

struct SynthPhone {
  const char* label;
  int16_t type;
  int16_t phone_class;
  Timbre timbre;   // only for the phones with units
};

const Timbre kSilent{};
const Timbre kVowelA{Timbre::kPulses, {730, 1090, 2440}, 1.0};
const Timbre kVowelI{Timbre::kPulses, {270, 2290, 3010}, 1.0};
const Timbre kVowelU{Timbre::kPulses, {300, 870, 2240}, 1.0};
const Timbre kNasalM{Timbre::kPulses, {280, 1300, 2500}, 0.6};
const Timbre kFricativeS{Timbre::kNoise, {2600, 4500, 6000}, 0.5};

// The inventory: the six phones with units first, then the rest.
const SynthPhone kPhones[] = {
    {"sl", PHONE_TYPE_OTHER, kClassSilence, kSilent},
    {"a", PHONE_TYPE_VOWEL, kVowelClass, kVowelA},
    {"i", PHONE_TYPE_VOWEL, kVowelClass, kVowelI},
    {"u", PHONE_TYPE_VOWEL, kVowelClass, kVowelU},
    {"m", PHONE_TYPE_CONSONANT, kNA, kNasalM},
    {"s", PHONE_TYPE_CONSONANT, kFS, kFricativeS},
    {"e", PHONE_TYPE_VOWEL, kVowelClass, {}},
    {"o", PHONE_TYPE_VOWEL, kVowelClass, {}},
    {"p", PHONE_TYPE_CONSONANT, kPS, {}},
    {"t", PHONE_TYPE_CONSONANT, kPS, {}},
    {"k", PHONE_TYPE_CONSONANT, kPS, {}},
    {"b", PHONE_TYPE_CONSONANT, kPV, {}},
    {"d", PHONE_TYPE_CONSONANT, kPV, {}},
    {"g", PHONE_TYPE_CONSONANT, kPV, {}},
    {"f", PHONE_TYPE_CONSONANT, kFS, {}},
    {"S", PHONE_TYPE_CONSONANT, kFS, {}},
    {"v", PHONE_TYPE_CONSONANT, kFV, {}},
    {"z", PHONE_TYPE_CONSONANT, kFV, {}},
    {"Z", PHONE_TYPE_CONSONANT, kFV, {}},
    {"n", PHONE_TYPE_CONSONANT, kNA, {}},
    {"N", PHONE_TYPE_CONSONANT, kNA, {}},
    {"l", PHONE_TYPE_CONSONANT, kLI, {}},
    {"r", PHONE_TYPE_CONSONANT, kLI, {}},
    {"w", PHONE_TYPE_CONSONANT, kSV, {}},
    {"j", PHONE_TYPE_CONSONANT, kSV, {}},
};
constexpr int kPhoneCount = static_cast<int>(std::size(kPhones));
// Units are made for phone indices below this, so the order of kPhones matters. The entries after
// them have the same default timbre as kSilent and would sound as silence.
constexpr int kUnitPhones = 6;
static_assert(kPhoneCount == 25, "the synthetic voice has 25 phones");

// The crypto-polyphones, by phone index: a m i, sl s u sl.
const std::vector<std::vector<int>> kPolyphones = {{1, 4, 2}, {0, 5, 3, 0}};

const char* const kRules =
    "// Rules of the synthetic test voice: two vowels without units become\n"
    "// vowels that have some.\n"
    "GROUPES\n"
    "V { a i u }\n"
    "PHONEMES\n"
    "e := i ;\n"
    "o := u ;\n";

// The index found here is also the phone's number and its row and column in the cell table.
int phone_index(const std::string& label) {
  for (int i = 0; i < kPhoneCount; ++i)
    if (label == kPhones[i].label) return i;
  throw std::invalid_argument("no phone '" + label + "' in the synthetic voice");
}

// Runs before anything is built; later code relies on it, for instance when it takes unit numbers
// modulo the part count.
void check_options(const SynthOptions& o) {
  if (o.rate < 4000 || o.rate > 48000) throw std::invalid_argument("rate " + std::to_string(o.rate));
  // Written as a negation so that a NaN is refused too.
  if (!(o.f0 > 0.0)) throw std::invalid_argument("F0 must be positive");
  if (o.half_ms < 1) throw std::invalid_argument("half-phones of " + std::to_string(o.half_ms) + " ms");
  if (o.parts < 1 || o.parts > DICOPHON_MAX_PARTS) throw std::invalid_argument(std::to_string(o.parts) + " parts");
  if (o.coding == Coding::Frames && o.parts != 1) throw std::invalid_argument("coding 80 is written in one part");
}

// Frame-coded signal for a unit of phones a and b: one tone a frame, that
// of the half-phone the frame's middle falls in.
void code_frames(const CodecTables& tables, int a, int b, Unit* unit) {
  constexpr int kLevel = 24;  // 60 dB
  constexpr int kFloor = kLevel - 15;
  const int boundary = unit->marks[static_cast<size_t>(unit->middle)].position;
  // A last mark at 1600 with the lead of 256 gives 1856 / 256 + 2 = 9 frames.
  const int count = (kFrameLead + unit->marks.back().position) / 256 + 2;
  unit->lead = kFrameLead;
  unit->samples.clear();
  for (int j = 0; j < count; ++j) {
    // The lead shifts frame middles back into mark positions. With the boundary at 800, frame 3
    // has its middle at 640 and takes a's tone, frame 4 at 896 takes b's.
    const int phone = 256 * j + 128 - kFrameLead < boundary ? a : b;
    if (kPhones[phone].timbre.source == Timbre::kSilence) {
      unit->frames.push_back(plain_frame(tables, kCodecSilent, std::vector<int>(static_cast<size_t>(tables.regions), kFloor)));
    } else {
      unit->frames.push_back(tone_frame(tables, kFrameToneBase + kFrameToneStep * phone, 3, kLevel, kFloor));
    }
  }
}

Dictionary dictionary_of(const SynthOptions& o, const std::string& name) {
  Dictionary d;
  d.name = name;
  d.rate = o.rate;
  d.coding = o.coding;
  // Frame coding turns compressed segmentation on whatever the option says.
  d.compressed = o.compressed || o.coding == Coding::Frames;
  if (o.coding == Coding::Frames) d.codec = standard_codec_tables();
  d.parts = o.parts;
  // A pitch range around F0 that the descriptor reader accepts quietly.
  d.pitch_med = std::clamp(static_cast<int>(std::lround(o.f0)), 1, 250);
  // Keeps min <= med <= max for every F0: 100 gives 80, 100, 200; 60 gives 60, 60, 200; 300 is
  // clamped and gives 80, 250, 250.
  d.pitch_min = std::min(80, d.pitch_med);
  d.pitch_max = std::max(200, d.pitch_med);
  for (int i = 0; i < kPhoneCount; ++i) {
    Phone p;
    p.label = kPhones[i].label;
    p.type = kPhones[i].type;
    p.phone_class = kPhones[i].phone_class;
    p.number = static_cast<int16_t>(i);
    d.phones.push_back(p);
  }
  if (o.rules) d.rules = kRules;
  return d;
}

}  // namespace

const std::vector<std::string>& synth_unit_phones() {
  // Built on the first call and kept, so the returned reference stays valid.
  static const std::vector<std::string> labels = [] {
    std::vector<std::string> v;
    for (int i = 0; i < kUnitPhones; ++i) v.emplace_back(kPhones[i].label);
    return v;
  }();
  return labels;
}

std::string rate_suffix(int rate) {
  switch (rate) {
    case 8000: return "8";
    case 11025: return "11";
    case 16000: return "16";
    case 22050: return "22";
    // Whole kHz only: 44100 gives "44".
    default: return std::to_string(rate / 1000);
  }
}

VoiceSetup synth_voice(const SynthOptions& o) {
  check_options(o);
  const std::string suffix = rate_suffix(o.rate);
  VoiceSetup setup;
  setup.dictionary = dictionary_of(o, o.name + suffix);
  Dictionary& d = setup.dictionary;
  // One cell for each ordered pair of all 25 phones; -1 stays where a pair has no unit.
  d.cells.assign(static_cast<size_t>(kPhoneCount) * kPhoneCount, -1);
  std::vector<bool> left_out(static_cast<size_t>(kPhoneCount) * kPhoneCount, false);
  // Row a, column b: the gap "a", "m" marks 1 x 25 + 4 = 29. A gap between phones that have no
  // units is accepted and changes nothing, while an unknown label throws.
  for (const auto& [a, b] : o.gaps) left_out[static_cast<size_t>(phone_index(a)) * kPhoneCount + static_cast<size_t>(phone_index(b))] = true;

  UnitShape shape;
  shape.rate = o.rate;
  shape.f0 = o.f0;
  // 16000 Hz and 50 ms give 800 samples. This is a target; synth_unit rounds each half to whole
  // pitch periods.
  shape.half_samples = std::max(1, o.rate * o.half_ms / 1000);
  auto add_unit = [&](int a, int b, int part) {
    // The multiplication wraps at 32 bits, which is fine for a seed. As the unit's index is added,
    // leaving out one diphone changes the noise of the units after it.
    shape.seed = o.seed * 2654435761u + static_cast<uint32_t>(d.units.size());
    Unit u = synth_unit(kPhones[a].timbre, kPhones[b].timbre, shape);
    u.part = part;
    if (o.coding == Coding::Frames) code_frames(d.codec, a, b, &u);
    d.units.push_back(std::move(u));
    return static_cast<int>(d.units.size()) - 1;
  };
  // Parts go by the number of units made so far, not by cell, so gaps do not upset the even
  // dealing out.
  for (int a = 0; a < kUnitPhones; ++a)
    for (int b = 0; b < kUnitPhones; ++b)
      if (!left_out[static_cast<size_t>(a) * kPhoneCount + static_cast<size_t>(b)])
        d.cell(a, b) = add_unit(a, b, static_cast<int>(d.units.size()) % o.parts);
  if (o.crypto) {
    for (size_t k = 0; k < kPolyphones.size(); ++k) {
      const std::vector<int>& phones = kPolyphones[k];
      Polyphone poly;
      poly.phones = phones;
      // All units of a polyphone share one part and follow each other in the list, so first_unit
      // is enough to find them: "sl s u sl" takes three units from there. They are made even where
      // the same pair is a gap, and no cell points to them.
      const int part = static_cast<int>(k) % o.parts;
      for (size_t i = 0; i + 1 < phones.size(); ++i) {
        const int u = add_unit(phones[i], phones[i + 1], part);
        if (i == 0) poly.first_unit = u;
      }
      d.polyphones.push_back(std::move(poly));
    }
  }

  VoiceLine main;
  main.name = o.name + suffix;
  main.pitch[0] = d.pitch_min;
  main.pitch[1] = d.pitch_med;
  main.pitch[2] = d.pitch_max;
  setup.voices.push_back(main);
  if (o.second_voice) {
    // A copy of the first line, so the pitch range is the same; only the name, such as "tstb16",
    // and the sex differ.
    VoiceLine second = main;
    second.name = o.name + "b" + suffix;
    second.sex = 'F';
    setup.voices.push_back(second);
  }
  return setup;
}

WrittenVoice synth_into(const std::string& folder, const SynthOptions& options, const WriteOptions& write) {
  // Bad options throw while the voice is being built, before write_voice is called.
  return write_voice(synth_voice(options), folder, write);
}

}  // namespace kvx::voicekit
