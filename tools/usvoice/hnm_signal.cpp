// The coded signal of a synthetic voice (see hnm_signal.h).
#include "tools/usvoice/hnm_signal.h"

#include <algorithm>
#include <fstream>

#include "base/byteio.h"
#include "tessara/hnm/hnm_bits.h"
#include "tessara/hnm/hnm_tab.h"

namespace kvx::usvoice {

namespace {

// Makes up an artificial signal: coefficient frames per phone are computed, packed with that
// phone's quantisers and appended to a byte string per audio part. The quantiser ranges and the
// line spectral frequencies in the frames both come from lsf_centre, so the values fit the fields
// described by the table. segment and marks append as they are called, so the offsets they return
// depend on call order. write_signal comes last and saves the table and the collected bytes.
constexpr int kTabHeader = HNM_TAB_BLOCKS_OFFSET;
constexpr int kLsfWidth = 8;
constexpr int kLsfSpan = 1 << kLsfWidth;
constexpr int kGainWidth = 12;
constexpr int kF0Width = 12;
constexpr int kVoicedGain = 700;
constexpr int kVoicedNoise = 40;
constexpr int kNoiseGain = 900;

enum class Kind { voiced, noise, pause };

// Classes not listed count as voiced and get full frames with a pitch.
Kind kind_of(const voicekit::Phone& p) {
  switch (p.phone_class) {
    case 9:
    case 10: return Kind::pause;
    case 1:
    case 3:
    case 12: return Kind::noise;
    default: return Kind::voiced;
  }
}

int phone_count(const Description& d) { return static_cast<int>(d.phones.size()); }
int coefs(const Description& d) { return hnm_coefs_for_rate(d.rate); }

// The centre of line spectral frequency k of `order` for a phone: evenly
// spread over (0, pi) and moved a little by the phone, always rising.
int lsf_centre(int phone, int k, int order) {
  // With order 15 the spacing is 2048 and the shift lies between -768 and 768; phone 0, k 0 gives
  // 2048 - 768 = 1280. Neighbouring shifts differ by at most six eighths of the spacing, which is
  // why the centres keep rising.
  const int spacing = 32768 / (order + 1);
  const int shift = ((phone * 37 + k * 11) % 7 - 3) * spacing / 8;
  return (k + 1) * spacing + shift;
}

// A quantiser that covers kLsfSpan values around a centre.
HnmQuantiser lsf_quantiser(int centre) {
  // The field covers centre - 128 to centre + 127, wide enough for the wobble of up to 3 that the
  // frames add or subtract. Near zero the range starts at 0 and still holds the centre.
  return {kLsfWidth, static_cast<uint16_t>(std::max(0, centre - kLsfSpan / 2))};
}

// Takes three bytes, the width and then a little-endian offset, hence the steps of 3 in
// hnm_voice_table.
void put_triple(std::vector<uint8_t>* t, size_t at, HnmQuantiser q) {
  (*t)[at] = q.width;
  kvx::put_le16(t->data() + at + 1, q.offset);
}

HnmBlock block_of(const Description& d, int phone) {
  const int n = coefs(d);
  // The noise frequencies fill all coefficients from HNM_NOISE_LSF to the end, so their number
  // follows the sample rate.
  const int noise_order = n - HNM_NOISE_LSF;
  HnmBlock b;
  b.factor = kHnmFrameFactor;
  b.full.assign(static_cast<size_t>(n), HnmQuantiser{});
  b.full[HNM_NOISE_GAIN] = {kGainWidth, 0};
  b.full[HNM_HARMONIC_GAIN] = {kGainWidth, 0};
  b.full[HNM_F0] = {kF0Width, 0};
  for (int k = 0; k < HNM_HARMONIC_ORDER; ++k)
    b.full[static_cast<size_t>(HNM_HARMONIC_LSF + k)] = lsf_quantiser(lsf_centre(phone, k, HNM_HARMONIC_ORDER));
  // The + 5 gives noise another envelope than the harmonics. hnm_voice_frame must use the same
  // shift, or its values would leave these ranges.
  for (int k = 0; k < noise_order; ++k)
    b.full[static_cast<size_t>(HNM_NOISE_LSF + k)] = lsf_quantiser(lsf_centre(phone + 5, k, noise_order));
  // A reduced frame has only the noise gain and the noise frequencies, in this order.
  b.reduced.push_back(b.full[HNM_NOISE_GAIN]);
  for (int k = 0; k < noise_order; ++k) b.reduced.push_back(b.full[static_cast<size_t>(HNM_NOISE_LSF + k)]);
  for (const HnmQuantiser& q : b.full) b.full_bits += q.width;
  for (const HnmQuantiser& q : b.reduced) b.reduced_bits += q.width;
  return b;
}

// The table index of a phone (POLYPHONE voices keep their phones under 64).
int table_index(int phone) { return phone <= HNM_TAB_MAX_INDEX ? phone : 0; }

}  // namespace

std::vector<uint8_t> hnm_voice_table(const Description& d) {
  const int n = coefs(d);
  const int blocks = std::min(phone_count(d), HNM_TAB_MAX_INDEX + 1);
  // One factor byte, n full triples and 1 + n - HNM_NOISE_LSF reduced ones; with HNM_NOISE_LSF at
  // 15 that makes 6n - 41. For n = 30: 1 + 90 + 48 = 139. A change to the block layout must change
  // this too.
  const size_t block_size = static_cast<size_t>(6 * n - 41);
  std::vector<uint8_t> t(kTabHeader + static_cast<size_t>(blocks) * block_size, 0);
  kvx::put_le32(t.data(), static_cast<uint32_t>(t.size()));
  kvx::put_le16(t.data() + HNM_TAB_RATE_OFFSET, static_cast<uint16_t>(d.rate));
  t[HNM_TAB_COEFS_OFFSET] = static_cast<uint8_t>(n);
  for (int phone = 0; phone < blocks; ++phone) {
    const HnmBlock b = block_of(d, phone);
    const size_t at = kTabHeader + static_cast<size_t>(phone) * block_size;
    t[at] = static_cast<uint8_t>(b.factor);
    for (size_t k = 0; k < b.full.size(); ++k) put_triple(&t, at + 1 + 3 * k, b.full[k]);
    for (size_t k = 0; k < b.reduced.size(); ++k) put_triple(&t, at + 1 + 3 * (b.full.size() + k), b.reduced[k]);
  }
  return t;
}

std::vector<uint16_t> hnm_voice_frame(const Description& d, int phone, int f) {
  const int n = coefs(d);
  const int noise_order = n - HNM_NOISE_LSF;
  const voicekit::Phone& p = d.phones[static_cast<size_t>(phone)];
  const Kind kind = kind_of(p);
  std::vector<uint16_t> frame(static_cast<size_t>(n), 0);
  // Runs through 0 to 3: phone 0 has 0, 1, 2, 3 in frames 0 to 3.
  const int wobble = (f * 5 + phone) % 4;  // small frame-to-frame change
  if (kind == Kind::voiced) {
    frame[HNM_NOISE_GAIN] = static_cast<uint16_t>(kVoicedNoise + wobble);
    frame[HNM_HARMONIC_GAIN] = static_cast<uint16_t>(kVoicedGain + 3 * wobble);
    // A medium pitch of 120 gives 983.
    frame[HNM_F0] = static_cast<uint16_t>(d.pitch[1] * 65536 / 8000);
    for (int k = 0; k < HNM_HARMONIC_ORDER; ++k)
      frame[static_cast<size_t>(HNM_HARMONIC_LSF + k)] =
          static_cast<uint16_t>(lsf_centre(table_index(phone), k, HNM_HARMONIC_ORDER) + wobble);
  } else if (kind == Kind::noise) {
    frame[HNM_NOISE_GAIN] = static_cast<uint16_t>(kNoiseGain + 7 * wobble);
  }
  // Filled for pauses as well, since a reduced frame codes these fields whatever its gain.
  // table_index picks the same block as append_half.
  for (int k = 0; k < noise_order; ++k)
    frame[static_cast<size_t>(HNM_NOISE_LSF + k)] =
        static_cast<uint16_t>(lsf_centre(table_index(phone) + 5, k, noise_order) - wobble);
  return frame;
}

std::string& HnmSignalWriter::part_bytes(const Description& d, int part) {
  // Sized in full on first use, so parts without units still have an empty string to save, and
  // references stay good for the rest of the voice.
  if (m_parts.size() < static_cast<size_t>(d.parts)) m_parts.resize(static_cast<size_t>(d.parts));
  return m_parts[static_cast<size_t>(part)];
}

size_t HnmSignalWriter::append_half(const Description& d, int part, int phone, bool second) {
  const HnmBlock block = block_of(d, table_index(phone));
  const bool voiced = kind_of(d.phones[static_cast<size_t>(phone)]) == Kind::voiced;
  HnmBitWriter w;
  for (int f = 0; f < kHnmHalfFrames; ++f) {
    // The first half of a phone is frames 0 to 3, the second half frames 4 to 7.
    const std::vector<uint16_t> frame = hnm_voice_frame(d, phone, f + (second ? kHnmHalfFrames : 0));
    hnm_encode_frame(block, voiced, frame.data(), &w);
  }
  // Each half ends on a whole byte, because offsets and sizes are counted in bytes.
  w.align();
  part_bytes(d, part).append(w.bytes().begin(), w.bytes().end());
  return w.bytes().size();
}

// A unit runs from the middle of a to the middle of b: the second half of a, then the first half
// of b. The offset must be read before either is appended. whole_size includes first_size, and the
// marks are 8 and 16.
SegRecord HnmSignalWriter::segment(const Description& d, int part, int a, int b) {
  SegRecord s;
  s.offset = static_cast<uint32_t>(part_bytes(d, part).size());
  s.first_size = static_cast<uint16_t>(append_half(d, part, a, true));
  s.whole_size = static_cast<uint16_t>(s.first_size + append_half(d, part, b, false));
  s.join_mark = kHnmHalfFrames * kHnmFrameFactor;
  s.end_mark = 2 * kHnmHalfFrames * kHnmFrameFactor;
  s.first_table = static_cast<uint8_t>(table_index(a));
  s.second_table = static_cast<uint8_t>(table_index(b));
  return s;
}

MarksArea HnmSignalWriter::marks(const Description& d, const Recording& r) {
  MarksArea m;
  std::string& bytes = part_bytes(d, r.part);
  m.base = static_cast<int32_t>(bytes.size());
  size_t at = 0;
  // Phonemes x y z give x second, y first, y second, z first. Offsets are running ends counted
  // from base, so halves of 10 bytes give 10, 20, 30, 40, while each mark is the length of its own
  // half.
  for (size_t k = 0; k + 1 < r.phonemes.size(); ++k) {
    at += append_half(d, r.part, r.phonemes[k].phone, true);
    m.offsets.push_back(static_cast<uint16_t>(at));
    at += append_half(d, r.part, r.phonemes[k + 1].phone, false);
    m.offsets.push_back(static_cast<uint16_t>(at));
    m.marks.push_back(kHnmHalfFrames * kHnmFrameFactor);
    m.marks.push_back(kHnmHalfFrames * kHnmFrameFactor);
  }
  return m;
}

bool HnmSignalWriter::write_signal(const Description& d, const std::string& folder, std::string* error) {
  const VoiceFiles files = voice_files(d);
  m_table = hnm_voice_table(d);
  // A file that could not be opened also fails the good() test, so a missing folder is reported
  // here. Writer::write creates the folder beforehand.
  auto save = [&](const std::string& name, const char* data, size_t size) {
    std::ofstream out(folder + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(data, static_cast<std::streamsize>(size));
    if (!out.good()) *error = d.name + ": " + folder + "/" + name + " cannot be written";
    return out.good();
  };
  if (!save(files.table, reinterpret_cast<const char*>(m_table.data()), m_table.size())) return false;
  for (int p = 0; p < d.parts; ++p) {
    const std::string& bytes = part_bytes(d, p);
    if (!save(files.signal[static_cast<size_t>(p)], bytes.data(), bytes.size())) return false;
  }
  return true;
}

}  // namespace kvx::usvoice
