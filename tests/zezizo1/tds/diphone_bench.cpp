/*
 * Turns test items into the engine's binary item format, runs the engine on them and measures the
 * speech that comes back. A run writes a voice and a channel description into a temporary folder,
 * then the input items, and the engine reads all of these by path. Init opens the engine, and
 * finish executes and closes it, so the output is read after finish. The resulting items are
 * joined into one wave, whose pitch and non-silent stretches the remaining functions measure.
 */
#include "tests/zezizo1/tds/diphone_bench.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "base/byteio.h"
#include "global/modules/modules.h"
#include "global/syc/sycengine.h"
#include "tools/wavegen/wave_header.h"
#include "zezizo1/rgl/uac_items.h"

namespace diphone_test {

namespace {

// The F0 limits set the lags searched: at 8000 Hz, 400 Hz is a lag of 20 samples and 50 Hz a lag
// of 160. The correlation and rms limits decide whether a frame counts as voiced.
constexpr double kLowestF0 = 50.0;
constexpr double kHighestF0 = 400.0;
constexpr double kVoicedCorrelation = 0.5;
constexpr double kQuietRms = 100.0;

}  // namespace

// ---------------------------------------------------------------------------
// Items.

Item value_item(int16_t kind, int32_t value) { return Item{kind, value, {}}; }

// The payload is an 8-byte head and 4 bytes a point: the point count at 0, two label characters at
// 2 and the pitch at 4, with the bytes not written left at zero. A one-letter label is padded with
// a space. Durations fit 0 to 255 and pitch changes -128 to 127, so the point (100, -5) is stored
// as 100, 251.
Item pho(const char* label, int start_pitch, const std::vector<std::pair<int, int>>& points) {
  Item item{SYC_PHO, 0, std::vector<uint8_t>(8 + 4 * points.size())};
  uint8_t* p = item.payload.data();
  kvx::put_le16(p, static_cast<uint16_t>(points.size()));
  p[2] = static_cast<uint8_t>(label[0]);
  p[3] = static_cast<uint8_t>(label[0] != '\0' && label[1] != '\0' ? label[1] : ' ');
  kvx::put_le16(p + 4, static_cast<uint16_t>(start_pitch));
  for (size_t k = 0; k < points.size(); ++k) {
    p[8 + 4 * k] = static_cast<uint8_t>(points[k].first);
    p[9 + 4 * k] = static_cast<uint8_t>(static_cast<int8_t>(points[k].second));
  }
  return item;
}

// The count n is stored as given and not taken from offsets, so the two must agree. Offsets beyond
// UAC_MAX_BOUNDARIES are dropped and unused ones stay 0.
Item uac(int16_t n, int16_t part, const std::vector<int32_t>& offsets) {
  UacId id{};
  id.n = n;
  id.part = part;
  for (size_t k = 0; k < offsets.size() && k < UAC_MAX_BOUNDARIES; ++k) id.offsets[k] = offsets[k];
  Item item{SYC_UAC_ID, 0, std::vector<uint8_t>(UAC_ID_SIZE)};
  uac_id_write(id, item.payload.data());
  return item;
}

// Both labels must be in the dictionary and their pair must have a unit, since the cell is used
// directly as an index.
Item diphone_uac(const kvx::voicekit::Dictionary& d, const char* a, const char* b) {
  auto phone = [&d](const char* label) {
    for (size_t i = 0; i < d.phones.size(); ++i)
      if (d.phones[i].label == label) return static_cast<int>(i);
    return -1;
  };
  const int unit = d.cell(phone(a), phone(b));
  const int part = d.units[static_cast<size_t>(unit)].part;
  int32_t number = 0;
  // Counts the units of the same part up to and including this one, which gives the record number
  // from 1. The third unit of its part spans offsets 2 x 2112 = 4224 to 3 x 2112 = 6336.
  for (int u = 0; u <= unit; ++u) number += d.units[static_cast<size_t>(u)].part == part ? 1 : 0;
  constexpr int32_t kRecord = 2112;
  return uac(2, static_cast<int16_t>(part), {(number - 1) * kRecord, number * kRecord});
}

// An item is a 16-bit kind, a 16-bit length and a tail. Length 0 announces a 32-bit value, so an
// item with an empty payload is written as its value. Heads and values use the host's byte order,
// while payload bytes are copied as they are. A payload must stay below 32768 bytes to fit the
// signed length.
std::string item_file(const std::vector<Item>& items) {
  std::string bytes;
  auto put = [&](int16_t kind, int16_t length, const uint8_t* tail, size_t n) {
    uint8_t head[4];
    kvx::store_native<int16_t>(head, kind);
    kvx::store_native<int16_t>(head + 2, length);
    bytes.append(reinterpret_cast<const char*>(head), 4);
    bytes.append(reinterpret_cast<const char*>(tail), n);
  };
  uint8_t one[4];
  kvx::store_native<int32_t>(one, 1);
  put(SYC_C_BOUT, 0, one, 4);
  for (const Item& item : items) {
    if (item.payload.empty()) {
      uint8_t value[4];
      kvx::store_native<int32_t>(value, item.value);
      put(item.kind, 0, value, 4);
    } else {
      put(item.kind, static_cast<int16_t>(item.payload.size()), item.payload.data(), item.payload.size());
    }
  }
  return bytes;
}

// Reverses item_file and drops the marker, so a file written on the same host gives back the same
// items. A file that cannot be opened reads as empty and gives no items.
std::vector<Item> read_item_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<Item> items;
  size_t at = 0;
  while (at + 4 <= bytes.size()) {
    Item item;
    item.kind = kvx::load_native<int16_t>(bytes.data() + at);
    const int16_t length = kvx::load_native<int16_t>(bytes.data() + at + 2);
    at += 4;
    if (length == 0) {
      if (at + 4 > bytes.size()) break;
      item.value = kvx::load_native<int32_t>(bytes.data() + at);
      at += 4;
    } else {
      // A negative length or a tail running past the end stops the reading; the complete items
      // before it are kept.
      if (length < 0 || at + static_cast<size_t>(length) > bytes.size()) break;
      item.payload.assign(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at) + length);
      at += static_cast<size_t>(length);
    }
    if (item.kind != SYC_C_BOUT) items.push_back(std::move(item));
  }
  return items;
}

std::vector<Item> of_kind(const std::vector<Item>& items, int16_t kind) {
  std::vector<Item> out;
  std::copy_if(items.begin(), items.end(), std::back_inserter(out), [kind](const Item& i) { return i.kind == kind; });
  return out;
}

// ---------------------------------------------------------------------------
// Speech.

Wave items_to_wave(const std::vector<Item>& items) {
  Wave wave;
  for (const Item& item : items) {
    // The rate is the first four payload bytes, low byte first. It must come before any pause,
    // because pauses met while the rate is 0 add nothing.
    if (item.kind == SYC_C_SIG && item.payload.size() >= 4) {
      wave.rate = kvx::get_le32s(item.payload.data());
    } else if (item.kind == SYC_SIG) {
      for (size_t i = 0; i + 1 < item.payload.size(); i += 2)
        wave.samples.push_back(kvx::get_le16s(item.payload.data() + i));
    } else if (item.kind == SYC_SIL && item.payload.empty() && wave.rate > 0) {
      // Pauses are in milliseconds: 50 at 8000 Hz gives 400 zeros. The 64-bit product avoids
      // overflow on long pauses.
      wave.samples.insert(wave.samples.end(), static_cast<size_t>(int64_t{item.value} * wave.rate / 1000), 0);
    }
  }
  return wave;
}

// One channel of 16 bits makes 2 bytes a sample, hence rate x 2 bytes a second. Samples are
// written low byte first whatever the host, and a failed open leaves the stream in error, so the
// result is false.
bool write_wave(const std::string& path, const Wave& wave) {
  const kvx::wavegen::WaveFormat format{kvx::wavegen::kFormatPcm, 1, static_cast<uint32_t>(wave.rate),
                                        static_cast<uint32_t>(wave.rate) * 2, 2, 16};
  const auto header = kvx::wavegen::encode_wave_header(format, static_cast<uint32_t>(wave.samples.size() * 2));
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
  for (int16_t s : wave.samples) {
    uint8_t le[2];
    kvx::put_le16(le, static_cast<uint16_t>(s));
    out.write(reinterpret_cast<const char*>(le), 2);
  }
  return static_cast<bool>(out);
}

double f0_autocorrelation(const int16_t* s, int n, int rate) {
  double energy = 0;
  for (int i = 0; i < n; ++i) energy += static_cast<double>(s[i]) * s[i];
  // Testing n first avoids a division by zero, and the rms limit keeps faint noise from being
  // given a pitch.
  if (n <= 0 || std::sqrt(energy / n) < kQuietRms) return 0;
  const int min_lag = static_cast<int>(rate / kHighestF0);
  // Lags stop at half the frame, so each correlation still covers at least n / 2 pairs of samples.
  const int max_lag = std::min(static_cast<int>(rate / kLowestF0), n / 2);
  // One place beyond max_lag, because the peak test below reads both neighbours of a lag. The loop
  // starts at min_lag - 1 for the same reason.
  std::vector<double> r(static_cast<size_t>(max_lag + 2), 0.0);
  for (int lag = min_lag - 1; lag <= max_lag + 1 && lag < n; ++lag) {
    double c = 0, e0 = 0, e1 = 0;
    for (int i = 0; i + lag < n; ++i) {
      c += static_cast<double>(s[i]) * s[i + lag];
      e0 += static_cast<double>(s[i]) * s[i];
      e1 += static_cast<double>(s[i + lag]) * s[i + lag];
    }
    // Dividing by the energies of both segments keeps the value within -1 to 1 and does not
    // penalise long lags, which sum fewer products.
    if (lag >= 0 && lag < static_cast<int>(r.size())) r[static_cast<size_t>(lag)] = e0 > 0 && e1 > 0 ? c / std::sqrt(e0 * e1) : 0;
  }
  double best = 0;
  for (int lag = min_lag; lag <= max_lag; ++lag) best = std::max(best, r[static_cast<size_t>(lag)]);
  if (best < kVoicedCorrelation) return 0;
  // The first peak close to the best: a multiple of the period scores as
  // well as the period itself.
  for (int lag = min_lag; lag <= max_lag; ++lag) {
    // At 8000 Hz a 100 Hz voice correlates about equally at lags 80 and 160; taking the first
    // local peak within 90% of the best gives 80, not an F0 an octave too low.
    const double here = r[static_cast<size_t>(lag)];
    if (here < 0.9 * best || here < r[static_cast<size_t>(lag - 1)] || here < r[static_cast<size_t>(lag + 1)]) continue;
    const double a = r[static_cast<size_t>(lag - 1)], b = here, c = r[static_cast<size_t>(lag + 1)];
    // Fits a parabola through the three points to place the peak between samples. With 0.80, 0.90
    // and 0.86 around lag 80 the shift is 0.5 x -0.06 / -0.14 = 0.21, so F0 is 99.7 Hz instead of
    // 100.
    const double denominator = a - 2 * b + c;
    const double shift = denominator != 0 ? 0.5 * (a - c) / denominator : 0;
    return rate / (lag + shift);
  }
  // Reached when the best value lies on a slope at the edge of the range and no local peak comes
  // close to it.
  return 0;
}

// Unvoiced frames are left out, so an index in the result does not give a time. The range must lie
// within the samples and hop must be positive.
std::vector<double> voiced_f0(const Wave& wave, size_t from, size_t to, int frame, int hop) {
  std::vector<double> f0;
  for (size_t at = from; at + static_cast<size_t>(frame) <= to; at += static_cast<size_t>(hop)) {
    const double f = f0_autocorrelation(wave.samples.data() + at, frame, wave.rate);
    if (f > 0) f0.push_back(f);
  }
  return f0;
}

double median_f0(const Wave& wave) {
  std::vector<double> f0 = voiced_f0(wave, 0, wave.samples.size(), wave.rate / 25, wave.rate / 100);
  if (f0.empty()) return 0;
  // Puts the middle element in place without a full sort; with an even count it is the upper of
  // the two middle values.
  std::nth_element(f0.begin(), f0.begin() + static_cast<long>(f0.size() / 2), f0.end());
  return f0[f0.size() / 2];
}

// With min_gap 3, the samples 0 0 50 0 60 0 0 0 70 give [2, 5) and [8, 9): the single zero is
// bridged and the three zeros split.
std::vector<std::pair<size_t, size_t>> stretches(const std::vector<int16_t>& s, size_t min_gap, int quiet) {
  auto silent = [&](size_t i) { return std::abs(static_cast<int>(s[i])) <= quiet; };
  std::vector<std::pair<size_t, size_t>> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && silent(i)) ++i;
    if (i == s.size()) break;
    const size_t start = i;
    size_t last = i;
    // The scan advances past a loud sample here, so min_gap must be at least 1. The quiet samples
    // that end a stretch are left out, because last stays on the last loud one.
    for (size_t quiet_run = 0; i < s.size() && quiet_run < min_gap; ++i) {
      if (!silent(i)) {
        last = i;
        quiet_run = 0;
      } else {
        ++quiet_run;
      }
    }
    out.emplace_back(start, last + 1);
  }
  return out;
}

// ---------------------------------------------------------------------------
// Engine runs.

DiphoneRun::DiphoneRun(const kvx::voicekit::VoiceSetup& setup, const std::string& modules, const std::string& options,
                       const std::string& voices) {
  m_voice = kvx::voicekit::write_voice(setup, m_dir.file("voice"));
  // Without a voice list the first voice of the setup is used, so the setup must then have one.
  const std::string vox = voices.empty() ? "vox " + setup.voices.front().name + " +\n" : "vox " + voices + "\n";
  m_dir.write("canaux.dsc", "PROCES bench\nIN\nmdl null\ni/o syc\nSYN\nmdl " + modules + "\n" + vox +
                                (options.empty() ? "" : "prm " + options + "\n") + "OUT\nmdl null\ni/o syc\n");
}

// Closes an engine that a test opened with init and left open.
DiphoneRun::~DiphoneRun() {
  if (m_engine != nullptr) finish();
}

int DiphoneRun::init(const std::vector<Item>& input) {
  m_dir.write("in.items", item_file(input));
  // The name after -p matches the PROCES line of canaux.dsc.
  m_args = {"bench", "-r", m_voice.resources, "-v", m_voice.voice_table, "-c", m_dir.file("canaux.dsc"),
            "-p", "bench", "-i", m_dir.file("in.items"), "-o", m_dir.file("out.items"), "-e", m_dir.file("log")};
  m_argv.clear();
  // The pointers refer to the strings inside m_args, so that vector must be complete before they
  // are taken and stay unchanged while the engine may use them. The closing null is not counted in
  // the argument count.
  for (std::string& a : m_args) m_argv.push_back(a.data());
  m_argv.push_back(nullptr);
  return SycMain(static_cast<int>(m_args.size()), m_argv.data(), SYC_MAIN_INIT, &m_engine, nullptr);
}

void DiphoneRun::finish() {
  SycMain(0, nullptr, SYC_MAIN_EXEC | SYC_MAIN_CLOSE, &m_engine, nullptr);
  // Cleared so that the destructor does not close the engine a second time.
  m_engine = nullptr;
}

int DiphoneRun::run(const std::vector<Item>& input) {
  const int result = init(input);
  if (result == 0) finish();
  // Also covers a failed init, after which the destructor must not execute and close.
  m_engine = nullptr;
  return result;
}

// Gives a task between init and finish; once the engine is closed the result is null. Positions
// count from 0.
SycTask* DiphoneRun::task(int position) const {
  if (m_engine == nullptr) return nullptr;
  SycChannel* channel = m_engine->sets[SYC_SET_SYN].channel;
  return channel != nullptr && position < channel->task_count ? channel->tasks[position] : nullptr;
}

}  // namespace diphone_test
