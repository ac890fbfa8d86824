// Join weights, target costs and join costs.
#include "tessara/selection/sel_cost.h"

#include <cmath>
#include <cstdlib>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <emmintrin.h>
// Scores how well a recorded unit fits a stretch of target phonemes and how well two units join.
// sel_target_cost lays the unit's phonemes over consecutive targets, measures context, prosody,
// position and boundary differences, leaves the sub-costs with the caller and returns their
// weighted sum. The helpers in the unnamed namespace give raw differences, which sel_threshold
// then flattens at both ends. sel_join_cost compares edge vectors, with SSE2 instructions where
// build and processor allow and a plain loop otherwise.
#define SEL_HAVE_X86 1
#endif

namespace {

constexpr int kPhoneNone = 255;
constexpr int kVectorBytes = 8;
// The largest sum eight byte differences can reach (2040), so a missing vector costs as much as
// the worst real join.
constexpr uint16_t kMissingJoin = 8 * 255;

// A phone's type and class; 255 for the phone 255 (none).
int type_of(const DicophonPhones* p, int phone) { return phone == kPhoneNone ? kPhoneNone : p->type[phone & 0xFF]; }
int class_of(const DicophonPhones* p, int phone) {
  return phone == kPhoneNone ? kPhoneNone : p->phone_class[phone & 0xFF];
}

// The context difference of two phones: 64 for another phone, 64 more for
// another class, 127 more for another type.
int context_difference(const DicophonPhones* p, int a, int b) {
  // The three parts add up to at most 64 + 64 + 127 = 255, so the result fits the byte it is
  // stored in. Two absent phones (255 and 255) differ by 0, so a unit recorded at an edge suits a
  // target at an edge.
  return (a != b ? 64 : 0) + (class_of(p, a) != class_of(p, b) ? 64 : 0) + (type_of(p, a) != type_of(p, b) ? 127 : 0);
}

// The prosody sums of the target cost.
struct ProsodySums {
  uint16_t pitch = 0;
  uint16_t slope = 0;
  uint16_t duration = 0;
};

// Compares a target half (pitch, slope, duration) with a recorded code.
void compare_half(const SelCostParams& c, const uint8_t* target, const uint8_t* code, ProsodySums* sums) {
  // A target duration of 0 is left out of the comparison. Pitch and slope are compared together,
  // and just when both pitch codes are nonzero, so a half without pitch adds nothing for either.
  if (target[2] != 0)
    sums->duration = static_cast<uint16_t>(
        sums->duration + sel_threshold(std::abs(target[2] - code[2]), c.t[SEL_COST_DURATION], 255));
  if (target[0] != 0 && code[0] != 0) {
    sums->pitch = static_cast<uint16_t>(sums->pitch + sel_threshold(std::abs(target[0] - code[0]), c.t[SEL_COST_PITCH], 255));
    sums->slope = static_cast<uint16_t>(sums->slope + sel_threshold(std::abs(target[1] - code[1]), c.t[SEL_COST_SLOPE], 255));
  }
}

// The byte x of a position comparison: |tb - ub| + |te - ue|.
int position_difference(int tb, int ub, int te, int ue) {
  return static_cast<uint8_t>(std::abs(tb - ub) + std::abs(te - ue));
}

// Begin and end distances of target phoneme t within a span (255: unknown,
// distance 0).
int from_begin(int t, int begin) { return begin == SEL_NONE ? 0 : t - begin; }
int to_end(int t, int end) { return end == SEL_NONE ? 0 : end - t; }

struct Positions {
  const SelTarget* target;
  int t;
  SgmDescription::Position recorded;
  bool has_record;
  int d;  // description phoneme
};

int word_difference(const Positions& p) {
  // An unknown recorded boundary counts as distance 0, as from_begin and to_end do for the target,
  // so two unknown sides match at no cost.
  const int ub = p.has_record && p.recorded.word_begin != SEL_NONE ? p.d - p.recorded.word_begin : 0;
  const int ue = p.has_record && p.recorded.word_end != SEL_NONE ? p.recorded.word_end - p.d : 0;
  return position_difference(from_begin(p.t, p.target->word_begin), ub, to_end(p.t, p.target->word_end), ue);
}

int syllable_difference(const Positions& p) {
  const int ub = p.has_record && p.recorded.syllable_begin != SEL_NONE ? p.d - p.recorded.syllable_begin : 0;
  const int ue = p.has_record && p.recorded.syllable_end != SEL_NONE ? p.recorded.syllable_end - p.d : 0;
  return position_difference(from_begin(p.t, p.target->syllable_begin), ub, to_end(p.t, p.target->syllable_end), ue);
}

int group_difference(const SelTarget* target, int t, int d, int nc) {
  // The recorded description is taken as one whole group of nc phonemes. With a target group 3 to
  // 9, t = 5, d = 1 and nc = 6, the begin distances are 2 and 1, the end distances 4 and 4, and
  // the difference is 1.
  const int tb = static_cast<uint8_t>(t - target->group_begin);
  const int te = static_cast<uint8_t>(target->group_end - t);
  return position_difference(tb, d, te, static_cast<uint8_t>(nc - 1 - d));
}

}  // namespace

uint8_t sel_join_weight(const DicophonPhones* phones, const uint8_t* key, int length) {
  // The negated test also refuses a largest weight that is NaN, which a plain "<= 0" would let
  // through to the division.
  if (phones == nullptr || key == nullptr || length <= 0 || !(phones->max_weight > 0.0f)) return 0;
  const double v = static_cast<double>(phones->weight[key[length - 1]]) / phones->max_weight * 255.0;
  // Converting a double outside the int32 range is undefined, so such values, NaN included, give 0
  // first. In the normal case a weight of 3 against a largest of 4 gives 191.25, stored as 191.
  if (!(v > -2147483648.0 && v < 2147483647.0)) return 0;
  return static_cast<uint8_t>(static_cast<int32_t>(v) & 0xFF);
}

// With low 10, high 50 and saturation 255, x = 10 gives 0, 30 gives 20, and 50 jumps to 255.
int sel_threshold(int x, const SelCostTriplet& t, int saturation) {
  if (x <= t.low) return 0;
  if (x >= t.high) return saturation;
  return x - t.low;
}

uint16_t sel_target_cost(const SelCostEnv& env, SelTarget* const* P, int n, int t, const SelUnitEntry& unit,
                         SelSubCosts* sub) {
  const SelCostParams& c = env.params;
  const DicophonPhones* phones = env.phones;
  // Stands in for a part without segmentation data. It is static so that the reference below stays
  // valid as long as desc uses it.
  static const SgmData kNoData{};
  const SgmData& sgm = unit.part < env.segmentation.size() ? env.segmentation[unit.part] : kNoData;
  const SgmDescription desc(sgm, unit.unit);
  const int s = unit.first;
  const int e = unit.last;
  // Both ends are included: recorded phoneme s + i is compared with target P[t + i], so a unit 4
  // to 6 placed at t = 10 ends at target 12.
  const int t_last = t + e - s;
  *sub = SelSubCosts{};
  // A unit must cover at least two target phonemes of the run.
  if (t < 0 || e <= s || t_last >= n) return UINT16_MAX;

  // Phonetic contexts.
  const int left_target = t > 0 ? P[t - 1]->phone : kPhoneNone;
  sub->left = static_cast<uint8_t>(
      sel_threshold(context_difference(phones, left_target, desc.phone(s - 1)), c.t[SEL_COST_LEFT], 255));
  const int right_target = t_last + 1 < n ? P[t_last + 1]->phone : kPhoneNone;
  sub->right = static_cast<uint8_t>(
      sel_threshold(context_difference(phones, right_target, desc.phone(e + 1)), c.t[SEL_COST_RIGHT], 255));

  // Prosody of the halves the unit joins.
  ProsodySums sums;
  const uint8_t* codes = nullptr;
  // Prosody record m holds the second half of phoneme m, then, three bytes on, the first half of
  // phoneme m + 1; targets hold their own first half, then their second. For a unit 4 to 6, record
  // 4 is compared with the second half of P[t] and the first of P[t + 1], record 5 with the second
  // half of P[t + 1] and the first of P[t + 2]. The outer halves of the end phonemes are not
  // compared, and a record that cannot be read adds nothing.
  if (desc.prosody(s, &codes)) compare_half(c, P[t]->prosody + 3, codes, &sums);
  for (int i = 1; i < e - s; ++i) {
    const int m = s + i;
    if (desc.prosody(m - 1, &codes)) compare_half(c, P[t + i]->prosody, codes + 3, &sums);
    if (desc.prosody(m, &codes)) compare_half(c, P[t + i]->prosody + 3, codes, &sums);
  }
  if (desc.prosody(e - 1, &codes)) compare_half(c, P[t_last]->prosody, codes + 3, &sums);
  sub->pitch = sums.pitch;
  sub->slope = sums.slope;
  sub->duration = sums.duration;

  // Positions in the group, the word and the syllable.
  const int nc = desc.phone_count();
  // The two ends saturate at 128 and 127 so that both at their worst make 255, the most a byte
  // holds. Word and syllable below share the byte in the same way.
  sub->group = static_cast<uint8_t>(sel_threshold(group_difference(P[t], t, s, nc), c.t[SEL_COST_GROUP], 128) +
                                    sel_threshold(group_difference(P[t_last], t_last, e, nc), c.t[SEL_COST_GROUP], 127));
  Positions first{P[t], t, {}, false, s};
  first.has_record = desc.position(s, &first.recorded);
  Positions last{P[t_last], t_last, {}, false, e};
  last.has_record = desc.position(e, &last.recorded);
  sub->word = static_cast<uint8_t>(sel_threshold(word_difference(first), c.t[SEL_COST_WORD], 128) +
                                   sel_threshold(word_difference(last), c.t[SEL_COST_WORD], 127));
  sub->syllable = static_cast<uint8_t>(sel_threshold(syllable_difference(first), c.t[SEL_COST_SYLLABLE], 128) +
                                       sel_threshold(syllable_difference(last), c.t[SEL_COST_SYLLABLE], 127));

  // The boundary mark of the group's last syllable.
  const SelTarget* before_last = P[t_last - 1];
  // The mark counts just when this phoneme's syllable ends one phoneme before its group does;
  // otherwise the sub-cost stays 0. The index is valid because the unit covers at least two
  // phonemes.
  if (before_last->syllable_end == before_last->group_end - 1) {
    const int recorded = desc.boundary();
    // A negative recorded mark never matches. Narrowing both sides to signed bytes lets a recorded
    // 200 equal a target mark held as -56.
    const bool same = recorded >= 0 && static_cast<int8_t>(before_last->boundary) == static_cast<int8_t>(recorded);
    sub->boundary = same ? 0 : 255;
  }

  const uint32_t total = sub->left * c.t[SEL_COST_LEFT].weight + sub->right * c.t[SEL_COST_RIGHT].weight +
                         sub->pitch * c.t[SEL_COST_PITCH].weight + sub->slope * c.t[SEL_COST_SLOPE].weight +
                         sub->duration * c.t[SEL_COST_DURATION].weight + sub->group * c.t[SEL_COST_GROUP].weight +
                         sub->boundary * c.t[SEL_COST_BOUNDARY].weight + sub->word * c.t[SEL_COST_WORD].weight +
                         sub->syllable * c.t[SEL_COST_SYLLABLE].weight;
  return static_cast<uint16_t>(total);
}

uint16_t sel_vector_distance_bytes(const uint8_t* right, const uint8_t* left) {
  int sum = 0;
  for (int k = 0; k < kVectorBytes; ++k) sum += std::abs(right[k] - left[k]);
  return static_cast<uint16_t>(sum);
}

uint16_t sel_vector_distance(const uint8_t* right, const uint8_t* left) {
#if defined(SEL_HAVE_X86) && defined(__SSE2__)
  static const bool sse = cpu_has_sse() != 0;  // the processor does not change
  if (sse) {
    // Loads exactly eight bytes, with no alignment needed, and clears the upper half. The low part
    // of the SAD result therefore holds the whole sum, the same value the plain loop gives.
    const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(right));
    const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(left));
    return static_cast<uint16_t>(_mm_cvtsi128_si32(_mm_sad_epu8(a, b)));
  }
#endif
  return sel_vector_distance_bytes(right, left);
}

uint16_t sel_join_cost(const SelCostEnv& env, int64_t a, int64_t b) {
  const int64_t left_units = static_cast<int64_t>(env.cost_left.size / kVectorBytes);
  const int64_t right_units = static_cast<int64_t>(env.cost_right.size / kVectorBytes);
  // Each index is checked against its own table: a reads the right vectors, b the left ones. Sizes
  // are rounded down to whole vectors, so 20 bytes make two units and a trailing fragment is never
  // read.
  if (a < 0 || b < 0 || a >= right_units || b >= left_units) return kMissingJoin;
  return sel_vector_distance(env.cost_right.data + a * kVectorBytes, env.cost_left.data + b * kVectorBytes);
}

int cpu_has_sse() {
#ifdef SEL_HAVE_X86
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  // __get_cpuid returns 0 when the processor does not offer the leaf; the feature then counts as
  // absent.
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return 0;
  return (edx & 0x2000000u) != 0 ? 1 : 0;
#else
  return 0;
#endif
}

int cpu_has_mmx() {
#ifdef SEL_HAVE_X86
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return 0;
  return (edx & 0x800000u) != 0 ? 1 : 0;
#else
  return 0;
#endif
}

SelCostParams sel_cost_defaults() {
  SelCostParams p{};
  // The general values must be set first, since the lines below overwrite some triplets whole and
  // others in one field.
  for (int k = 0; k < SEL_COST_TRIPLETS; ++k) p.t[k] = SelCostTriplet{1, 0, 255};
  p.t[0].weight = 4;
  for (int k : {SEL_COST_PITCH, SEL_COST_SLOPE, SEL_COST_DURATION}) p.t[k] = SelCostTriplet{0, 128, 255};
  // Below a high threshold of 127 the excess stays under both saturations, 128 and 127, so the two
  // ends of a position sub-cost cannot overflow their byte.
  for (int k : {SEL_COST_GROUP, SEL_COST_WORD, SEL_COST_SYLLABLE}) p.t[k].high = 127;
  p.t[14] = SelCostTriplet{0, 0, 255};
  p.t[16] = SelCostTriplet{0, 0, 255};
  return p;
}
