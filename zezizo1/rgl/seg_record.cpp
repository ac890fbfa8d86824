// Segmentation records of a unit dictionary (see seg_record.h).
#include "zezizo1/rgl/seg_record.h"

#include <algorithm>

#include <cstdlib>
#include <limits>

#include "base/byteio.h"
#include "global/appl/dicophon.h"

namespace {

// Decodes segmentation records into SegMarks and turns those into the units the regulator works
// on. seg_read_plain copies fixed fields and seg_expand rebuilds the marks by walking the runs;
// either result then goes to seg_to_unit. The two readers do not check that the mark indices agree
// with each other or that the marks fit the signal: seg_to_unit does. Its compressed argument has
// to match the reader used, because start and end are in blocks after one and in bytes after the
// other.
constexpr int kPlainStartAt = 16;
constexpr int kPlainEndAt = 20;
constexpr int kPlainFirstAt = 36;
constexpr int kPlainMiddleAt = 40;
constexpr int kPlainLastAt = 44;
constexpr int kPlainPairsAt = 64;

constexpr int kPackedHeader = 14;  // start, end, h, e, middle
constexpr int kPackedEndAt = 4;
constexpr int kPackedHAt = 8;
constexpr int kPackedInnerAt = 10;
constexpr int kPackedMiddleAt = 12;
// h counts words from this base, so |h| = 2 puts the runs at byte 14, right behind the header;
// with frames the base of 12 gives 16, right behind the lead.
constexpr int kPackedRunsBase = 10;
constexpr int kFramesLeadAt = 14;  // coding 80: the lead follows the header
constexpr int kFramesRunsBase = 12;

constexpr int kFrameBytes = 32;
constexpr int kFrameSamples = 256;

// Reads the mark runs of a compressed record into positions 1..inner.
class RunReader {
 public:
  RunReader(const uint8_t* record, int64_t size, int64_t at) : m_record(record), m_size(size), m_at(at) {}
  bool next(int* word) {
    if (m_at < 0 || m_at + 2 > m_size) return false;
    *word = kvx::get_le16s(m_record + m_at);
    m_at += 2;
    return true;
  }

 private:
  const uint8_t* m_record;
  int64_t m_size;
  int64_t m_at;
};

// Fills marks 1 to inner only; seg_expand sets the first and last marks itself. With inner 3 at
// 16000 Hz, the words 2, 100, -80, -1 give positions 100, 180 and 340, of which only the first is
// voiced.
bool expand_runs(RunReader* runs, int inner, int32_t rate, SegMarks* out) {
  int64_t position = 0;
  int i = 1;
  while (i <= inner) {
    int run;
    if (!runs->next(&run)) return false;
    // A run word of 0 adds no mark but still uses up a word, so the loop ends at the latest when
    // the record does.
    if (run >= 0) {
      // The test on i cuts a run that is longer than the announced number of inner marks.
      for (int j = 0; j < run && i <= inner; ++j, ++i) {
        int v;
        if (!runs->next(&v)) return false;
        position += std::abs(v);
        out->position[i] = static_cast<int32_t>(position);
        out->voiced[i] = v >= 0 ? 1 : 0;
      }
    } else {
      for (int j = 0; j < -run && i <= inner; ++j, ++i) {
        position += rate / 100;
        out->position[i] = static_cast<int32_t>(position);
        out->voiced[i] = 0;
      }
    }
  }
  return true;
}

// Widened before the negation, because the magnitude of INT32_MIN does not fit 32 bits.
int64_t magnitude(int32_t v) { return v < 0 ? -int64_t{v} : v; }

}  // namespace

bool seg_read_plain(const uint8_t* record, int64_t size, SegMarks* out) {
  if (record == nullptr || size < SEG_RECORD_SIZE) return false;
  out->start = kvx::get_le32s(record + kPlainStartAt);
  out->end = kvx::get_le32s(record + kPlainEndAt);
  out->lead = 0;
  out->first = kvx::get_le32s(record + kPlainFirstAt);
  out->middle = kvx::get_le32s(record + kPlainMiddleAt);
  out->last = kvx::get_le32s(record + kPlainLastAt);
  // Only the unit's own marks are read; the others stay as they were.
  const int from = std::max(out->first, 0);
  // Both bounds keep the indices inside the arrays. A last index of 300 is read only up to 255,
  // and out->last keeps 300, which makes seg_to_unit refuse the record.
  const int to = std::min(out->last, SEG_RECORD_MARKS - 1);
  for (int i = from; i <= to; ++i) {
    out->position[i] = kvx::get_le32s(record + kPlainPairsAt + 8 * i);
    out->voiced[i] = kvx::get_le32s(record + kPlainPairsAt + 8 * i + 4);
  }
  return true;
}

bool seg_expand(const uint8_t* record, int64_t size, int32_t rate, int32_t coding, SegMarks* out) {
  const bool frames = coding == DICOPHON_FRAMES;
  if (record == nullptr || size < kPackedHeader + (frames ? 2 : 0)) return false;
  const int32_t end_word = kvx::get_le32s(record + kPackedEndAt);
  const int h = kvx::get_le16s(record + kPackedHAt);
  const int inner = kvx::get_le16s(record + kPackedInnerAt);
  const int middle = kvx::get_le16s(record + kPackedMiddleAt);
  const int lead = frames ? kvx::get_le16s(record + kFramesLeadAt) : 0;
  // The first and last marks come on top of the inner ones, so inner can be at most 254. Up to
  // here out is untouched; a failure further on leaves it partly filled.
  if (inner < 0 || inner + 2 > SEG_RECORD_MARKS || lead < 0) return false;

  *out = SegMarks{};
  out->start = magnitude(kvx::get_le32s(record));
  out->end = magnitude(end_word);
  out->lead = lead;
  out->position[0] = 0;
  out->voiced[0] = h >= 0 ? 1 : 0;
  RunReader runs(record, size, (frames ? kFramesRunsBase : kPackedRunsBase) + 2 * int64_t{std::abs(h)});
  if (!expand_runs(&runs, inner, rate, out)) return false;

  int64_t last_position;
  switch (coding) {
    case DICOPHON_FRAMES:
      // The end counts samples from the first frame; it becomes the last frame.
      last_position = out->end - lead;
      out->end = out->start + out->end / kFrameSamples + 1;
      break;
    case DICOPHON_LINEAR:
      // Two bytes per sample: a signal of 2000 bytes has its last mark on sample 999.
      last_position = (out->end - out->start) / 2 - 1;
      break;
    case DICOPHON_MULAW:
    case DICOPHON_ALAW:
      last_position = out->end - out->start - 1;
      break;
    default:
      return false;
  }
  if (last_position < std::numeric_limits<int32_t>::min() || last_position > std::numeric_limits<int32_t>::max())
    return false;
  out->position[inner + 1] = static_cast<int32_t>(last_position);
  out->voiced[inner + 1] = end_word >= 0 ? 1 : 0;
  out->first = 0;
  // The record stores the middle index less one. It is not checked against the last mark here.
  out->middle = middle + 1;
  out->last = inner + 1;
  return true;
}

bool seg_to_unit(const SegMarks& m, bool compressed, int32_t coding, RglUnit* unit) {
  // Computed in 64 bits because the difference of two arbitrary 32-bit indices can overflow. All
  // checks come before the first write to unit, which keeps it unchanged on failure.
  const int64_t count = int64_t{m.last} - m.first + 1;
  const int64_t middle = int64_t{m.middle} - m.first;
  if (count < 1 || count > RGL_MAX_MARKS || middle < 0 || middle >= count) return false;
  if (m.first < 0 || m.first > m.last || m.last >= SEG_RECORD_MARKS) return false;

  const bool frames = coding == DICOPHON_FRAMES;
  int64_t start;
  int64_t length;
  int64_t samples;  // what the signal decodes to, from mark 0
  if (frames) {
    start = m.start * kFrameBytes;
    length = (m.end - m.start) * kFrameBytes + kFrameBytes;
    samples = length / kFrameBytes * kFrameSamples - m.lead;
  } else {
    start = compressed ? m.start : m.start * SEG_BLOCK_BYTES;
    // In a plain record the end block belongs to the signal, so blocks 2 to 4 make 1536 bytes; in
    // an expanded one the end is the byte after the signal.
    length = compressed ? m.end - m.start : (m.end - m.start) * SEG_BLOCK_BYTES + SEG_BLOCK_BYTES;
    samples = length / (coding == DICOPHON_LINEAR ? 2 : 1);
  }
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  if (start < 0 || length < 0 || start > kMax || length > kMax || start + length > kMax) return false;
  if (m.lead < 0 || m.lead > std::numeric_limits<int16_t>::max()) return false;
  int64_t previous = 0;
  for (int i = m.first; i <= m.last; ++i) {
    const int32_t at = m.position[i];
    // Two marks may share a position, but a mark must lie before the last decoded sample's end:
    // with 1000 samples, 999 passes and 1000 fails.
    if (at < previous || at >= samples) return false;
    previous = at;
  }

  unit->start = static_cast<int32_t>(start);
  unit->length = static_cast<int32_t>(length);
  unit->compressed_start = frames ? static_cast<int32_t>(m.start) : 0;
  unit->lead = frames ? static_cast<int16_t>(m.lead) : 0;
  unit->count = static_cast<int32_t>(count);
  unit->middle = static_cast<int32_t>(middle);
  for (int i = 0; i < count; ++i) {
    unit->marks[i] = m.position[m.first + i];
    unit->voiced[i] = static_cast<int16_t>(m.voiced[m.first + i] != 0 ? 1 : 0);
    // The last mark opens no period, so its factor slots are left alone; the others start at 2048,
    // the neutral Q11 value.
    if (i + 1 < count) {
      unit->duration[i] = 2048;
      unit->pitch[i] = 2048;
    }
  }
  return true;
}
