#include "tools/espvoice/voice_builder.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace kvx::espvoice {

namespace {

constexpr int kSilenceHalf = 800;   // samples on each side of the silence unit's middle

// A carrier: the plosive and the vowel of its nonsense syllables, which
// phone of the pair is stressed, and how the pair stands in it:
//   kInside   "C V (C) a b (C) V C V", one word;
//   kSplit    "C V (C) a" "b (C) V C V", a ending one word, b beginning
//             the next;
//   kOpening  "a b (C) V C V", the pair opening the utterance;
//   kClosed   "C V (C) a b C V C V", the plosive after b whatever b is;
//   kPaused   "C V (C) a _:", b the silence spoken as the library's short
//             pause inside the word, so that a keeps what the library
//             changes at a word's end (Dutch w would be devoiced);
//   kPreceded "C V C a b (C) V C V", the plosive before a whatever a is
//             (Dutch l after a vowel and before a pause is folded into
//             the vowel).
// A vowel of the pair always gets the plosive beside it, so that it never
// meets the carrier vowel; the silence stands at an utterance's edge.
struct Carrier {
  enum Stress { kNone, kLeft, kRight };
  enum Frame { kInside, kSplit, kOpening, kClosed, kPaused, kPreceded };
  int plosive = 0;
  int vowel = 0;
  Stress stress = kNone;
  Frame frame = kInside;
};

bool single(const festvox::LabelRow& row) { return mnemonics(row).size() == 1; }

bool is_vowel(const festvox::LabelTable& table, int row) {
  return table.rows()[static_cast<size_t>(row)].phone.type == PHONE_TYPE_VOWEL;
}

// Each frame in turn, each with the table's first three unvoiced plosives
// and the carrier vowel, unstressed, then with the stress on the pair's
// second phone and on its first.
bool make_carriers(const festvox::LabelTable& table, std::vector<Carrier>* out, std::string* error) {
  const auto& rows = table.rows();
  int vowel = -1;
  std::vector<int> plosives;
  for (size_t i = 1; i < rows.size(); ++i) {
    const festvox::LabelRow& r = rows[i];
    if (vowel < 0 && r.phone.type == PHONE_TYPE_VOWEL && r.phone.phone_class == 8 && single(r))
      vowel = static_cast<int>(i);
    if (r.phone.phone_class == 1 && single(r) && plosives.size() < 3) plosives.push_back(static_cast<int>(i));
  }
  if (vowel < 0 || plosives.empty()) {
    *error = "the table needs a vowel (VO, OR) and an unvoiced plosive (PS) of one phoneme each for its carriers";
    return false;
  }
  for (Carrier::Frame frame : {Carrier::kInside, Carrier::kSplit, Carrier::kOpening, Carrier::kClosed,
                               Carrier::kPaused, Carrier::kPreceded})
    for (Carrier::Stress stress : {Carrier::kNone, Carrier::kRight, Carrier::kLeft})
      for (int c : plosives) out->push_back({c, vowel, stress, frame});
  return true;
}

// The frames tried only for the pairs no other frame keeps, once every
// other pair is cut.
bool is_last_frame(Carrier::Frame frame) { return frame == Carrier::kPaused || frame == Carrier::kPreceded; }

// Whether the carrier's frame says something of its own for the pair a-b
// (b -1: a alone): the silence only stands where an utterance begins or
// ends, a phone alone is never split, and a frame that would speak the
// pair as an earlier frame does is left out.
bool frame_suits(const festvox::LabelTable& table, const Carrier& c, int a, int b) {
  const bool pair = b >= 0;
  const bool silence = a == 0 || b == 0;
  switch (c.frame) {
    case Carrier::kInside: return true;
    case Carrier::kSplit: return pair && !silence;
    case Carrier::kOpening: return !silence;
    case Carrier::kClosed: return !silence && !is_vowel(table, pair ? b : a);
    case Carrier::kPaused: return pair && a != 0 && b == 0 && !is_vowel(table, a);
    case Carrier::kPreceded: return a != 0 && !is_vowel(table, a);
  }
  return false;
}

// The rows of a pair (right -1: a alone) in a carrier; *index: the index
// of a.
std::vector<int> carrier_rows(const festvox::LabelTable& table, const Carrier& c, int left, int right, int* index) {
  std::vector<int> rows;
  if (left != 0 && c.frame != Carrier::kOpening) {
    rows = {c.plosive, c.vowel};
    if (is_vowel(table, left) || c.frame == Carrier::kPreceded) rows.push_back(c.plosive);
  }
  *index = static_cast<int>(rows.size());
  rows.push_back(left);
  const int last = right < 0 ? left : right;
  if (right >= 0) rows.push_back(right);
  if (last != 0) {
    if (is_vowel(table, last) || c.frame == Carrier::kClosed) rows.push_back(c.plosive);
    rows.insert(rows.end(), {c.vowel, c.plosive, c.vowel});
  }
  return rows;
}

// The carrier's utterance of a pair (right -1: of a alone); *index: the
// index of a. The stress goes on the phone the carrier names, a split
// carrier's second word begins with b.
Utterance carrier_utterance(const festvox::LabelTable& table, const Carrier& c, int left, int right, int* index) {
  Utterance u;
  u.rows = carrier_rows(table, c, left, right, index);
  const bool pair = right >= 0;
  if (c.stress != Carrier::kNone) u.stressed = c.stress == Carrier::kRight && pair ? *index + 1 : *index;
  if (c.frame == Carrier::kSplit && pair) u.second_word = *index + 1;
  u.closing_pause = c.frame == Carrier::kPaused;
  return u;
}

std::string pair_name(const festvox::LabelTable& table, int a, int b) {
  return table.rows()[static_cast<size_t>(a)].phone.label + "-" + table.rows()[static_cast<size_t>(b)].phone.label;
}

voicekit::Unit silence_unit() {
  voicekit::Unit u;
  u.samples.assign(2 * kSilenceHalf + 1, 0);
  for (int p = 0; p <= 2 * kSilenceHalf; p += kUnvoicedStep) u.marks.push_back({p, false});
  u.middle = static_cast<int>(u.marks.size() / 2);
  return u;
}

class Builder {
 public:
  Builder(EspeakSession& session, const festvox::LabelTable& table, BuildResult* out)
      : m_session(session), m_table(table), m_out(out) {}

  bool prepare(std::string* error) {
    if (!make_carriers(m_table, &m_carriers, error)) return false;
    for (size_t i = 1; i < m_table.rows().size(); ++i) {
      std::string heard;
      bool spoken = false;
      for (const Carrier& c : m_carriers) {
        if (!frame_suits(m_table, c, static_cast<int>(i), -1)) continue;
        Recording r;
        int left = 0;
        if (record(m_session, m_table, carrier_utterance(m_table, c, static_cast<int>(i), -1, &left), &r, &heard)) {
          spoken = true;
          break;
        }
      }
      if (!spoken) {
        const festvox::LabelRow& row = m_table.rows()[i];
        *error = "row " + std::to_string(i + 1) + " (label " + row.phone.label + "): espeak-ng's voice " +
                 m_session.voice() + " does not speak \"" + row.festvox + "\" as written (" + heard + ")";
        return false;
      }
    }
    return measure(error);
  }

  void build_all() {
    const size_t n = m_table.rows().size();
    voicekit::Dictionary& d = m_out->setup.dictionary;
    d.cells.assign(n * n, -1);
    const auto key = [&](size_t a, size_t b) {
      return std::make_pair(m_table.rows()[a].festvox, m_table.rows()[b].festvox);
    };
    // The unit of each pair of phonemes, -1 while it could not be cut; the
    // first pair of rows of each that could not.
    std::map<std::pair<std::string, std::string>, int> by_phonemes;
    std::vector<std::pair<int, int>> uncut;
    for (size_t a = 0; a < n; ++a) {
      for (size_t b = 0; b < n; ++b) {
        ++m_out->pairs;
        if (by_phonemes.count(key(a, b)) != 0) continue;
        voicekit::Unit unit;
        if (a == 0 && b == 0) {
          unit = silence_unit();
        } else if (!cut_pair(static_cast<int>(a), static_cast<int>(b), false, &unit)) {
          by_phonemes.emplace(key(a, b), -1);
          uncut.emplace_back(static_cast<int>(a), static_cast<int>(b));
          continue;
        }
        by_phonemes.emplace(key(a, b), add_unit(std::move(unit)));
      }
    }
    // The last frames once every other pair is cut: the library's state
    // runs on from one utterance to the next, so the units above do not
    // depend on these tries.
    for (const auto& [a, b] : uncut) {
      voicekit::Unit unit;
      if (cut_pair(a, b, true, &unit)) by_phonemes[key(a, b)] = add_unit(std::move(unit));
    }
    for (size_t a = 0; a < n; ++a) {
      for (size_t b = 0; b < n; ++b) {
        const int unit = by_phonemes.at(key(a, b));
        d.cell(static_cast<int>(a), static_cast<int>(b)) = unit;
        if (unit < 0) m_out->missing.push_back(pair_name(m_table, static_cast<int>(a), static_cast<int>(b)));
      }
    }
  }

 private:
  // The pulse of the carrier vowel, spoken long between two plosives.
  bool measure(std::string* error) {
    const Carrier& c = m_carriers.front();
    Recording r;
    std::string heard;
    const Utterance u{{c.plosive, c.vowel, c.plosive, c.vowel, c.plosive, c.vowel}, 3, -1};
    if (!record(m_session, m_table, u, &r, &heard)) {
      *error = "the carrier vowel cannot be measured (" + heard + ")";
      return false;
    }
    m_out->pulse = measure_pulse(r.samples, r.spans[3].start, r.spans[3].end);
    if (m_out->pulse.period <= 0) {
      *error = "no pitch period found in the carrier vowel";
      return false;
    }
    return true;
  }

  int add_unit(voicekit::Unit unit) {
    voicekit::Dictionary& d = m_out->setup.dictionary;
    d.units.push_back(std::move(unit));
    return static_cast<int>(d.units.size()) - 1;
  }

  // Cuts the pair in the first carrier that keeps it, among those of the
  // last frames or of the others.
  bool cut_pair(int a, int b, bool last_frames, voicekit::Unit* unit) {
    for (size_t k = 0; k < m_carriers.size(); ++k) {
      const Carrier& c = m_carriers[k];
      if (is_last_frame(c.frame) != last_frames || !frame_suits(m_table, c, a, b)) continue;
      const std::string where = pair_name(m_table, a, b) + " in carrier " + std::to_string(k + 1) + ": ";
      int left = 0;
      const Utterance u = carrier_utterance(m_table, c, a, b, &left);
      Recording r;
      std::string heard;
      if (!record(m_session, m_table, u, &r, &heard)) {
        m_out->retries.push_back(where + heard);
        continue;
      }
      const std::vector<voicekit::Mark> marks = place_marks(r, m_table, m_out->pulse);
      Cut cut;
      if (cut_diphone(r, marks, m_out->pulse, m_table, static_cast<size_t>(left), unit, &cut)) {
        m_out->cuts.push_back({a, b, cut});
        return true;
      }
      m_out->retries.push_back(where + "no pitch mark to cut at");
    }
    return false;
  }

  EspeakSession& m_session;
  const festvox::LabelTable& m_table;
  BuildResult* m_out;
  std::vector<Carrier> m_carriers;
};

}  // namespace

festvox::LabelFormat phone_table_format() {
  festvox::LabelFormat format;
  format.source = "espeak";
  format.unique_sources = false;
  format.voice_labels = true;
  return format;
}

bool build_voice(EspeakSession& session, const festvox::LabelTable& table, const BuildOptions& options,
                 BuildResult* out, std::string* error) {
  BuildResult result;
  Builder builder(session, table, &result);
  if (!builder.prepare(error)) return false;
  voicekit::Dictionary& d = result.setup.dictionary;
  for (const festvox::LabelRow& row : table.rows()) d.phones.push_back(row.phone);
  builder.build_all();

  d.name = options.name;
  d.language = options.language.substr(0, options.language.find('.'));
  d.sex = options.sex == 'F' ? 0 : 1;
  d.rate = kVoiceRate;
  d.coding = voicekit::Coding::Linear;
  const int f0 = static_cast<int>(std::lround(static_cast<double>(kVoiceRate) / result.pulse.period));
  d.pitch_min = std::min(f0 * 4 / 5, 100);
  d.pitch_med = std::clamp(f0, d.pitch_min, 250);
  d.pitch_max = std::clamp(f0 * 3 / 2, std::max(d.pitch_med, 50), 1000);

  result.setup.voices.push_back(voicekit::as_given_voice(options.name, options.language, options.sex));
  *out = std::move(result);
  return true;
}

}  // namespace kvx::espvoice
