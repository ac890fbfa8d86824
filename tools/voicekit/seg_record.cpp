/*
 * Writes and reads the segmentation records of units, in a fixed-size plain form and a
 * variable-length compressed one. To compress, the inner marks are first turned into signed run
 * words, and the header is put in front only once that has worked. Expanding goes the other way,
 * adding periods up from mark 0 to get absolute positions. The last mark is not among the runs:
 * its position follows from the signal's extent and its voicing from a sign in the header.
 */
#include "tools/voicekit/seg_record.h"

#include <cstdlib>

#include "base/byteio.h"

namespace kvx::voicekit {

namespace {

constexpr size_t kMarksAt = 64;
constexpr int16_t kCompressedHeaderWords = 2;

void put32(std::string& s, size_t at, int32_t v) { kvx::put_le32(&s[at], static_cast<uint32_t>(v)); }

void append16(std::string& s, int v) {
  char b[2];
  kvx::put_le16(b, static_cast<uint16_t>(static_cast<int16_t>(v)));
  s.append(b, 2);
}

// The run words of the inner marks 1..n-2: runs of evenly spaced unvoiced
// marks as one negative word, everything else as explicit periods.
bool encode_runs(const std::vector<Mark>& marks, int rate, std::string* words, std::string* reason) {
  // 160 samples at 16000 Hz. A rate below 100 gives 0, which the step > 0 test below keeps from
  // being written as a run.
  const int step = rate / 100;
  std::vector<int> pending;  // explicit periods waiting for their run word
  // Writes the count, then the waiting periods. It has to run before a negative run word is
  // appended, or the marks would come back in the wrong order.
  auto flush = [&] {
    if (pending.empty()) return;
    append16(*words, static_cast<int>(pending.size()));
    for (int v : pending) append16(*words, v);
    pending.clear();
  };
  const size_t inner_end = marks.size() - 1;
  // At 16000 Hz, voiced inner marks at 160 and 320 followed by unvoiced ones at 480 and 640 give
  // the words 2, 160, 160, -2.
  for (size_t i = 1; i < inner_end;) {
    size_t j = i;
    while (j < inner_end && !marks[j].voiced && marks[j].position - marks[j - 1].position == step) ++j;
    if (j > i && step > 0) {
      flush();
      append16(*words, -static_cast<int>(j - i));
      i = j;
      continue;
    }
    const int period = marks[i].position - marks[i - 1].position;
    // The sign of the word carries the voicing, so a period must be above 0 and fit the positive
    // half of 16 bits.
    if (period < 1 || period > 32767) {
      *reason = "period of " + std::to_string(period) + " samples at mark " + std::to_string(i) +
                " cannot be written in a compressed record";
      return false;
    }
    pending.push_back(marks[i].voiced ? period : -period);
    ++i;
  }
  flush();
  return true;
}

}  // namespace

std::string encode_plain(const Unit& unit, int32_t first_block, int32_t last_block) {
  // 64 bytes of header and 256 marks of 8 bytes make exactly 2112, so a longer mark list would
  // write past the end. Entries beyond the unit's own marks stay zero.
  std::string r(kSegRecordSize, '\0');
  const int n = static_cast<int>(unit.marks.size());
  put32(r, 16, first_block);
  put32(r, 20, last_block);
  put32(r, 28, unit.marks[static_cast<size_t>(unit.middle)].position);
  put32(r, 32, unit.marks.back().position);
  put32(r, 36, 0);
  put32(r, 40, unit.middle);
  put32(r, 44, n - 1);
  put32(r, 60, n);
  for (int i = 0; i < n; ++i) {
    put32(r, kMarksAt + 8 * static_cast<size_t>(i), unit.marks[static_cast<size_t>(i)].position);
    put32(r, kMarksAt + 8 * static_cast<size_t>(i) + 4, unit.marks[static_cast<size_t>(i)].voiced ? 1 : 0);
  }
  return r;
}

bool encode_compressed(const Unit& unit, int32_t start, int32_t end, int rate, std::string* record,
                       std::string* reason, bool frames) {
  const std::vector<Mark>& m = unit.marks;
  if (m.size() < 2 || m.size() > static_cast<size_t>(kSegMaxMarks)) {
    *reason = "a compressed record holds 2 to 256 marks, not " + std::to_string(m.size());
    return false;
  }
  if (m.front().position != 0) {
    *reason = "the first mark of a compressed record is at 0";
    return false;
  }
  // The header stores middle - 1 and the decoder adds the 1 back, so index 1 is the lowest
  // accepted.
  if (unit.middle < 1) {
    *reason = "the middle mark of a compressed record is not the first one";
    return false;
  }
  std::string words;
  // The words go to a local string first, so a refused unit leaves *record as the caller had it.
  if (!encode_runs(m, rate, &words, reason)) return false;
  record->clear();
  char head[10];
  kvx::put_le32(head, static_cast<uint32_t>(start));
  kvx::put_le32(head + 4, static_cast<uint32_t>(m.back().voiced ? end : -end));
  kvx::put_le16(head + 8, static_cast<uint16_t>(m.front().voiced ? kCompressedHeaderWords : -kCompressedHeaderWords));
  record->append(head, sizeof head);
  append16(*record, static_cast<int>(m.size()) - 2);
  append16(*record, unit.middle - 1);
  if (frames) append16(*record, unit.lead);
  *record += words;
  return true;
}

// No size is passed, so the caller must make sure the record is complete. An out-of-range last
// index still returns true, with marks left empty; check last before using them.
bool decode_plain(const uint8_t* r, SegUnit* u) {
  u->start = kvx::get_le32s(r + 16);
  u->end = kvx::get_le32s(r + 20);
  u->first = kvx::get_le32s(r + 36);
  u->middle = kvx::get_le32s(r + 40);
  u->last = kvx::get_le32s(r + 44);
  u->marks.clear();
  u->bad_voicing = -1;
  if (u->last < 0 || u->last >= kSegMaxMarks) return true;  // the caller reports the index
  for (int i = 0; i <= u->last; ++i) {
    const uint8_t* p = r + kMarksAt + 8 * static_cast<size_t>(i);
    const int32_t voiced = kvx::get_le32s(p + 4);
    // Only the first odd voicing word is remembered; the mark itself is kept and counts as voiced.
    if (voiced != 0 && voiced != 1 && u->bad_voicing < 0) u->bad_voicing = i;
    u->marks.push_back({kvx::get_le32s(p), voiced != 0});
  }
  return true;
}

bool decode_compressed(const uint8_t* r, size_t size, int rate, int bytes_per_sample, bool frames, SegUnit* u,
                       std::string* reason) {
  const size_t head = frames ? 16 : 14;
  if (size < head) {
    *reason = "compressed record of " + std::to_string(size) + " bytes is shorter than its header";
    return false;
  }
  const int32_t start_word = kvx::get_le32s(r);
  const int32_t end_word = kvx::get_le32s(r + 4);
  const int16_t h = kvx::get_le16s(r + 8);
  const int e = kvx::get_le16s(r + 10);
  const int middle = kvx::get_le16s(r + 12);
  const int lead = frames ? kvx::get_le16s(r + 14) : 0;
  // The size of h says how many words lie before the runs, its sign only how mark 0 is voiced:
  // with 2, the runs start at byte 14, or 16 with frames.
  const size_t runs_at = (frames ? 12 : 10) + 2 * static_cast<size_t>(std::abs(h));
  // Mark 0 and the last mark come on top of the e inner ones, hence the limit of 254.
  if (e < 0 || e > kSegMaxMarks - 2) {
    *reason = "compressed record announces " + std::to_string(e) + " inner marks";
    return false;
  }
  const int32_t start = std::abs(start_word);
  const int32_t end = std::abs(end_word);
  // With frames the end word holds last mark plus lead, so the lead is taken off. Otherwise it is
  // a byte offset: 1000 to 1200 puts the last mark at 99 with 2-byte samples, at 199 with 1-byte
  // ones.
  int32_t last_position;
  if (frames)
    last_position = end - lead;
  else
    last_position = bytes_per_sample == 2 ? (end - start) / 2 - 1 : end - start - 1;

  u->start = start;
  u->end = frames ? start + end / 256 + 1 : end;
  u->first = 0;
  u->middle = middle + 1;
  u->last = e + 1;
  u->marks.assign(1, Mark{0, h >= 0});
  const int step = rate / 100;
  size_t at = runs_at;
  auto word = [&](int* v) {
    if (at + 2 > size) return false;
    *v = kvx::get_le16s(r + at);
    at += 2;
    return true;
  };
  // The count includes mark 0. A run word of 0 adds no mark but still uses up two bytes, so the
  // loop ends at the latest with the record.
  while (static_cast<int>(u->marks.size()) < e + 1) {
    int run = 0;
    if (!word(&run)) {
      *reason = "compressed record ends before its " + std::to_string(e) + " inner marks";
      return false;
    }
    const int count = run < 0 ? -run : run;
    // A run that announces more marks than are left is cut off at e inner marks. At 16000 Hz with
    // e = 3, the words 2, 160, -150, -1 give 160 voiced, then 310 and 470 unvoiced.
    for (int k = 0; k < count && static_cast<int>(u->marks.size()) < e + 1; ++k) {
      int v = -step;
      if (run >= 0 && !word(&v)) {
        *reason = "compressed record ends inside a run of marks";
        return false;
      }
      u->marks.push_back({u->marks.back().position + std::abs(v), v >= 0 && run >= 0});
    }
  }
  u->marks.push_back({last_position, end_word >= 0});
  return true;
}

}  // namespace kvx::voicekit
