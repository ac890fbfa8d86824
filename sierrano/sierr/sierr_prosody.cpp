// Durations and pitch of the phones of a sentence, and its output buffer:
// phone entries interleaved with annotation blocks (sentence, propositions,
// prosodic words, words, stressed vowels, proper names).
#include <cstring>
#include <initializer_list>

#include "sierrano/sierr/sierr_analysis.h"

namespace sierr {
namespace {

// Added to every checked request by room(). The sentence's end block, five ints, is written
// without a check and relies on it.
constexpr int kBlockReserve = 8;  // room kept for the sentence's end

bool is_prosodic_marker(int32_t c) { return c >= kWordInitial && c <= kWordFinal; }

// Consonant and glide durations (ms), from P (5001) to GH (5034).
int32_t consonant_duration(int32_t c) {
  // Indexed by code - 5001, so the order of the values is fixed: 5001 gives 85 and 5017, the last
  // of the first row, gives index 16 and 41 ms. The five zeros keep the codes after the vowels in
  // place.
  static const int32_t kDurations[] = {
      85, 76, 43, 72, 70, 42, 83, 80, 44, 75, 89, 94, 96, 61, 91, 128, 41,  // P .. R
      100, 66, 75, 49, 74, 73, 94, 80,                                       // RR .. SH
      0, 0, 0, 0, 0,                                                         // vowels
      73, 100, 100, 80};                                                     // NG J W GH
  return c >= 5001 && c <= 5034 ? kDurations[c - 5001] : 0;
}

// Pause (ms) at the end of a proposition, by type 15001-15009.
int32_t pause_of(int32_t type) {
  static const int32_t kPauses[] = {100, 440, 80, 125, 400, 425, 525, 500, 92};
  // An unknown type pauses like 15004, 125 ms.
  return type >= 15001 && type <= 15009 ? kPauses[type - 15001] : kPauses[3];
}

int32_t pause_phone_of(int32_t type) {
  return type == 15002 || type == 15006 || type == 15007 || type == 15009 ? kPhoneRisePause : kPhoneShortPause;
}

// Truncating percent factor.
int32_t scaled(int32_t value, int percent) { return value * percent / 100; }

// Writes the output in one pass over the phones, keeping a parallel entry for each phone written,
// then corrects the entries once all neighbours are known and copies them back over the same
// places. The counters start from their initializers and build() does not reset them, so one
// builder serves one sentence.
class ProsodyBuilder {
 public:
  ProsodyBuilder(SierrAnalysis& a, int sentence) : m_a(a), m_out(a.output), m_sentence(sentence) {}

  void build() {
    m_out.clear();
    m_a.entry_count = 0;
    find_stressed_places();
    // The phones up to the first word end belong to the sentence-start word. They are not spoken:
    // the loop below begins after them. With no word end this is phones.n and the loop does not
    // run.
    const int start_word_end = first_of(m_a.phones, kWordEnd);
    begin_block(kBlockSentence, m_sentence, {text_between(0, m_a.merged.n)});
    // The start word's blocks go inside the first proposition but before its first prosodic word.
    // Later words are opened from phone(), inside a prosodic word.
    begin_proposition();
    word_blocks_of_start();
    begin_prosodic_word();
    for (int i = start_word_end + 1; i < m_a.phones.n; ++i) phone(i);
    end_block(kBlockSentence, m_sentence);
    m_out.end_at(m_out.n);
    // Must come last: the adjustments look at the entry after as well as the one before.
    adjust();
  }

 private:
  // --- Texts ---------------------------------------------------------------

  struct Text {
    // Not zero-terminated; n is the length. Characters past kCopyMax - 1 are dropped silently.
    char s[kCopyMax];
    int n = 0;
    void add(char c) {
      if (n < kCopyMax - 1) s[n++] = c;
    }
  };

  // The text of merged[from, to): a word begin as a blank, letters and
  // punctuation as they are.
  Text text_between(int from, int to) const {
    Text t;
    for (int i = from; i < to && i < m_a.merged.n; ++i) {
      const int32_t c = m_a.merged[i];
      if (c == kWordBegin) {
        t.add(' ');
      } else if (c > 0 && c <= 255) {
        t.add(static_cast<char>(c));
      } else if (c == kEllipsis) {
        t.add('.'), t.add('.'), t.add('.');
      } else if (c == kQuoteOpen || c == kQuoteClose) {
        t.add('"');
      } else if (c == kDashOpen || c == kDashClose) {
        t.add('-');
      }
    }
    return t;
  }
  // merged range of word number w (from 1): its 2002 .. its 2003.
  Text word_text(int w) const {
    int count = 0;
    for (int i = 0; i < m_a.merged.n; ++i) {
      // The short circuit makes count advance at word begins only. Word 1 is the sentence-start
      // word, so numbers here agree with m_word.
      if (m_a.merged[i] != kWordBegin || ++count != w) continue;
      int j = i;
      while (j < m_a.merged.n && m_a.merged[j] != kWordEnd) ++j;
      // The range includes the word begin, so the text starts with a blank; end_word() strips it
      // for names.
      return text_between(i, j);
    }
    return Text{};
  }
  // merged range of the unit ending at the marker number `marker` (from 0)
  // among the markers that pass `is_end`.
  template <class Pred>
  Text unit_text(int marker, Pred is_end) const {
    // Start of the current unit, moved past each marker that is_end accepts. With markers at 10
    // and 20, marker 1 gives the range 11 up to but not including 20.
    int from = 0;
    int count = 0;
    for (int i = 0; i < m_a.merged.n; ++i) {
      if (!is_end(m_a.merged[i])) continue;
      if (count++ == marker) return text_between(from, i);
      from = i + 1;
    }
    // Fewer markers than asked for: what follows the last one is the unit.
    return text_between(from, m_a.merged.n);
  }

  // --- Blocks --------------------------------------------------------------

  bool room(int n) {
    if (m_out.room(n + kBlockReserve)) return true;
    m_a.truncated = true;
    return false;
  }
  // Writes a block whole or not at all, so that a full buffer does not leave a block cut in the
  // middle. Each text is closed by a 0.
  void begin_block(int32_t type, int32_t number, std::initializer_list<Text> texts, bool numbered = true) {
    // Open, begin, type, number and close, then each text with its 0. Texts of 4 and 2 characters
    // make 5 + 5 + 3 = 13, and room() asks for 21. An unnumbered block takes one int less than
    // counted.
    int size = 5;
    for (const Text& t : texts) size += t.n + 1;
    if (!room(size)) return;
    m_out.push(kBlockOpen);
    m_out.push(kBlockBegin);
    m_out.push(type);
    if (numbered) m_out.push(number);
    for (const Text& t : texts) {
      // Through unsigned char, so that letters above 127 do not become negative codes where char
      // is signed.
      for (int i = 0; i < t.n; ++i) m_out.push(static_cast<unsigned char>(t.s[i]));
      m_out.push(0);
    }
    m_out.push(kBlockClose);
  }
  void end_block(int32_t type, int32_t number) {
    // The sentence's end block always fits: every other write keeps room.
    if (type != kBlockSentence && !room(5)) return;
    m_out.push(kBlockOpen);
    m_out.push(kBlockEnd);
    m_out.push(type);
    m_out.push(number);
    m_out.push(kBlockClose);
  }
  static Text text_of(const char* s) {
    Text t;
    for (; *s != '\0'; ++s) t.add(*s);
    return t;
  }

  // m_proposition counts from 0 and the block number from 1. Only a final marker ends the text, so
  // it spans all prosodic words of the proposition.
  void begin_proposition() {
    m_phone_in_proposition = false;
    const int32_t type = current_type();
    begin_block(kBlockProposition, m_proposition + 1,
                {unit_text(m_proposition, [](int32_t c) { return c == kWordFinal; }), text_of(proposition_name(type))});
  }
  // Restarts the vowel count, from which vowel() works out each vowel's distance to the end of the
  // prosodic word.
  void begin_prosodic_word() {
    m_vowels_seen = 0;
    const int32_t position = m_prosodic < m_a.prosodic_positions.n ? m_a.prosodic_positions[m_prosodic] : 0;
    begin_block(kBlockProsodicWord, m_prosodic + 1,
                {unit_text(m_prosodic, is_prosodic_marker), text_of(position_name(position))});
  }
  // Advances m_word first: the block number counts from 1, while classes and phrasing are read at
  // m_word - 1.
  void begin_word() {
    ++m_word;
    const int32_t word_class = m_word - 1 < m_a.classes.n ? m_a.classes[m_word - 1] : 0;
    const int32_t phrasing = m_word - 1 < m_a.phrasing.n ? m_a.phrasing[m_word - 1] - kPhrasingBase : 0;
    Text digits;
    // Always two digits: a phrasing of 7 above the base gives "07".
    digits.add(static_cast<char>('0' + (phrasing / 10) % 10));
    digits.add(static_cast<char>('0' + phrasing % 10));
    // The name encloses the word: name begin, word begin, phones, word end, name text, name end.
    // end_word() reuses m_name for the closing number.
    if (word_class == kClassProperName) begin_block(kBlockNameBegin, ++m_name, {});
    begin_block(kBlockWord, m_word, {word_text(m_word), text_of(class_name(word_class)), digits});
  }
  void end_word() {
    end_block(kBlockWord, m_word);
    const int32_t word_class = m_word - 1 < m_a.classes.n ? m_a.classes[m_word - 1] : 0;
    if (word_class != kClassProperName) return;
    Text name = word_text(m_word);
    int lead = 0;
    while (lead < name.n && name.s[lead] == ' ') ++lead;
    Text trimmed;
    for (int i = lead; i < name.n; ++i) trimmed.add(name.s[i]);
    begin_block(kBlockNameText, 0, {trimmed}, false);
    begin_block(kBlockNameEnd, m_name, {});
  }
  // Writes the start word's blocks with no phones between them and leaves m_word at 1, so that the
  // next word begin in phone() finds its own class.
  void word_blocks_of_start() {
    begin_word();
    end_word();
  }

  // --- Phones --------------------------------------------------------------

  int32_t current_type() const {
    // Past the last proposition the type is the one that a cut sentence gets.
    return m_proposition < m_a.proposition_types.n ? m_a.proposition_types[m_proposition] : kPropositionBase + 4;
  }

  static int first_of(const CodeList<kPhonesMax>& list, int32_t code) {
    for (int i = 0; i < list.n; ++i) {
      if (list[i] == code) return i;
    }
    return list.n;
  }

  // The phone at each prosodic word's stress position.
  void find_stressed_places() {
    m_stressed_count = 0;
    int first = 0;
    for (int i = 0; i < m_a.phones.n && m_stressed_count < kWordsMax; ++i) {
      if (!is_prosodic_marker(m_a.phones[i])) continue;
      const int w = m_stressed_count;
      // Counts vowels back from the marker: kStressLast gives 1, the last vowel, and the code
      // above it 2. With vowels at 3, 6 and 9 and wanted 2, the scan passes 9 and settles on 6.
      int wanted = w < m_a.stress.n ? m_a.stress[w] - kStressLast + 1 : 0;
      // Stays -1, which matches no phone index, when the word has too few vowels or no stress
      // code.
      m_stressed[w] = -1;
      for (int j = i - 1; j >= first && wanted > 0; --j) {
        if (is_vowel(m_a.phones[j]) && --wanted == 0) m_stressed[w] = j;
      }
      ++m_stressed_count;
      first = i + 1;
    }
  }

  // Adds a phone to the entries and to the output together: six ints for a vowel, four for others,
  // which have neither a second half nor a middle pitch. write_back() depends on this layout.
  void entry(int32_t code, int32_t first, int32_t second, int32_t start, int32_t middle, int32_t end) {
    const bool vowel = is_vowel(code);
    if (!room(vowel ? 6 : 4) || m_a.entry_count >= kPhonesMax) return;
    // Entries count from 1; slot 0 is kept for the zero entry that before(1) reads.
    SierrPhoneEntry& e = m_a.entries[++m_a.entry_count];
    // m_out.n is taken before the pushes, so it is the place of the phone's code.
    e = {code, first, second, start, middle, end, m_out.n};
    m_out.push(code);
    m_out.push(first);
    if (vowel) m_out.push(second);
    m_out.push(start);
    if (vowel) m_out.push(middle);
    m_out.push(end);
    m_phone_in_proposition = true;
  }

  // Picks the prosody record from the proposition type, the prosodic word's position, its stress
  // and the vowel's distance from the word's end, and turns the vowel into its stressed form where
  // distance and stress agree.
  void vowel(int32_t code) {
    const int w = m_prosodic;
    const bool known = w < m_a.prosodic_positions.n && w < m_a.stress.n && w < m_a.vowel_counts.n;
    // Counted from the end: of three vowels the first has k = 3, the last k = 1. Vowels further
    // back than five share the record of the fifth.
    int k = known ? m_a.vowel_counts[w] - m_vowels_seen : 1;
    ++m_vowels_seen;
    k = k < 1 ? 1 : (k > 5 ? 5 : k);
    int record = 0;
    if (known) {
      const int p = current_type() - kPropositionBase;
      const int position = m_a.prosodic_positions[w] - 10000;
      const int s = m_a.stress[w] - kStressLast + 1;
      if (k == s) code = stressed(code);
      // Type 4, position 3, stress 2 and k 2 give 135 + 30 + 5 + 1 = 171. The sizes 9 * 3 * 3 * 5
      // make the 405 records; a result outside them falls back to record 0.
      record = (p - 1) * 45 + (position - 1) * 15 + (s - 1) * 5 + (k - 1);
      if (record < 0 || record >= 405) record = 0;
    }
    const SierrVowelProsody& v = sierr_vowel_prosody[record];
    entry(code, v.first_half, v.second_half, v.pitch_start, v.pitch_middle, v.pitch_end);
  }

  // The pause that ends a proposition: a short pause phone, and past 50 ms
  // a silence for the rest.
  void pause() {
    // A proposition that has produced no phone gets no pause.
    if (!m_phone_in_proposition) return;
    const int32_t type = current_type();
    const int32_t d = pause_of(type);
    if (d <= 49) {
      entry(pause_phone_of(type), d, 0, 0, 0, 0);
    } else {
      // Type 15002 has 440 ms: 50 on the pause phone and 390 of silence. The silence is then the
      // neighbour that lengthens a vowel opening the next proposition.
      entry(pause_phone_of(type), 50, 0, 0, 0, 0);
      entry(kPhoneSilence, d - 50, 0, 0, 0, 0);
    }
  }

  void next_prosodic_word() {
    end_block(kBlockProsodicWord, m_prosodic + 1);
    ++m_prosodic;
  }

  void phone(int i) {
    const int32_t c = m_a.phones[i];
    // The stress block goes directly before its vowel. m_stressed follows the order of the
    // prosodic markers, as m_prosodic does.
    if (m_prosodic < m_stressed_count && m_stressed[m_prosodic] == i) begin_block(kBlockStress, 0, {}, false);
    if (is_vowel(c)) {
      vowel(c);
    } else if (is_consonant(c) || is_glide(c)) {
      entry(c, consonant_duration(c), 0, 0, 0, 0);
    } else if (is_pause_phone(c)) {
      // The pause phone itself is not copied; the proposition's type decides which pause is
      // written.
      pause();
    } else if (c == kWordBegin) {
      begin_word();
    } else if (c == kWordEnd) {
      end_word();
    } else if (c == kWordInitial || c == kWordInternal) {
      next_prosodic_word();
      begin_prosodic_word();
    } else if (c == kWordFinal) {
      // The pause comes first, so that it lies inside both blocks and is chosen by the type of the
      // proposition that ends, before m_proposition moves on.
      pause();
      next_prosodic_word();
      end_block(kBlockProposition, m_proposition + 1);
      ++m_proposition;
      // After the last prosodic word nothing may be opened, or an empty proposition would follow.
      if (m_prosodic < m_a.prosodic_ends.n) {
        begin_proposition();
        begin_prosodic_word();
      }
    }
  }

  // --- Adjustments ---------------------------------------------------------

  SierrPhoneEntry& at(int i) { return m_a.entries[i]; }
  // Entry i's neighbours: 0 before the first, a zero entry after the last.
  const SierrPhoneEntry& before(int i) { return m_a.entries[i - 1]; }
  const SierrPhoneEntry& after(int i) {
    static const SierrPhoneEntry kNone{};
    // The zero entry has code 0 and pitch 0, which consonant_pitch() takes as no pitch offered.
    return i + 1 <= m_a.entry_count ? m_a.entries[i + 1] : kNone;
  }
  static int32_t last_pitch(const SierrPhoneEntry& e) { return e.pitch_end; }
  // The pitch a phone offers to the one before it.
  static int32_t leading_pitch(const SierrPhoneEntry& e) { return is_vowel(e.code) ? e.pitch_start : e.pitch_end; }

  // The order matters: glides take their pitch from vowels, consonants then take theirs from
  // vowels and glides, and only afterwards are adjoining vowels and glides smoothed. Consonants
  // therefore follow the pitches from before smoothing.
  void adjust() {
    const int n = m_a.entry_count;
    m_a.entries[0] = SierrPhoneEntry{};
    for (int i = 1; i <= n; ++i) adjust_vowel_duration(i);
    for (int i = 1; i <= n;) i = adjust_consonant_duration(i);
    for (int i = 1; i <= n; ++i) {
      if (is_glide(at(i).code)) {
        const int32_t p = is_vowel(after(i).code) ? after(i).pitch_start : last_pitch(before(i));
        at(i).pitch_start = at(i).pitch_end = p;
      }
    }
    for (int i = 1; i <= n; ++i) {
      if (is_consonant(at(i).code)) consonant_pitch(i);
    }
    for (int i = 1; i < n; ++i) smooth(i);
    write_back();
  }

  // The factors accumulate in this order, each cut to whole ms. A half of 90 after a voiceless
  // consonant and before a sonorant becomes 76, then 60.
  void adjust_vowel_duration(int i) {
    SierrPhoneEntry& e = at(i);
    if (!is_vowel(e.code)) return;
    const int32_t prev = before(i).code, next = after(i).code;
    auto apply = [&](int percent) {
      e.first = scaled(e.first, percent);
      e.second = scaled(e.second, percent);
    };
    if (is_short_pause(next)) apply(125);
    if (prev == kPhoneSilence) apply(110);
    if (is_consonant(prev) && !is_voiced_consonant(prev)) apply(85);
    if (is_vowel(prev) || is_glide(prev)) apply(80);
    // Applied once even with sonorants on both sides.
    if (is_sonorant(prev) || is_sonorant(next)) apply(80);
    // After an unstressed vowel this offsets the 80 percent above: 100 goes to 80 and back to 100.
    if ((e.code == 5037 || e.code == 5039) && (is_unstressed_vowel(prev) || is_unstressed_vowel(next))) apply(125);
  }

  // Returns the next entry to look at.
  int adjust_consonant_duration(int i) {
    SierrPhoneEntry& e = at(i);
    if (!is_consonant(e.code)) return i + 1;
    const int32_t prev = before(i).code, next = after(i).code;
    if (is_short_pause(next)) {
      e.first = scaled(e.first, 120);
      return i + 1;
    }
    if (is_vowel(prev) && is_vowel(next)) {
      // Code 5017 is shortened between vowels where other consonants grow: its 41 ms become 24.
      e.first = scaled(e.first, e.code == 5017 ? 60 : 115);
      return i + 2;  // the vowel after it
    }
    // Neither before a pause, nor between vowels, nor followed by a consonant: the duration stays.
    if (!is_consonant(next)) return i + 1;
    // Scales the whole run at once and returns the entry after it, so no consonant is scaled
    // twice. The last of the run gets this factor even before a pause. Here 5017 grows, from 41 to
    // 53.
    int j = i;
    for (; j <= m_a.entry_count && is_consonant(at(j).code); ++j) {
      at(j).first = scaled(at(j).first, at(j).code == 5017 ? 130 : 80);
    }
    return j;
  }

  void consonant_pitch(int i) {
    SierrPhoneEntry& e = at(i);
    const SierrPhoneEntry& prev = before(i);
    // After a pause, or at the sentence's start: level on the next vowel's
    // (or glide's) start pitch.
    if (is_pause_phone(prev.code) || prev.code == 0) {
      int j = i + 1;
      // Looks past one further consonant at most; a longer cluster gets pitch 0 here.
      if (j <= m_a.entry_count && is_consonant(at(j).code)) ++j;
      const int32_t p = j <= m_a.entry_count && (is_vowel(at(j).code) || is_glide(at(j).code)) ? at(j).pitch_start : 0;
      e.pitch_end = p;
      e.pitch_start = p;
      return;
    }
    e.pitch_start = last_pitch(prev);
    const int32_t next = leading_pitch(after(i));
    // A following consonant still has pitch 0 in this forward pass, so the pitch stays level until
    // the last of a run. Between a vowel ending at 120 and one starting at 140, two consonants get
    // 120-120 and 120-140.
    e.pitch_end = next != 0 ? next : e.pitch_start;
  }

  // Makes two adjoining vowels or glides meet at the mean of their pitches, rounded down: 121 and
  // 140 meet at 130.
  void smooth(int i) {
    SierrPhoneEntry& a = at(i);
    SierrPhoneEntry& b = at(i + 1);
    if (!(is_vowel(a.code) || is_glide(a.code)) || !(is_vowel(b.code) || is_glide(b.code))) return;
    const int32_t mean = (a.pitch_end + b.pitch_start) / 2;
    a.pitch_end = mean;
    b.pitch_start = mean;
  }

  // Overwrites each phone in place, in the layout of entry(); the blocks between the phones are
  // untouched.
  void write_back() {
    for (int i = 1; i <= m_a.entry_count; ++i) {
      const SierrPhoneEntry& e = at(i);
      int32_t* out = m_out.v + e.at;
      out[0] = e.code;
      if (is_vowel(e.code)) {
        out[1] = e.first, out[2] = e.second, out[3] = e.pitch_start, out[4] = e.pitch_middle, out[5] = e.pitch_end;
      } else {
        out[1] = e.first, out[2] = e.pitch_start, out[3] = e.pitch_end;
      }
    }
  }

  SierrAnalysis& m_a;
  CodeList<kOutputMax>& m_out;
  int m_sentence;
  // Numbers from 1 with 0 before the first, as for m_name; m_proposition and m_prosodic are
  // indexes from 0.
  int m_word = 0;
  int m_name = 0;
  int m_proposition = 0;
  int m_prosodic = 0;
  int m_vowels_seen = 0;
  bool m_phone_in_proposition = false;
  // Indexes into the phones, one per prosodic marker, or -1.
  int m_stressed[kWordsMax];
  int m_stressed_count = 0;
};

}  // namespace

// The analysis must already hold the phones, the merged stream, classes, phrasing, propositions,
// prosodic words, stress and vowel counts. Output and entries are replaced.
void sierr_build_prosody(SierrAnalysis& a, int sentence_number) { ProsodyBuilder(a, sentence_number).build(); }

}  // namespace sierr
