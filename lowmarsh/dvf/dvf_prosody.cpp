// The prosody of one Dutch sentence (see dvf_prosody.h).
#include "lowmarsh/dvf/dvf_prosody.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "lowmarsh/dvf/dvf_contour.h"
#include "lowmarsh/dvf/dvf_durations.h"
#include "lowmarsh/dvf/dvf_inton.h"
#include "lowmarsh/dvf/dvf_rule_pass.h"
#include "lowmarsh/dvf/dvf_tracks.h"

namespace {

// Computes the prosody record of one sentence by running the passes in a fixed order, each on the
// results of the one before. The rule pass settles the phonemes, the duration model and speed give
// their lengths, the intonation and rule points give the pitch, and the closure envelope makes the
// last change to the durations. A failing step ends the work with its status code. The output is
// written only after the last check, so a failure leaves it as it was.
constexpr int kPauseUnitMs = 200;

bool no_symbol(uint8_t c) { return c == G2P_BLANK || c == G2P_FILLER || c == G2P_END; }

// The six-track record of tiers 0 to 4 and the rule pass's durations over
// positions 1 to length.
std::unique_ptr<DvfTracks> six_tracks(DvfRulePass& pass, int length) {
  // Returns null when the resize fails, which compute reports as DVF_NO_MEMORY.
  std::unique_ptr<DvfTracks> tracks = tracks_new(6);
  for (int t = 0; t < 5; ++t) tracks->tracks[static_cast<size_t>(t)].type = DVF_TRACK_BYTES;
  tracks->tracks[5].type = DVF_TRACK_SHORTS;
  if (tracks_resize(*tracks, length) != 0) return nullptr;
  for (int t = 0; t < 5; ++t) tracks_set(*tracks, t, pass.s.tiers.tier[t]);
  tracks_set(*tracks, 5, pass.durations);
  return tracks;
}

// The rule pass's outputs on the timing object: its durations and point
// counts per position and its points in order.
void keep_rule_pass(const DvfRulePass& pass, int length, DvfTiming& timing) {
  // The copies are cut to the size of the timing object's arrays, and a negative count of points
  // is taken as 0.
  const size_t n = std::min<size_t>(static_cast<size_t>(length), timing.rule_durations.size());
  std::copy_n(pass.durations, n, timing.rule_durations.begin());
  std::copy_n(pass.counts, n, timing.rule_counts.begin());
  const size_t used = std::min<size_t>(static_cast<size_t>(std::max<int16_t>(pass.used, 0)), timing.rule_points.size());
  std::copy_n(pass.points, used, timing.rule_points.begin());
  timing.points_used = static_cast<int16_t>(used);
}

// The record's marks: those of a position left out of the contour go to
// the phoneme kept before it.
void fold_marks(const uint8_t* marks, int length, const DvfContour& contour, uint8_t* out) {
  std::memset(out, 0, DVF_CAPACITY);
  // k is the last kept phoneme at or before j. With kept positions 0, 2 and 3, the marks of
  // position 1 are added to entry 0. Marks before the first kept position also go to entry 0, and
  // sums stop at 255.
  size_t k = 0;
  for (int j = 0; j < length; ++j) {
    while (k + 1 < contour.kept.size() && contour.kept[k + 1] <= j) ++k;
    if (contour.kept.empty()) break;
    out[k] = static_cast<uint8_t>(std::min(out[k] + marks[j], 255));
  }
}

int compute(const G2pSentence& sentence, const DvfSettings& settings, DvfRecord* out) {
  auto pass = std::make_unique<DvfRulePass>();
  // The passes rewrite the tiers, so they work on a copy and the caller's sentence stays
  // unchanged.
  pass->s = sentence;
  const int first = std::max<int>(sentence.first, 1);
  // The upper limit leaves an index free for the end mark written next.
  int16_t length = std::clamp<int16_t>(sentence.last, 0, G2P_TIER_SIZE - 1);
  for (auto& tier : pass->s.tiers.tier) tier[length] = G2P_END;
  std::unique_ptr<DvfTiming> timing = dvf_timing_new();
  dvf_timing_size(*timing, DVF_CAPACITY);
  dvf_set_register(timing.get(), settings.voice_register);
  dvf_set_speed_pitch(timing.get(), settings.speed, settings.pitch);
  dvf_set_level(timing.get(), settings.level);
  // Passes length by reference: from here on it counts the positions after the rules, which may
  // differ from the sentence's own.
  dvf_rule_pass(*pass, length);
  if (length < first) return DVF_SHORT_TEXT;
  keep_rule_pass(*pass, length, *timing);
  // Set again in all tiers, as the rule pass marks the new end in tier 0 only.
  for (auto& tier : pass->s.tiers.tier) tier[length] = G2P_END;
  std::unique_ptr<DvfTracks> tracks = six_tracks(*pass, length);
  if (tracks == nullptr) return DVF_NO_MEMORY;
  // The model runs at speed 5 whatever the setting; the chosen speed comes in with the scaling
  // below.
  dvf_set_duration_speed(timing.get(), 5);
  if (dvf_durations(*tracks, *timing) != 0) return DVF_NO_MEMORY;
  // The annotated string: tier 0, the durations scaled by the speed, the
  // intonation symbols of tier 4.
  EptString ept;
  ept.set_string(tracks_data(*tracks, 0), length);
  const uint8_t* tier4 = tracks_data(*tracks, 1);
  for (int i = 0; i < length; ++i) {
    EptPosition& p = ept.at(i);
    // Speed 5 gives the factor 8/8 and changes nothing; speed 1 gives 12/8 and speed 9 gives 4/8,
    // so 100 ms become 150 or 50.
    p.duration = static_cast<int16_t>(timing->durations[static_cast<size_t>(i)] * (13 - timing->speed) / 8);
    if (!no_symbol(tier4[i])) ept.add_symbol(i, tier4[i]);
  }
  // Has to come before the rule points are added: it lifts every point it finds by the baseline,
  // whereas the rule points keep the values given in the markup.
  if (inton_apply(ept, dvf_inton_base()) != 0) return DVF_NO_INTONATION;
  for (int i = 0; i < length; ++i) {
    const int c = timing->rule_counts[static_cast<size_t>(i)];
    if (c == 0 || c >= timing->points_room) continue;
    DvfPoint points[DVF_POINT_ROOM];
    const int n = dvf_rule_points_at(*timing, i + 1, points, DVF_POINT_ROOM);
    // Adding a point to a position still holding symbols replaces them, which does no harm once
    // the intonation has read them.
    for (int k = 0; k < n; ++k) ept.add_point(i, false, points[k].time, points[k].value);
  }
  DvfContour contour;
  if (dvf_targets(ept, DVF_CAPACITY, &contour) != 0) return DVF_NO_TARGETS;
  // Fills the unit values that dvf_envelope needs. A result of 0 means that the unit lookup was
  // not complete.
  if (dvf_plosives(*timing, contour) == 0) return DVF_SHORT_TEXT;
  dvf_envelope(*timing, contour);
  uint32_t total = 0;
  // Summed after the envelope, which may have changed the durations; negative ones count as 0.
  for (int16_t d : contour.durations) total += static_cast<uint32_t>(std::max<int16_t>(d, 0));
  // Level 2 adds 400 ms.
  if (timing->pause != 0) total += static_cast<uint32_t>(timing->level * kPauseUnitMs);
  for (size_t j = 0; j < contour.targets.size(); ++j) {
    // The terminator holds the final pitch and gets an offset of its own. The result is kept at 1
    // or more.
    const int offset = j + 1 < contour.targets.size() ? timing->base_offset : timing->end_offset;
    contour.targets[j].pitch = static_cast<int16_t>(std::clamp(contour.targets[j].pitch + offset, 1, 32767));
  }
  if (contour.targets.size() > static_cast<size_t>(DVF_TARGET_ROOM + 1)) return DVF_NO_TARGETS;
  // Clears the unused tail of each array as well, since the record is copied whole as bytes.
  std::memset(out, 0, sizeof *out);
  const int count = static_cast<int>(contour.phonemes.size());
  out->first = 1;
  out->last = static_cast<int16_t>(count);
  out->target_count = static_cast<int16_t>(contour.targets.size());
  out->total_ms = total;
  out->pitch = timing->pitch;
  out->speed = timing->speed;
  out->level = timing->level;
  out->voice_register = timing->voice_register;
  std::copy(contour.phonemes.begin(), contour.phonemes.end(), out->phonemes);
  std::copy(contour.durations.begin(), contour.durations.end(), out->durations);
  std::copy(contour.targets.begin(), contour.targets.end(), out->targets);
  fold_marks(pass->s.marks, length, contour, out->marks);
  return DVF_OK;
}

}  // namespace

int dvf_sentence(const G2pSentence& sentence, const DvfSettings& settings, DvfRecord* out) {
  try {
    // Covers the allocations of all steps; other exceptions pass through to the caller.
    return compute(sentence, settings, out);
  } catch (const std::bad_alloc&) {
    return DVF_NO_MEMORY;
  }
}

const char* dvf_status_text(int status) {
  switch (status) {
    case DVF_OK: return "ok";
    case DVF_NO_MEMORY: return "out of memory or a phoneme class missing";
    case DVF_SHORT_TEXT: return "no phoneme, or a unit of the duration tables not found";
    case DVF_NO_TARGETS: return "the pitch targets could not be built";
    case DVF_NO_INTONATION: return "the intonation pass failed";
    default: return "unknown failure";
  }
}
