// dpro's sentence treatment: words split into syllables, the sentence
// record finished and written as phoneme and pause items with the other
// items in their places.
#include <cstdlib>
#include <cstring>

#include "base/bounded.h"
#include "zadedarar/pars/dpar_tables.h"
#include "zadedarar/proso/dpro.h"

namespace {

// Reads the queued items of a sentence, cuts its words into syllables and writes phonemes and
// pauses in their place. dpro_treat_sentence walks the input queue without removing nodes, and
// dpro_put_word feeds labels through a small word buffer into the sentence record. finish_sentence
// normalises the record and writes it, and only then are input nodes taken off, so that other
// items come out between the right words. The word buffer, next_syllable, the pending accent and
// the reading position are shared through DproContext.
constexpr const char* kSource = "zadedarar/proso/pso_trea";

bool is_tran(const DproNode* node) { return node->item.kind == SYC_ALL_TRAN; }

// A word's transcription item (a phrase mark's payload starts with a blank).
bool is_word_tran(const DproNode* node) {
  return is_tran(node) && SycItemSize(node->item) > 0 && SycItemPayload(node->item)[0] != ' ';
}

void set_boundary(PsoSyllable& syl, const char* mark) { kvx::bounded_copy(syl.boundary, sizeof syl.boundary, mark); }

// Whether the output may take the input's first node: never the node the
// treatment is reading (a sentence cut at 500 syllables is written while
// its last word is being read).
bool head_free(const DproContext& ctx) {
  return !ctx.buffer.input.empty() && ctx.buffer.input.head != ctx.reading;
}

// Nodes up to the next SYC_ALL_TRAN (word_only: the next word
// transcription): accent items dropped (with drop_tran also phrase marks),
// the others moved to the output queue.
void pass_until_tran(DproContext& ctx, bool word_only, bool drop_tran) {
  DproBuffer& buffer = ctx.buffer;
  while (head_free(ctx)) {
    DproNode* node = buffer.input.head;
    // The item stopped at stays in the queue. output_sentence relies on this to find a word's
    // transcription at the head when the word ends.
    if (word_only ? is_word_tran(node) : is_tran(node)) return;
    buffer.input.pop();
    if (node->item.kind == SYC_ALL_ACCNT || (drop_tran && is_tran(node))) {
      buffer.Finish(ctx.task, node);
    } else {
      buffer.Forward(node);
    }
  }
}

void put_syllable_phonemes(DproContext& ctx, int k, int32_t* previous) {
  PsoSentence& s = *ctx.sentence;
  // Durations come first because dpro_syllable_pitch reads them to place the ends of the phonemes.
  pso_durations(ctx.inventory, s, k);
  int32_t start = 0;
  int32_t ends[kPsoSyllablePhonemes] = {};
  dpro_syllable_pitch(ctx, k, &start, ends);
  // -1 means that no pitch precedes, at the start or after a pause. Otherwise the first phoneme
  // starts where the last one ended, which keeps the pitch line unbroken across syllables.
  if (*previous == -1) *previous = start;
  const PsoSyllable& syl = s.syllables[k];
  for (int j = 0; j < syl.count; ++j) {
    dpro_put_timed(ctx, syl.labels[j], syl.durations[j], *previous, ends[j]);
    *previous = ends[j];
  }
}

void output_sentence(DproContext& ctx) {
  DproBuffer& buffer = ctx.buffer;
  PsoSentence& s = *ctx.sentence;
  // Items in front of the first word go out before its phonemes.
  while (head_free(ctx) && !is_word_tran(buffer.input.head)) {
    DproNode* node = buffer.input.pop();
    if (node->item.kind == SYC_ALL_ACCNT) {
      buffer.Finish(ctx.task, node);
    } else {
      buffer.Forward(node);
    }
  }
  dpro_set_pauses(s);
  int32_t previous = -1;
  for (int k = 0; k < s.count; ++k) {
    put_syllable_phonemes(ctx, k, &previous);
    const PsoSyllable& syl = s.syllables[k];
    // A boundary other than "-" ends a word, so its transcription item is used up here. When a
    // long sentence is cut inside a word, the last syllable still has "-" and the item stays
    // queued until the rest of the word is written.
    if (std::strcmp(syl.boundary, "-") != 0) {
      if (head_free(ctx) && is_word_tran(buffer.input.head)) {
        buffer.Finish(ctx.task, buffer.input.pop());
      } else {
        SycMsgWhere(ctx.task, kSource, __LINE__);
        SycMsg(ctx.task->engine, SYC_LVL_FONCTION, "internal error: word transcription item expected\n");
      }
      // Stops at a phrase mark too, so items standing between the word and the mark go out ahead
      // of the pause.
      pass_until_tran(ctx, false, false);
    }
    if (syl.pause > 0) {
      // The label ":" is not in the inventory and so counts as unvoiced. The next phoneme after
      // the silence starts a new pitch line.
      dpro_put_phoneme(ctx, ":", 10, 0, 0);
      buffer.PutValue(ctx.task, SYC_SIL, syl.pause);
      previous = -1;
    }
    // Now the phrase marks are dropped as well, since their effect is already in the syllable's
    // boundary and pause.
    pass_until_tran(ctx, true, true);
  }
}

void finish_sentence(DproContext& ctx) {
  PsoSentence& s = *ctx.sentence;
  // A full record is taken as a cut in the middle of a sentence and gets no final mark. Otherwise
  // an ending such as "," is replaced by ".", which turns its pause of 200 into 500.
  if (s.count >= 1 && s.count < kPsoMaxSyllables) {
    char* last = s.syllables[s.count - 1].boundary;
    if (std::strchr(".?%)", last[0]) == nullptr || last[0] == '\0') set_boundary(s.syllables[s.count - 1], ".");
  }
  dpro_normalise_accents(s);
  output_sentence(ctx);
  s.count = 0;
}

void store_syllable(DproContext& ctx, int k) {
  PsoSentence& s = *ctx.sentence;
  if (s.count >= kPsoMaxSyllables) {
    SycMsgWhere(ctx.task, kSource, __LINE__);
    SycMsg(ctx.task->engine, SYC_LVL_ATTENTION,
           "this is a very long sentence; the prosody might be of lower quality\n");
    // Writing the sentence sets the count back to 0, which makes room for the syllable about to be
    // stored.
    finish_sentence(ctx);
  }
  PsoSyllable& syl = s.syllables[s.count++];
  syl = PsoSyllable{};
  if (k > kPsoSyllablePhonemes) k = kPsoSyllablePhonemes;
  if (k > ctx.word_count) k = ctx.word_count;
  syl.count = k;
  for (int j = 0; j < k; ++j) {
    const DproPhoneme& p = ctx.word[j];
    std::memcpy(syl.labels[j], p.label, sizeof p.label);
    syl.classes[j] = ptools_is_nucleus(ctx.inventory, p.label) ? 'n' : ptools_is_voiced(ctx.inventory, p.label) ? 'v' : 'u';
    // If several phonemes of the syllable carry an accent, the last one counts.
    if (p.accent > 0) syl.accent = p.accent;
  }
  // Provisional: dpro_put_word changes the word's last syllable to "|", and a phrase mark that
  // follows may replace that in turn.
  set_boundary(syl, "-");
}

// The phonemes of the syllable stored last leave the word buffer.
void drop_stored(DproContext& ctx) {
  const int k = ctx.next_syllable;
  if (k <= 0) return;
  const int rest = ctx.word_count > k ? ctx.word_count - k : 0;
  std::memmove(ctx.word, ctx.word + k, sizeof(DproPhoneme) * static_cast<size_t>(rest));
  ctx.word_count = rest;
  // Without this reset, a "-" after a stored syllable would make dpro_put_word store the same
  // syllable again.
  ctx.next_syllable = 0;
}

// A cut of the buffer limited to a syllable's 8 phonemes.
int limited(int cut) { return cut > kPsoSyllablePhonemes ? kPsoSyllablePhonemes : cut; }

void add_phoneme(DproContext& ctx, const char* label, int accent) {
  drop_stored(ctx);
  if (std::strcmp(label, "-") == 0) {
    if (ctx.word_count > 0) {
      int32_t& cls = ctx.word[ctx.word_count - 1].cls;
      // A negative class marks a syllable end after this phoneme. Taking the absolute value first
      // keeps a second "-" from undoing the mark.
      cls = -std::abs(cls);
    }
    return;
  }
  if (ctx.word_count >= kDproWordPhonemes) return;  // the cut below keeps the buffer from filling
  DproPhoneme& p = ctx.word[ctx.word_count++];
  kvx::bounded_copy(p.label, sizeof p.label, label);
  p.accent = accent;
  const bool nucleus = ptools_is_nucleus(ctx.inventory, label) != 0;
  p.cls = nucleus ? 3 : ptools_is_voiced(ctx.inventory, label) ? 2 : 1;
  // A new split can only be decided when another nucleus arrives or the buffer is full. A full
  // buffer with no split point is cut anyway, so that it can take more phonemes.
  if (nucleus || ctx.word_count == kDproWordPhonemes) {
    int cut = dpro_split_point(ctx);
    if (cut == 0 && ctx.word_count == kDproWordPhonemes) cut = kDproWordPhonemes;
    ctx.next_syllable = limited(cut);
  }
}

}  // namespace

void dpro_put_timed(DproContext& ctx, const char* label, int d, int b, int e) {
  if (std::strcmp(label, "ts") == 0) {
    // Integer halves lose 1 of an odd duration: 75 becomes 37 and 37. Neither label is in the
    // voiced set, so passing the same b and e twice has no effect on pitch.
    dpro_put_phoneme(ctx, "t.", d / 2, b, e);
    dpro_put_phoneme(ctx, "s.", d / 2, b, e);
  } else {
    dpro_put_phoneme(ctx, label, d, b, e);
  }
}

// Returns how many phonemes from the front form the first syllable, or 0 while that is still open.
// The scan ends at the first marked phoneme or at the second nucleus, whichever comes first.
int dpro_split_point(const DproContext& ctx) {
  int first = -1;
  int second = -1;
  int marked = -1;
  for (int i = 0; i < ctx.word_count; ++i) {
    const int cls = ctx.word[i].cls;
    if (std::abs(cls) == 3) {
      if (first < 0) {
        first = i;
      } else {
        second = i;
      }
    }
    if (cls < 0) marked = i;
    if (cls < 0 || second >= 0) break;
  }
  // A mark before the second nucleus wins over the distance rule: for a. t. - a. the result is 2,
  // where the distance rule would give 1. A mark on the second nucleus itself belongs to a later
  // cut.
  if (marked >= 0 && (second < 0 || marked < second)) return marked + 1;
  if (second < 0) return 0;
  const int c = first;
  const int b = second;
  int after = (b + c) / 2;
  // One consonant between the nuclei goes to the second syllable, two or three leave one behind,
  // four leave two and five leave three. Nuclei at 1 and 4 give after = 2 and a syllable of 3
  // phonemes. Wider gaps are cut at the midpoint, so 1 and 9 give 6.
  switch (b - c) {
    case 1: case 2: after = c; break;
    case 3: case 4: after = c + 1; break;
    case 5: after = c + 2; break;
    case 6: after = c + 3; break;
    default: break;
  }
  return after + 1;
}

void dpro_put_word(DproContext& ctx, const uint8_t* t, int n) {
  ctx.word_count = 0;
  ctx.next_syllable = 0;
  int carried = 0;  // the accent the next phoneme carries
  for (int i = 0; i < n;) {
    char label[3] = {static_cast<char>(t[i]), '\0', '\0'};
    // A quote two bytes on marks a two-character label and is skipped with it; otherwise one byte
    // is one symbol.
    if (i + 2 < n && t[i + 2] == '"') {
      label[1] = static_cast<char>(t[i + 1]);
      i += 3;
    } else {
      ++i;
      if (label[0] == '\'') continue;
      if (label[0] == '^') {
        // The value of an accent item serves one '^' and is then replaced by 1: after an accent of
        // 40, two '^' signs carry 40 and 1.
        carried = ctx.accent;
        ctx.accent = 1;
        continue;
      }
      if (label[0] == ',') {
        carried = 1;
        continue;
      }
    }
    const bool boundary = label[1] == '\0' && label[0] == '-';
    add_phoneme(ctx, label, boundary ? 0 : carried);
    // A "-" does not use up the accent; it waits for the next real phoneme.
    if (!boundary) carried = 0;
    if (ctx.next_syllable > 0) store_syllable(ctx, ctx.next_syllable);
  }
  drop_stored(ctx);
  // No further nucleus will come, so the rest is stored piece by piece. The fallback cut is at
  // least 1, so the buffer shrinks on each pass.
  while (ctx.word_count > 0) {
    int cut = limited(dpro_split_point(ctx));
    if (cut == 0) cut = limited(ctx.word_count);
    ctx.next_syllable = cut;
    store_syllable(ctx, cut);
    drop_stored(ctx);
  }
  PsoSentence& s = *ctx.sentence;
  if (s.count > 0) set_boundary(s.syllables[s.count - 1], "|");
}

void dpro_treat_sentence(DproContext& ctx) {
  DproBuffer& buffer = ctx.buffer;
  ctx.sentence->count = 0;
  for (DproNode* node = buffer.input.head; node != nullptr; node = node->next) {
    // Protects this node from being taken off if storing a syllable forces the sentence out early;
    // the loop still needs its next pointer.
    ctx.reading = node;
    if (node->item.kind == SYC_ALL_ACCNT) {
      ctx.accent = SycItemValue(node->item);
    } else if (node->item.kind == SYC_ALL_TRAN) {
      const uint8_t* payload = SycItemPayload(node->item);
      const int length = SycItemSize(node->item);
      const AllcommWord word =
          allcomm_parse_word(ctx.task, payload, length, dpar_phrase_table, dpar_class_output_table);
      if (word.type == 2) {
        if (ctx.sentence->count > 0) set_boundary(ctx.sentence->syllables[ctx.sentence->count - 1], dpar_phrase_table.entries[word.index]);
      } else {
        int start = 0;
        while (start < length && payload[start] <= 32) ++start;
        // token_end counts from the start of the payload, so the skipped blanks are subtracted.
        dpro_put_word(ctx, payload + start, word.token_end - start);
      }
    }
  }
  // With no node being read, the final output may empty the queue to its end.
  ctx.reading = nullptr;
  if (ctx.sentence->count > 0) finish_sentence(ctx);
  while (DproNode* node = buffer.input.pop()) {
    if (node->item.kind == SYC_ALL_TRAN) {
      SycMsgWhere(ctx.task, kSource, __LINE__);
      SycMsg(ctx.task->engine, SYC_LVL_FONCTION, "internal error: not all word or boundary items treated\n");
      buffer.Finish(ctx.task, node);
    } else if (node->item.kind == SYC_ALL_ACCNT) {
      buffer.Finish(ctx.task, node);
    } else {
      buffer.Forward(node);
    }
  }
}
