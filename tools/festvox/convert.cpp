/*
 * Turns a diphone database into a voice by reading the mapped diphones, measuring them all, and
 * only then building their units. Measuring resynthesizes each diphone to find the common peak and
 * collect the F0 of the voiced periods; building resynthesizes them again and scales the signal to
 * 16 bits. The signal is computed twice because the one gain depends on the peak of them all.
 * start_setup lays out the empty dictionary that the units are entered in, and the caller's output
 * is assigned only when every step has succeeded.
 */
#include "tools/festvox/convert.h"

#include <algorithm>
#include <cmath>

#include "tools/festvox/lpc_synth.h"
#include "tools/festvox/voice_levels.h"

namespace kvx::festvox {

namespace {

// A sample beyond this before the gain means the filter ran away.
constexpr double kUnstable = 1e9;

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
    // The gain must be set before build_setup, since unit_of scales every sample by it.
    m_out->gain = peak_gain(m_peak);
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
      // Skipped before its signal is read, so a diphone that cannot be read stops the conversion
      // only if both its phones are mapped.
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
        // Written as a negation so that a NaN, which fails every ordered comparison, is refused
        // along with a sample that is too large.
        if (!(v <= kUnstable))
          return fail("diphone " + m.diphone.left + "-" + m.diphone.right + ": its LPC filter is unstable");
        m_peak = std::max(m_peak, v);
      }
      // The last mark closes the last period and opens none, so n marks give at most n - 1 values;
      // marks 200 and 360 at 16000 Hz give 100 Hz.
      for (size_t i = 0; i + 1 < marks.size(); ++i)
        if (voiced(m, i)) m_f0.push_back(static_cast<double>(m_rate) / (marks[i + 1] - marks[i]));
    }
    return true;
  }

  voicekit::Unit unit_of(const Mapped& m) const {
    const std::vector<double> y = lpc_resynthesize(m.diphone);
    const std::vector<int>& marks = m.diphone.marks;
    voicekit::Unit u;
    // The samples at both end marks are kept, so the last mark still points into the unit: marks
    // 100, 180 and 260 give 161 samples and unit marks 0, 80 and 160.
    for (int n = marks.front(); n <= marks.back(); ++n) {
      const double v = std::round(y[static_cast<size_t>(n)] * m_out->gain);
      u.samples.push_back(static_cast<int16_t>(std::clamp(v, -32768.0, 32767.0)));
    }
    for (size_t i = 0; i < marks.size(); ++i) u.marks.push_back({marks[i] - marks.front(), voiced(m, i)});
    u.middle = m.diphone.middle;
    return u;
  }

  void build_setup() {
    start_setup(m_phones, m_options, m_rate, &m_out->setup);
    voicekit::Dictionary& d = m_out->setup.dictionary;
    set_pitch_range(m_f0, &d);
    for (const Mapped& m : m_mapped) {
      d.cell(m.left, m.right) = static_cast<int>(d.units.size());
      d.units.push_back(unit_of(m));
    }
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

void start_setup(const LabelTable& phones, const ConvertOptions& options, int rate, voicekit::VoiceSetup* setup) {
  voicekit::Dictionary& d = setup->dictionary;
  d.name = options.name;
  // "en.x" gives "en"; without a dot, find returns npos and substr keeps the whole field.
  d.language = options.language.substr(0, options.language.find('.'));
  d.sex = options.sex == 'F' ? 0 : 1;
  d.rate = rate;
  d.coding = voicekit::Coding::Linear;
  for (const LabelRow& row : phones.rows()) d.phones.push_back(row.phone);
  // Sized from the phones just added, one cell per ordered pair; -1 stands for a pair without a
  // unit.
  d.cells.assign(d.phones.size() * d.phones.size(), -1);
  setup->voices.push_back(voicekit::as_given_voice(options.name, options.language, options.sex));
}

bool convert(const GroupFile& group, const LabelTable& phones, const ConvertOptions& options, Conversion* out,
             std::string* error) {
  Conversion result;
  if (!Converter(phones, options, &result, error).run(group)) return false;
  *out = std::move(result);
  return true;
}

}  // namespace kvx::festvox
