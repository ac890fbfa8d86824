#include "tools/festvox/convert.h"

#include <algorithm>
#include <cmath>

#include "tools/festvox/lpc_synth.h"

namespace kvx::festvox {

namespace {

// A sample beyond this before the gain means the filter ran away.
constexpr double kUnstable = 1e9;

// The descriptor's pitch range when no period is voiced.
constexpr int kDefaultPitch[3] = {80, 100, 200};

// A diphone whose two phones the table maps.
struct Mapped {
  Diphone diphone;
  int left = 0;    // phone indices
  int right = 0;
};

class Converter {
 public:
  Converter(const LabelTable& phones, const ConvertOptions& options, Conversion* out, std::string* error)
      : m_phones(phones), m_options(options), m_out(out), m_error(error) {}

  bool run(const GroupFile& group) {
    if (!read_mapped(group) || !measure()) return false;
    m_out->gain = m_peak > 0 ? kPeakTarget / m_peak : 1.0;
    m_out->rate = m_rate;
    build_setup();
    return true;
  }

 private:
  bool fail(const std::string& text) {
    *m_error = text;
    return false;
  }

  bool voiced(const Mapped& m, size_t mark) const {
    const int phone = mark < static_cast<size_t>(m.diphone.middle) ? m.left : m.right;
    return m_phones.rows()[static_cast<size_t>(phone)].voiced;
  }

  bool read_mapped(const GroupFile& group) {
    for (const IndexEntry& e : group.entries()) {
      Mapped m;
      m.left = m_phones.find(e.left);
      m.right = m_phones.find(e.right);
      if (m.left < 0 || m.right < 0) {
        m_out->left_out.push_back(e.name());
        continue;
      }
      if (!group.read(e, &m.diphone, m_error)) return false;
      if (m_rate == 0) m_rate = m.diphone.residual.rate;
      if (m.diphone.residual.rate != m_rate)
        return fail("diphone " + e.name() + " is sampled at " + std::to_string(m.diphone.residual.rate) +
                    " Hz, the others at " + std::to_string(m_rate) + " Hz");
      m_mapped.push_back(std::move(m));
    }
    if (m_mapped.empty()) return fail("no diphone has both its phones in the label table");
    return true;
  }

  // The database's peak and the F0 of its voiced periods.
  bool measure() {
    for (const Mapped& m : m_mapped) {
      const std::vector<double> y = lpc_resynthesize(m.diphone);
      const std::vector<int>& marks = m.diphone.marks;
      for (int n = marks.front(); n <= marks.back(); ++n) {
        const double v = std::fabs(y[static_cast<size_t>(n)]);
        if (!(v <= kUnstable))
          return fail("diphone " + m.diphone.left + "-" + m.diphone.right + ": its LPC filter is unstable");
        m_peak = std::max(m_peak, v);
      }
      for (size_t i = 0; i + 1 < marks.size(); ++i)
        if (voiced(m, i)) m_f0.push_back(static_cast<double>(m_rate) / (marks[i + 1] - marks[i]));
    }
    return true;
  }

  voicekit::Unit unit_of(const Mapped& m) const {
    const std::vector<double> y = lpc_resynthesize(m.diphone);
    const std::vector<int>& marks = m.diphone.marks;
    voicekit::Unit u;
    for (int n = marks.front(); n <= marks.back(); ++n) {
      const double v = std::round(y[static_cast<size_t>(n)] * m_out->gain);
      u.samples.push_back(static_cast<int16_t>(std::clamp(v, -32768.0, 32767.0)));
    }
    for (size_t i = 0; i < marks.size(); ++i) u.marks.push_back({marks[i] - marks.front(), voiced(m, i)});
    u.middle = m.diphone.middle;
    return u;
  }

  double percentile(double p) {
    const size_t k = static_cast<size_t>(p * static_cast<double>(m_f0.size() - 1));
    std::nth_element(m_f0.begin(), m_f0.begin() + static_cast<long>(k), m_f0.end());
    return m_f0[k];
  }

  // A pitch range the descriptor reader takes without a warning.
  void pitch_range(voicekit::Dictionary* d) {
    int low = kDefaultPitch[0];
    int mid = kDefaultPitch[1];
    int high = kDefaultPitch[2];
    if (!m_f0.empty()) {
      low = static_cast<int>(std::lround(percentile(0.05)));
      mid = static_cast<int>(std::lround(percentile(0.5)));
      high = static_cast<int>(std::lround(percentile(0.95)));
    }
    d->pitch_min = std::min(low, 100);
    d->pitch_med = std::clamp(mid, d->pitch_min, 250);
    d->pitch_max = std::clamp(high, std::max(d->pitch_med, 50), 1000);
  }

  void build_setup() {
    voicekit::Dictionary& d = m_out->setup.dictionary;
    d.name = m_options.name;
    d.language = m_options.language.substr(0, m_options.language.find('.'));
    d.sex = m_options.sex == 'F' ? 0 : 1;
    d.rate = m_rate;
    d.coding = voicekit::Coding::Linear;
    pitch_range(&d);
    for (const LabelRow& row : m_phones.rows()) d.phones.push_back(row.phone);
    d.cells.assign(d.phones.size() * d.phones.size(), -1);
    for (const Mapped& m : m_mapped) {
      d.cell(m.left, m.right) = static_cast<int>(d.units.size());
      d.units.push_back(unit_of(m));
    }

    m_out->setup.voices.push_back(voicekit::as_given_voice(m_options.name, m_options.language, m_options.sex));
  }

  const LabelTable& m_phones;
  const ConvertOptions& m_options;
  Conversion* m_out;
  std::string* m_error;
  std::vector<Mapped> m_mapped;
  std::vector<double> m_f0;
  double m_peak = 0;
  int m_rate = 0;
};

}  // namespace

bool convert(const GroupFile& group, const LabelTable& phones, const ConvertOptions& options, Conversion* out,
             std::string* error) {
  Conversion result;
  if (!Converter(phones, options, &result, error).run(group)) return false;
  *out = std::move(result);
  return true;
}

}  // namespace kvx::festvox
