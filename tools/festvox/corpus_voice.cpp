#include "tools/festvox/corpus_voice.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kvx::festvox {

namespace {

class Cutter {
 public:
  Cutter(const Corpus& corpus, const LabelTable& phones, CorpusCut* out)
      : m_corpus(corpus), m_phones(phones), m_out(out) {}

  // Cuts the chosen instance of every pair, unscaled; the F0 of its voiced
  // periods and its peak are kept for the levels.
  void cut(const InstanceSet& set, ChoiceRule rule) {
    for (const auto& [pair, instances] : set.pairs) {
      const Chosen chosen = choose_instance(instances, rule);
      if (chosen.index < 0) continue;
      ++m_out->pairs_present;
      if (instances.size() >= 3) ++m_out->pairs_three_or_more;
      if (chosen.flagged) m_out->flagged.push_back(pair);
      voicekit::Dictionary& d = m_out->setup.dictionary;
      // The cell takes the index the unit is about to get, so this must come before the push_back.
      d.cell(pair.first, pair.second) = static_cast<int>(d.units.size());
      d.units.push_back(unit_of(instances[static_cast<size_t>(chosen.index)]));
    }
  }

  void scale() {
    const double gain = peak_gain(m_peak);
    m_out->gain = gain;
    for (voicekit::Unit& unit : m_out->setup.dictionary.units)
      for (int16_t& x : unit.samples) x = static_cast<int16_t>(std::clamp(std::round(x * gain), -32768.0, 32767.0));
    // This moves m_f0 away, so scale can run once per Cutter.
    set_pitch_range(std::move(m_f0), &m_out->setup.dictionary);
  }

 private:
  voicekit::Unit unit_of(const Instance& in) {
    const Utterance& u = m_corpus.utterances[static_cast<size_t>(in.utterance)];
    const int first = u.marks[static_cast<size_t>(in.start)];
    const int last = u.marks[static_cast<size_t>(in.end)];
    voicekit::Unit unit;
    // The sample at the last mark is included: marks 100, 180 and 260 give 161 samples and unit
    // marks 0, 80 and 160.
    unit.samples.assign(u.samples.begin() + first, u.samples.begin() + last + 1);
    for (int16_t x : unit.samples) m_peak = std::max(m_peak, std::abs(static_cast<double>(x)));
    for (int k = in.start; k <= in.end; ++k) {
      const bool voiced = period_voiced(in, m_corpus, m_phones, k);
      unit.marks.push_back({u.marks[static_cast<size_t>(k)] - first, voiced});
      // A period needs the mark after it, so the end mark adds no F0. At 16000 Hz, marks 80
      // samples apart give 200 Hz.
      if (voiced && k < in.end)
        m_f0.push_back(static_cast<double>(u.rate) /
                       (u.marks[static_cast<size_t>(k) + 1] - u.marks[static_cast<size_t>(k)]));
    }
    unit.middle = in.middle - in.start;
    return unit;
  }

  const Corpus& m_corpus;
  const LabelTable& m_phones;
  CorpusCut* m_out;
  std::vector<double> m_f0;
  double m_peak = 0;
};

}  // namespace

bool cut_corpus(const Corpus& corpus, const LabelTable& phones, const StandIns* stand_ins,
                const ConvertOptions& options, ChoiceRule rule, CorpusCut* out, std::string* error) {
  // Built aside, so *out keeps its old content on failure.
  CorpusCut result;
  result.rate = corpus.rate;
  start_setup(phones, options, corpus.rate, &result.setup);
  const InstanceSet set = collect_instances(corpus, phones);
  result.instances = set.total;
  result.rejected = set.rejected;
  Cutter cutter(corpus, phones, &result);
  cutter.cut(set, rule);
  if (result.setup.dictionary.units.empty()) {
    *error = "no instance of any diphone can be cut";
    return false;
  }
  cutter.scale();
  if (stand_ins != nullptr) result.filling = fill_cells(*stand_ins, &result.setup.dictionary);
  *out = std::move(result);
  return true;
}

std::string pair_name(const LabelTable& phones, const PhonePair& pair) {
  return phones.rows()[static_cast<size_t>(pair.first)].festvox + "-" +
         phones.rows()[static_cast<size_t>(pair.second)].festvox;
}

}  // namespace kvx::festvox
