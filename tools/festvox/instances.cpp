/*
 * Finds every pair of neighbouring segments in the corpus, measures it as a diphone instance and
 * notes why it should be set aside. Outliers are judged per phone over the whole corpus first,
 * then the corpus's F0 limits are taken, and then each instance gets its cut marks, pitch checks,
 * boundary F0 and energy. That order matters, because measuring an instance reads both the outlier
 * bits and the F0 limits. Instances end up grouped by phone pair, those set aside included.
 */
#include "tools/festvox/instances.h"

#include <algorithm>
#include <cmath>

#include "tools/festvox/robust_stats.h"

namespace kvx::festvox {

namespace {

constexpr double kLowPercentile = 0.05;
constexpr double kHighPercentile = 0.95;
constexpr double kF0LowPercentile = 0.01;
constexpr double kF0HighPercentile = 0.99;
// The smallest spreads measured against: differences below three of them
// are no outliers (a phone said alike every time has no spread at all).
constexpr double kMinEnergySpread = 1.0;        // dB
constexpr double kMinCrossingSpread = 0.005;    // crossings a sample

double energy_db(const std::vector<int16_t>& samples, int from, int to) {
  double sum = 0;
  for (int n = from; n < to; ++n)
    sum += static_cast<double>(samples[static_cast<size_t>(n)]) * samples[static_cast<size_t>(n)];
  // Adding 1 keeps the logarithm finite for silence, which gives 0 dB, and max guards an empty
  // range against division by zero.
  return 10.0 * std::log10(1.0 + sum / std::max(1, to - from));
}

// Zero counts as positive: the samples 3, -1, 0, -2 have three crossings, a rate of 0.75.
double zero_crossing_rate(const std::vector<int16_t>& samples, int from, int to) {
  int crossings = 0;
  for (int n = from + 1; n < to; ++n)
    if ((samples[static_cast<size_t>(n)] >= 0) != (samples[static_cast<size_t>(n - 1)] >= 0)) ++crossings;
  return static_cast<double>(crossings) / std::max(1, to - from);
}

// The index of the mark nearest sample.
int nearest_mark(const std::vector<int>& marks, double sample) {
  const auto above = std::lower_bound(marks.begin(), marks.end(), sample);
  if (above == marks.begin()) return 0;
  if (above == marks.end()) return static_cast<int>(marks.size()) - 1;
  const auto below = above - 1;
  // A tie goes to the earlier mark: between marks 100 and 180, sample 140 gives 100.
  return static_cast<int>((sample - *below <= *above - sample ? below : above) - marks.begin());
}

// Each phone's occurrences, as (utterance, segment), and their outlier bits.
class PhoneOutliers {
 public:
  PhoneOutliers(const Corpus& corpus, size_t phone_count) : m_corpus(corpus), m_by_phone(phone_count) {
    // The bits are sized and the occurrences grouped for the whole corpus before anything is
    // marked, because a phone's statistics need all its occurrences and set writes into m_bits.
    m_bits.resize(corpus.utterances.size());
    for (size_t u = 0; u < corpus.utterances.size(); ++u) {
      const Utterance& utt = corpus.utterances[u];
      m_bits[u].assign(utt.segments.size(), 0);
      for (size_t s = 0; s < utt.segments.size(); ++s)
        m_by_phone[static_cast<size_t>(utt.segments[s].phone)].push_back({u, s});
    }
    for (const auto& occurrences : m_by_phone) mark(occurrences);
  }

  unsigned bits(size_t utterance, size_t segment) const { return m_bits[utterance][segment]; }

 private:
  struct Occurrence {
    size_t utterance;
    size_t segment;
  };

  // Marks the occurrences whose measure lies beyond three deviations.
  void mark_deviants(const std::vector<Occurrence>& occurrences, const std::vector<double>& values, double least,
                     unsigned bit) {
    const double centre = median(values);
    const double spread = std::max(median_deviation(values), least);
    // The limit itself still passes: with a spread of 2 dB and a limit of three, an energy 6 dB
    // from the median is kept and one 6.5 dB away is marked.
    for (size_t i = 0; i < occurrences.size(); ++i)
      if (std::fabs(values[i] - centre) > kDeviationLimit * spread) set(occurrences[i], bit);
  }

  void mark(const std::vector<Occurrence>& occurrences) {
    std::vector<double> durations;
    std::vector<double> energies;
    std::vector<double> crossings;
    for (const Occurrence& o : occurrences) {
      const Utterance& u = m_corpus.utterances[o.utterance];
      const Segment& s = u.segments[o.segment];
      durations.push_back(s.length());
      energies.push_back(energy_db(u.samples, s.start, s.end));
      crossings.push_back(zero_crossing_rate(u.samples, s.start, s.end));
    }
    // Percentiles and deviations each need a minimum count, so a rare phone gets no bits from the
    // test it is too rare for.
    if (occurrences.size() >= static_cast<size_t>(kMinPercentileCount)) {
      const double low = quantile(durations, kLowPercentile);
      const double high = quantile(durations, kHighPercentile);
      for (size_t i = 0; i < occurrences.size(); ++i)
        if (durations[i] < low || durations[i] > high) set(occurrences[i], kOddDuration);
    }
    if (occurrences.size() >= static_cast<size_t>(kMinDeviationCount)) {
      mark_deviants(occurrences, energies, kMinEnergySpread, kOddEnergy);
      mark_deviants(occurrences, crossings, kMinCrossingSpread, kOddZeroCrossings);
    }
  }

  // Bits are added, so an occurrence can carry several reasons at once.
  void set(const Occurrence& o, unsigned bit) { m_bits[o.utterance][o.segment] |= bit; }

  const Corpus& m_corpus;
  std::vector<std::vector<Occurrence>> m_by_phone;
  std::vector<std::vector<unsigned>> m_bits;
};

// The F0 of every voiced period of the corpus that lies within its phone.
std::vector<double> voiced_f0(const Corpus& corpus, const LabelTable& phones) {
  std::vector<double> f0;
  for (const Utterance& u : corpus.utterances) {
    // One forward sweep over marks and segments together, which relies on both being in time
    // order.
    size_t s = 0;
    for (size_t k = 0; k + 1 < u.marks.size(); ++k) {
      while (s < u.segments.size() && u.segments[s].end <= u.marks[k]) ++s;
      if (s == u.segments.size()) break;
      const Segment& seg = u.segments[s];
      // A period that crosses a phone boundary belongs to neither phone: with a segment from 100
      // to 300, the period from 260 to 320 is left out.
      if (u.marks[k] < seg.start || u.marks[k + 1] > seg.end) continue;
      if (phones.rows()[static_cast<size_t>(seg.phone)].voiced)
        f0.push_back(static_cast<double>(u.rate) / (u.marks[k + 1] - u.marks[k]));
    }
  }
  return f0;
}

class Collector {
 public:
  Collector(const Corpus& corpus, const LabelTable& phones, InstanceSet* out)
      : m_corpus(corpus), m_phones(phones), m_out(out), m_outliers(corpus, phones.rows().size()) {}

  void run() {
    // These limits must be set before the loop, since check_periods compares each instance with
    // them.
    const std::vector<double> f0 = voiced_f0(m_corpus, m_phones);
    m_out->f0_low = quantile(f0, kF0LowPercentile);
    m_out->f0_high = quantile(f0, kF0HighPercentile);
    for (size_t u = 0; u < m_corpus.utterances.size(); ++u) {
      const Utterance& utt = m_corpus.utterances[u];
      // An utterance of n segments gives n - 1 instances, and one with a single segment gives
      // none.
      for (size_t s = 0; s + 1 < utt.segments.size(); ++s) {
        Instance instance = measure(u, s);
        ++m_out->total;
        if (instance.rejected != 0) ++m_out->rejected;
        m_out->pairs[{utt.segments[s].phone, utt.segments[s + 1].phone}].push_back(instance);
      }
    }
  }

 private:
  bool silence(int phone) const {
    return m_phones.rows()[static_cast<size_t>(phone)].phone.phone_class == voicekit::kClassSilence;
  }

  // Places the cuts at the marks nearest the middles of the two phones, except that a silence is
  // cut no further than limit samples from the boundary. With a limit of 800, a left silence from
  // 0 to 4000 is cut near 3200 instead of 2000.
  void place_cut(const Utterance& u, const Segment& left, const Segment& right, Instance* in) const {
    const double limit = kMaxSilenceHalf * u.rate;
    const double boundary = left.end;
    double from = (left.start + left.end) / 2.0;
    double to = (right.start + right.end) / 2.0;
    if (silence(left.phone)) from = std::max(from, boundary - limit);
    if (silence(right.phone)) to = std::min(to, boundary + limit);
    in->start = nearest_mark(u.marks, from);
    in->end = nearest_mark(u.marks, to);
    // The nearest mark can lie on the far side of the limit, such as 3190 for the target 3200, so
    // the cut moves one mark towards the boundary. The right side mirrors this.
    if (silence(left.phone) && boundary - u.marks[static_cast<size_t>(in->start)] > limit) ++in->start;
    if (silence(right.phone) && u.marks[static_cast<size_t>(in->end)] - boundary > limit) --in->end;
    in->middle = nearest_mark(u.marks, boundary);
    // The three marks must be strictly in order, so that each half has at least one period.
    if (in->middle <= in->start || in->end <= in->middle) in->rejected |= kShortHalf;
    if (in->end - in->start + 1 > kMaxUnitMarks) in->rejected |= kTooManyMarks;
  }

  void check_periods(const Utterance& u, Instance* in) const {
    double previous = 0;
    for (int k = in->start; k < in->end; ++k) {
      if (!period_voiced(*in, m_corpus, m_phones, k)) {
        // An unvoiced period breaks the chain, so the jump test compares directly adjacent voiced
        // periods.
        previous = 0;
        continue;
      }
      const double period = u.marks[static_cast<size_t>(k) + 1] - u.marks[static_cast<size_t>(k)];
      const double f0 = u.rate / period;
      if (f0 < m_out->f0_low || f0 > m_out->f0_high) in->rejected |= kOutOfPitchRange;
      // The jump is relative to the earlier period: going from 80 to 100 samples is a change of
      // 0.25, from 100 to 80 one of 0.2.
      if (previous > 0 && std::fabs(period - previous) > kMaxPeriodJump * previous) in->rejected |= kPitchJump;
      previous = period;
    }
  }

  // Tries the period just after the middle mark, in the right phone, then the one just before it,
  // in the left phone. The result 0 means both are unvoiced, and choose_instance then leaves F0
  // out of the comparison.
  double boundary_f0(const Utterance& u, const Instance& in) const {
    const auto period = [&](int k) {
      return static_cast<double>(u.rate) / (u.marks[static_cast<size_t>(k) + 1] - u.marks[static_cast<size_t>(k)]);
    };
    if (period_voiced(in, m_corpus, m_phones, in.middle)) return period(in.middle);
    if (period_voiced(in, m_corpus, m_phones, in.middle - 1)) return period(in.middle - 1);
    return 0;
  }

  Instance measure(size_t u, size_t s) const {
    const Utterance& utt = m_corpus.utterances[u];
    const Segment& left = utt.segments[s];
    const Segment& right = utt.segments[s + 1];
    Instance in;
    in.utterance = static_cast<int>(u);
    in.segment = static_cast<int>(s);
    in.left_ms = 1000.0 * left.length() / utt.rate;
    in.right_ms = 1000.0 * right.length() / utt.rate;
    // An outlier in either phone sets the diphone aside, so one odd segment inside an utterance
    // affects the instances on both its sides.
    in.rejected = m_outliers.bits(u, s) | m_outliers.bits(u, s + 1);
    place_cut(utt, left, right, &in);
    // Such an instance skips the pitch checks and keeps the initial f0 and energy_db, but is still
    // counted and stored.
    if (!in.cuttable()) return in;
    check_periods(utt, &in);
    in.f0 = boundary_f0(utt, in);
    in.energy_db =
        energy_db(utt.samples, utt.marks[static_cast<size_t>(in.start)], utt.marks[static_cast<size_t>(in.end)]);
    return in;
  }

  const Corpus& m_corpus;
  const LabelTable& m_phones;
  InstanceSet* m_out;
  PhoneOutliers m_outliers;
};

}  // namespace

// Periods before the middle mark take the voicing of the left phone, the middle mark and those
// after it that of the right phone. The middle mark decides, not the exact label boundary, so the
// unit's halves and its voicing agree. The instance must have a segment after its own.
bool period_voiced(const Instance& instance, const Corpus& corpus, const LabelTable& phones, int k) {
  const Utterance& u = corpus.utterances[static_cast<size_t>(instance.utterance)];
  const int segment = instance.segment + (k < instance.middle ? 0 : 1);
  const int phone = u.segments[static_cast<size_t>(segment)].phone;
  return phones.rows()[static_cast<size_t>(phone)].voiced;
}

InstanceSet collect_instances(const Corpus& corpus, const LabelTable& phones) {
  InstanceSet set;
  // Constructing the Collector already judges the phone outliers; run then fills set through the
  // pointer.
  Collector(corpus, phones, &set).run();
  return set;
}

}  // namespace kvx::festvox
