// The numeric steps of dpro: pauses, accent normalisation per phrase, the
// pitch contour of a syllable and the SYC_PHO item of a phoneme.
#include <cstdlib>
#include <cstring>

#include "base/byteio.h"
#include "zadedarar/proso/dpro.h"

using kvx::put_le16;

namespace {

// Turns the sentence record into pauses, accents, pitch values and SYC_PHO bytes. Pauses and
// accents are set in place over the whole PsoSentence. Pitch is worked out per syllable from
// durations that must already be set, and comes back as one start value and an end value per
// phoneme. dpro_put_phoneme then packs a phoneme's duration and pitch line into a payload and
// queues it on the context's buffer.
constexpr const char* kSource = "zadedarar/proso/pso_steps";

bool first_in(const char* boundary, const char* set) {
  // strchr also finds the NUL that ends the set, so an empty boundary has to be ruled out first.
  return boundary[0] != '\0' && std::strchr(set, boundary[0]) != nullptr;
}

bool is(const char* boundary, const char* text) { return std::strcmp(boundary, text) == 0; }

// A phrase goes on over these boundaries.
bool inside_phrase(const char* boundary) {
  return is(boundary, "-") || is(boundary, "|") || is(boundary, "&") || is(boundary, ">");
}

void normalise_phrase(PsoSentence& s, int first, int last) {
  int m = 0;
  int r = last;
  for (int x = first; x <= last; ++x) {
    // With >= the last of several equal maxima wins, so r is the rightmost peak.
    if (s.syllables[x].accent >= m) {
      m = s.syllables[x].accent;
      r = x;
    }
  }
  // A peak of 20 to 59 is lifted to 60 and the other accents above 19 move by the same amount: 25,
  // 40, 10 becomes 45, 60, 10. With nothing above 19, the syllable at r alone is set to 60. A peak
  // of 60 or more changes nothing.
  if (m >= 20 && m <= 59) {
    for (int x = first; x <= last; ++x) {
      if (s.syllables[x].accent > 19) s.syllables[x].accent += 60 - m;
    }
  } else if (m <= 19) {
    s.syllables[r].accent = 60;
  }
}

// num / den rounded half away from zero; a zero interval gives 0.
long rounded_quotient(long num, long den) {
  if (den == 0) return 0;
  // Integer division cuts toward zero, so half of den is added with the sign of num: 7 / 2 gives 4
  // and -7 / 2 gives -4.
  return num >= 0 ? (num + den / 2) / den : (num - den / 2) / den;
}

// The point of a line from v0 to v1 at t of an interval of length total;
// a zero interval gives its end value.
int32_t interpolate(int32_t v0, int32_t v1, long t, long total) {
  if (total <= 0) return v1;
  return v0 + static_cast<int32_t>(rounded_quotient(static_cast<long>(v1 - v0) * t, total));
}

}  // namespace

void dpro_set_pauses(PsoSentence& s) {
  for (int k = 0; k < s.count; ++k) {
    PsoSyllable& syl = s.syllables[k];
    syl.pause = first_in(syl.boundary, "%*.?") ? 500 : first_in(syl.boundary, "&+,:;") ? 200 : 0;
  }
}

void dpro_normalise_accents(PsoSentence& s) {
  int first = 0;
  for (int k = 0; k < s.count; ++k) {
    if (!inside_phrase(s.syllables[k].boundary) || k == s.count - 1) {
      normalise_phrase(s, first, k);
      first = k + 1;
    }
  }
  // Runs after the phrases are normalised, so a one-syllable word just raised to 60 keeps its
  // accent while one at 19 or less drops to 0.
  for (int k = 0; k < s.count; ++k) {
    PsoSyllable& syl = s.syllables[k];
    const bool own_word = !is(syl.boundary, "-") && (k == 0 || !is(s.syllables[k - 1].boundary, "-"));
    if (syl.accent <= 19 && own_word) syl.accent = 0;
  }
}

void dpro_syllable_pitch(const DproContext& ctx, int k, int32_t* start, int32_t* ends) {
  const PsoSentence& s = *ctx.sentence;
  const PsoSyllable& syl = s.syllables[k];
  int32_t features[kPsoMaxFeatures];
  int32_t v[5] = {100, 100, 100, 100, 100};
  // If the coder does not deliver the expected number of features, the flat contour of 100 stays.
  if (pso_code_input(ctx.task->engine, *ctx.coder, kPsoF0Coding, s, k, features) == kPsoF0Features) {
    pso_f0_tree(features, v);
  }
  const int n = syl.count;
  // The last phoneme of class 'n' is the nucleus; a syllable without one uses its middle phoneme.
  int nucleus = n / 2;
  for (int j = n - 1; j >= 0; --j) {
    if (syl.classes[j] == 'n') {
      nucleus = j;
      break;
    }
  }
  long t1 = 0;
  for (int j = 0; j < nucleus && j < n; ++j) t1 += syl.durations[j];
  const long t2 = t1 + (nucleus < n ? syl.durations[nucleus] : 0);
  long total = 0;
  for (int j = 0; j < n; ++j) total += syl.durations[j];
  *start = v[0];
  long d = 0;
  for (int j = 0; j < n; ++j) {
    d += syl.durations[j];
    if (j < nucleus) {
      // Before the nucleus the pitch runs from v[0] to v[1] over t1. With durations 60 and 40
      // before it and a line from 100 to 110, the ends are 106 and 110.
      ends[j] = interpolate(v[0], v[1], d, t1);
    } else if (j == nucleus) {
      ends[j] = v[3];
    } else {
      ends[j] = interpolate(v[3], v[4], d - t2, total - t2);
    }
  }
}

int dpro_phoneme_payload(SycTask* task, const char* label, bool voiced, int d, int b, int e, uint8_t* out) {
  if (!voiced) b = e = 0;
  if (d < 0) d = 0;
  // A part holds at most 255 of duration and a pitch change of 127, so the larger need decides: d
  // = 600 needs 3 parts, a change of 300 also needs 3.
  int n = (d + 254) / 255;
  const int by_pitch = (std::abs(e - b) + 126) / 127;
  if (by_pitch > n) n = by_pitch;
  if (n < 1) n = 1;
  if (n > kDproMaxParts) {
    if (task != nullptr) {
      SycMsgWhere(task, kSource, __LINE__);
      SycMsg(task->engine, SYC_LVL_ATTENTION, "more than %d parts required to split phoneme %s [%d] %d [%d]\n",
             kDproMaxParts, label, b, d, e);
    }
    n = kDproMaxParts;
  }
  put_le16(out, static_cast<uint16_t>(n));
  out[2] = static_cast<uint8_t>(label[0] != '\0' ? label[0] : ' ');
  out[3] = static_cast<uint8_t>(label[0] != '\0' && label[1] != '\0' ? label[1] : ' ');
  put_le16(out + 4, static_cast<uint16_t>(b < 0 ? 0 : b > 0xFFFF ? 0xFFFF : b));
  put_le16(out + 6, 0);
  const int part = (n + d - 1) / n;
  int elapsed = 0;
  int previous = b;
  for (int i = 0; i < n; ++i) {
    const bool last = i == n - 1;
    // The part length is rounded up and the last part takes what is left. With d = 1 in three
    // parts, the first two take 1 each and the last would be -1 without the clamp.
    int length = last ? d - elapsed : part;
    if (length < 0) length = 0;
    elapsed += length;
    // Each end is computed from b, not from the previous end, so rounding errors do not add up.
    const int end = last ? e : b + static_cast<int>(rounded_quotient(static_cast<long>(e - b) * elapsed, d));
    int change = end - previous;
    previous = end;
    if (change > 127) change = 127;
    if (change < -127) change = -127;
    uint8_t* p = out + 8 + 4 * i;
    p[0] = static_cast<uint8_t>(length > 255 ? 255 : length);
    p[1] = static_cast<uint8_t>(static_cast<int8_t>(change));
    put_le16(p + 2, 0);
  }
  return 8 + 4 * n;
}

void dpro_put_phoneme(DproContext& ctx, const char* label, int d, int b, int e) {
  uint8_t payload[kDproPhoBytes];
  const bool voiced = ptools_is_voiced(ctx.inventory, label) != 0;
  const int n = dpro_phoneme_payload(ctx.task, label, voiced, d, b, e, payload);
  ctx.buffer.PutResult(ctx.task, SYC_PHO, reinterpret_cast<const char*>(payload), n);
}
