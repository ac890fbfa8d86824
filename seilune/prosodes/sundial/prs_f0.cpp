// The output pass of a phrase: syllable marks, silences and one SYC_PHO
// per phone with its duration and F0 contour (targets by the word's marker,
// syllable count and syllable position; voiced runs, hiatus and phrase-end
// rules), with the items held behind each word after its phones.
#include <algorithm>
#include <cstring>

#include "base/byteio.h"
#include "global/langkit/phoneme_record.h"
#include "seilune/prosodes/sundial/prosodial.h"

// Folds syllable index s into a table position, n being the index of the word's last syllable. Up
// to n = 4 the index serves as it is; longer words reuse positions so that their last two
// syllables land on 3 and 4. With n = 6, syllables 0 to 6 give 0, 1, 0, 2, 2, 3, 4. A negative s
// gives 0.
int PrsSyllablePosition(int s, int n) {
  if (n <= 4 || s <= 1) return std::clamp(s, 0, PRS_F0_ROWS - 1);
  if (s == 2) return 0;
  if (s <= n - 2) return 2;
  return s == n - 1 ? 3 : 4;
}

namespace {

// A marker outside the table is read as entry 0, so callers can test boundary and adjust without a
// range check.
const PrsMarker& marker_of(int marker) { return marker_table[marker >= 0 && marker < PRS_MARKERS ? marker : 0]; }

// Walks the phone table once, keeping the current word's data and the last F0 reached, so each
// phone starts from what the phones before it left. Phones must be handled in order: the carried
// values below are set by one phone and used by a later one.
class Emitter {
 public:
  explicit Emitter(PrsContext& c)
      : m_c(c), m_sex(c.female() ? 0 : 1), m_settings(c.voiceSettings()) {}

  void Run();

 private:
  int L(int level) const { return pitch_levels[m_sex][level]; }
  const PrsF0Pair& Cell(int marker, int row, int position) const {
    return (*m_c.f0Table)[std::clamp(marker, 0, PRS_MARKERS - 1)][std::clamp(row, 0, PRS_F0_ROWS - 1)]
                         [std::clamp(position, 0, PRS_F0_ROWS - 1)];
  }
  // Gives -1 outside the table, which differs from every real syllable and which
  // PrsSyllablePosition turns into position 0.
  int Syllable(int i) const { return i >= 0 && i <= m_c.lastPhone ? m_c.phones[static_cast<size_t>(i)].syllable : -1; }
  int Duration(int i) const { return m_c.phones[static_cast<size_t>(i)].duration; }
  bool Is(int i, uint32_t flag) const { return PrsIs(m_c, i, flag); }
  bool IsR(int i) const { return PrsPhonemeAt(m_c, i) == PRS_R; }
  // An F0 of 0 stands for "nothing voiced since the last silence"; the contour then starts from
  // the voice's rest value.
  int Rest(int f0) const { return f0 != 0 ? f0 : m_c.restF0; }
  bool NextWord(int i);
  void SyllableMark(int i, bool restart);
  int Target(int j) const;
  void VoicedRun(int* i);
  void ConsonantRun(int first, int last, int mode);
  void VoicedConsonant(int p, int s, int e);
  void Vowel(int i);
  void Code(int i, uint8_t* out) const;
  uint8_t* PhoHead(int i, int segments, int s, int e, int duration);
  void Pho(int i, int s, int e, int duration);
  void Pho2(int i, int s, int m, int e, int d1, int d2);
  void Queue(const uint8_t* payload, int length, int code);

  PrsContext& m_c;
  int m_sex;
  const PrsVoiceSettings& m_settings;
  int m_word = -1;
  int m_wordLast = -1;
  int m_nsyl = 0;
  int m_marker = 0;
  int m_row = 0;
  int m_firstSound = 0;
  bool m_longWord = false;
  bool m_longWordDone = false;
  int m_prevF0 = 0;
  // Values a vowel leaves to the next: the next vowel's (start, end) in a
  // hiatus, the start a voiced run sets, the F0 the following consonants end on.
  bool m_carried = false;
  int m_carryA = 0, m_carryB = 0;
  int m_startOverride = 0;
  int m_consonantF0 = 0;
  // The run being written.
  int m_runStart = 0, m_runEnd = 0, m_runStartF0 = 0, m_runTarget = 0, m_runLastF0 = 0;
};

bool Emitter::NextWord(int i) {
  (void)i;
  // The items held behind the word just finished go out before the next word is loaded. A silence
  // after that word has been queued by then, so they follow it too.
  if (m_word >= 0 && m_c.words[static_cast<size_t>(m_word)].heldCount > 0) PrsReleaseWordItems(m_c, m_word);
  if (m_word + 1 > m_c.lastWord) return false;
  ++m_word;
  const PrsWord& w = m_c.words[static_cast<size_t>(m_word)];
  m_wordLast = w.lastPhone;
  m_nsyl = w.lastSyllable;
  m_marker = w.marker;
  m_row = std::min(m_nsyl, 4);
  // Tested on the marker as stored, before the substitutions below; Vowel then gives the first
  // vowel at position 0 the contour of marker 6.
  m_longWord = (m_marker == 76 || m_marker == 77) && m_nsyl > 4;
  m_longWordDone = false;
  // The marker depends on the pitch where the word before ended, so words must be loaded in output
  // order, after the phones of the word before are written.
  if (m_marker == 6 && m_prevF0 > L(2)) m_marker = 29;
  // An opening pause phone is stepped over, so that the syllable count restarts on the first phone
  // that sounds.
  m_firstSound = Is(w.firstPhone, PRS_PAUSE) ? w.firstPhone + 1 : w.firstPhone;
  if (m_marker == 32) m_marker = 30;
  return true;
}

void Emitter::SyllableMark(int i, bool restart) {
  if (restart) m_c.syllableCounter = 0;
  const int number = m_c.syllableCounter == 128 ? 1 : m_c.syllableCounter;
  // The high half of the value holds the mark's level and the low half the syllable number;
  // sgm_level unpacks the high half of such items in the same way.
  SycItem mark = SycItemMake(SYC_SGM, static_cast<int32_t>((uint32_t{SYC_SGM_SLB} << 16) | static_cast<uint16_t>(number)));
  PrsQueueItem(m_c, &mark);
  ++m_c.syllableCounter;
  (void)i;
}

// The F0 that consonants before phone j should reach: the start value of j's syllable. A run can
// pass the end of its word before NextWord has loaded the following one, so the next word's first
// cell is read directly; with no next word the current word's last syllable serves.
int Emitter::Target(int j) const {
  if (j > m_wordLast) {
    if (m_word + 1 <= m_c.lastWord) {
      const PrsWord& next = m_c.words[static_cast<size_t>(m_word + 1)];
      return Cell(next.marker, std::min<int>(next.lastSyllable, 4), 0).start;
    }
    return Cell(m_marker, m_row, PrsSyllablePosition(m_nsyl, m_nsyl)).start;
  }
  return Cell(m_marker, m_row, PrsSyllablePosition(Syllable(j), m_nsyl)).start;
}

void Emitter::Run() {
  if (m_c.syllableCounter == 128) m_c.syllableCounter = 1;
  for (int i = 0; i <= m_c.lastPhone;) {
    const PrsPhone& phone = m_c.phones[static_cast<size_t>(i)];
    // Silences are handled before the word test because they lie behind their word's last phone;
    // the next word is loaded only at the phone after them.
    if (phone.phoneme == PRS_SILENCE) {
      if (i == m_c.lastPhone && m_c.finalBoundary) break;
      // Forgets the pitch, so voicing after the silence restarts from restF0.
      m_prevF0 = 0;
      SycItem silence = SycItemMake(SYC_SIL, phone.duration);
      PrsQueueItem(m_c, &silence);
      ++i;
      continue;
    }
    if (i > m_wordLast && !NextWord(i)) break;
    if (i == m_firstSound || (i > 0 && Syllable(i) != Syllable(i - 1))) SyllableMark(i, i == m_firstSound);
    if (!(phone.flags & PRS_VOICED)) {
      if (i == m_c.lastPhone && m_c.finalBoundary) break;
      // Unvoiced phones are written with F0 0 to 0, but m_prevF0 is left alone, so the pitch
      // continues across them.
      Pho(i, 0, 0, phone.duration);
      ++i;
      continue;
    }
    if (!(phone.flags & PRS_VOWEL)) {
      // Handles several phones at once and moves i past them; it also writes the syllable marks
      // inside the run.
      VoicedRun(&i);
      continue;
    }
    Vowel(i);
    ++i;
  }
  // The last word has no NextWord call after it when the loop runs to its end or stops at the
  // final boundary, so its items are released here. If NextWord did release them, the count is
  // already 0.
  if (m_word >= 0 && m_word <= m_c.lastWord && m_c.words[static_cast<size_t>(m_word)].heldCount > 0) {
    PrsReleaseWordItems(m_c, m_word);
  }
}

void Emitter::VoicedRun(int* at) {
  const int i = *at;
  m_runStart = i;
  int j = i;
  int schwaAt = -1;
  // Extends the run over voiced phones up to the next vowel, the next unvoiced phone or the end of
  // the table. A schwa closes the run and belongs to it, so schwaAt, when set, is the run's last
  // phone.
  for (;;) {
    if (Is(j, PRS_SCHWA)) schwaAt = j;
    const int k = j + 1;
    if (k > m_c.lastPhone || Is(k, PRS_VOWEL) || schwaAt == j || !Is(k, PRS_VOICED)) break;
    j = k;
  }
  const int k = j + 1;
  const bool beforeVoiced = k <= m_c.lastPhone && (Is(k, PRS_VOWEL) || (schwaAt == j && Is(k, PRS_VOICED)));
  // With nothing voiced to lead into there is no target: the pitch drifts from the last F0, and
  // the value it reaches is kept for what follows.
  if (!beforeVoiced) {
    m_runStartF0 = Rest(m_prevF0);
    m_runEnd = k;
    ConsonantRun(i, j, 0);
    m_prevF0 = m_runLastF0;
    *at = k;
    return;
  }
  m_runEnd = k;
  m_runTarget = Target(m_runEnd);
  const int adjust = marker_of(m_marker).adjust;
  // In the last syllable of a phrase-final word the target gets the same shifts for PRS_NASAL and
  // PRS_OPEN that Vowel applies to its start, so that the consonants and the vowel meet.
  if (marker_of(m_marker).boundary == 1 && Is(m_wordLast, PRS_PAUSE) && m_runEnd <= m_wordLast &&
      Syllable(m_runEnd) == m_nsyl) {
    if (Is(m_runEnd, PRS_NASAL) && m_runTarget < L(0)) m_runTarget += 5;
    if (Is(m_runEnd, PRS_OPEN) && m_runTarget > L(1) && adjust != 2) m_runTarget = L(1) - 6;
  }
  if (schwaAt < 0) {
    if (!Is(m_runStart - 1, PRS_VOWEL) && !Is(m_runStart - 1, PRS_SCHWA)) {
      // Nothing voiced leads in here, so the run climbs to the target in steps of 5.
      ConsonantRun(m_runStart, m_runEnd - 1, 2);
    } else {
      // After a schwa, m_runStartF0 still holds the value the run before ended on, while m_prevF0
      // already holds that run's target; the true end point is the one to continue from.
      if (!Is(m_runStart - 1, PRS_SCHWA)) m_runStartF0 = Rest(m_prevF0);
      if ((IsR(m_runStart) || Is(m_runStart, PRS_NASAL) || Is(m_runStart, PRS_LATERAL)) &&
          m_runTarget - m_runStartF0 > 35) {
        // Limits the rise over these consonants to 35. The vowel must then start from the lowered
        // value, which m_startOverride hands to it: from 100 towards 150 both use 135.
        m_runTarget = m_runStartF0 + 35;
        m_startOverride = m_runTarget;
      }
      ConsonantRun(m_runStart, m_runEnd - 1, 1);
    }
  } else {
    m_runStartF0 = Rest(m_prevF0);
    ConsonantRun(m_runStart, schwaAt, 0);
  }
  // The target is kept rather than the value reached, which can differ by the division remainder
  // or by a schwa's drift.
  m_prevF0 = m_runTarget;
  *at = m_runEnd;
}

// Writes phones first to last, each starting where the one before ended. Mode 1 interpolates from
// the start F0 to the target, mode 2 climbs to the target by 5 a phone, and mode 0 drifts by 4
// with no target.
void Emitter::ConsonantRun(int first, int last, int mode) {
  const int count = std::max(m_runEnd - m_runStart, 1);
  int f0 = m_runStartF0;
  int step = 0;
  if (mode == 1) {
    // Integer division leaves the remainder out: from 100 to 117 over three phones gives steps of
    // 5 and ends on 115.
    step = (m_runTarget - m_runStartF0) / count;
  } else if (mode == 2) {
    // Starts low enough to arrive exactly: with target 120 and two phones, the run goes 110, 115,
    // 120.
    f0 = m_runTarget - 5 * count;
    step = 5;
  } else {
    step = marker_of(m_marker).boundary == 2 || m_runStartF0 < 73 ? 4 : -4;
  }
  for (int p = first; p <= last; ++p) {
    // The run has passed the end of its word, so the items held behind that word go out before
    // this phone. The count drops to 0, so this happens once.
    if (p > m_wordLast && m_word >= 0 && m_c.words[static_cast<size_t>(m_word)].heldCount > 0) {
      PrsReleaseWordItems(m_c, m_word);
    }
    // The first phone of the run already had its mark from Run.
    if (p > m_runStart) {
      if (mode == 1 && p == m_wordLast + 1) {
        SyllableMark(p, true);
      } else if (p == m_firstSound || Syllable(p) != Syllable(p - 1)) {
        SyllableMark(p, p == m_firstSound);
      }
    }
    int e;
    if (mode == 0) {
      // The end value left by a phrase-final vowel replaces the drift, unless the phone already
      // starts on it; it then takes the ordinary step.
      e = m_consonantF0 != 0 && m_consonantF0 != f0 ? m_consonantF0 : f0 + step;
    } else {
      e = f0 + step;
    }
    VoicedConsonant(p, f0, e);
    f0 = e;
    // Kept for a run that follows a schwa, which starts from here.
    if (mode == 0) m_runStartF0 = e;
  }
  m_runLastF0 = f0;
}

void Emitter::VoicedConsonant(int p, int s, int e) {
  const int duration = Duration(p);
  if (!m_settings.doubleConsonants) {
    Pho(p, s, e, duration);
    return;
  }
  const bool voicedFricative = (PrsFlags(m_c, p) & (PRS_VOICED | PRS_FRICATIVE)) == (PRS_VOICED | PRS_FRICATIVE);
  const bool voicedPlosive = (PrsFlags(m_c, p) & (PRS_VOICED | PRS_PLOSIVE)) == (PRS_VOICED | PRS_PLOSIVE);
  const bool halves = (voicedFricative && !Is(p - 1, PRS_PLOSIVE)) ||
                      (p == m_firstSound && Is(p - 1, PRS_PAUSE) && voicedPlosive) ||
                      (IsR(p) && Is(p + 1, PRS_GLIDE) && Is(p - 1, PRS_VOWEL)) || (Is(p, PRS_GLIDE) && IsR(p - 1));
  // Two equal halves by integer division, so an odd duration loses one: 75 gives 37 and 37.
  if (halves) {
    Pho2(p, s, s + (e - s) / 2, e, duration / 2, duration / 2);
  } else if (IsR(p) && PrsPhonemeAt(m_c, p - 1) == PRS_T && !Is(p + 1, PRS_PAUSE)) {
    // An R after T starts with a fixed 20 ms rise chosen by the incoming pitch, then goes to e for
    // the rest. A phone shorter than 20 ms gives a negative rest, which byte_duration raises to 0.
    const int start = s < 85 ? 79 : s <= 100 ? 88 : 90;
    const int middle = s < 85 ? 81 : s <= 100 ? 92 : 100;
    Pho2(p, start, middle, e, 20, duration - 20);
  } else {
    Pho(p, s, e, duration);
  }
}

// Starts from the table cell and lets later rules replace it: the override from a consonant run,
// the long-word lead, then the hiatus values, which win over both. After that come the join with a
// following vowel and the phrase-end shifts, and the final b becomes m_prevF0.
void Emitter::Vowel(int i) {
  const int position = PrsSyllablePosition(Syllable(i), m_nsyl);
  PrsF0Pair cell = Cell(m_marker, m_row, position);
  int a = cell.start, b = cell.end;
  if (m_startOverride != 0) {
    a = m_startOverride;
    m_startOverride = 0;
  }
  if (m_longWord && !m_longWordDone && position == 0) {
    const PrsF0Pair& lead = Cell(6, 0, 0);
    a = lead.start;
    b = lead.end;
    m_longWordDone = true;
  }
  if (m_carried) {
    a = m_carryA;
    b = m_carryB;
    m_carried = false;
  } else if (Is(i - 1, PRS_VOWEL)) {
    // A hiatus that left no carried pair still joins up: this vowel starts where the last one
    // ended and keeps its own table end.
    a = m_prevF0;
  }
  const int boundary = marker_of(m_marker).boundary;
  const int adjust = marker_of(m_marker).adjust;
  if (Is(i + 1, PRS_VOWEL)) {
    int c, d;
    bool final = false;
    bool firstOfLongerWord;
    if (i + 1 > m_wordLast && m_word + 1 <= m_c.lastWord) {
      const PrsWord& next = m_c.words[static_cast<size_t>(m_word + 1)];
      int marker = next.marker;
      if (marker == 6 && m_prevF0 > L(2)) marker = 29;
      const int nextPosition = PrsSyllablePosition(Syllable(i + 1), next.lastSyllable);
      const PrsF0Pair& nc = Cell(marker, std::min<int>(next.lastSyllable, 4), nextPosition);
      c = nc.start;
      d = nc.end;
      final = marker_of(marker).boundary == 2 && next.lastSyllable == 0;
      firstOfLongerWord = nextPosition == 0 && next.lastSyllable > 0;
    } else {
      const int nextPosition = PrsSyllablePosition(Syllable(i + 1), m_nsyl);
      const PrsF0Pair& nc = Cell(m_marker, m_row, nextPosition);
      c = nc.start;
      d = nc.end;
      firstOfLongerWord = nextPosition == 0 && m_nsyl > 0;
    }
    bool carry = true;
    // A fall followed by a higher start would leave a jump, so both vowels are made to meet. With
    // a = 120, b = 100, c = 110, d = 115, they meet halfway at 105.
    if (b < a && b < c) {
      if (firstOfLongerWord) {
        d = b - 5;
      } else if (d < c) {
        if (final) {
          b = c;
        } else {
          d = c;
        }
      } else {
        b = (b + c) / 2;
      }
      c = b;
    } else if (final || c < b) {
      b = c;
    } else if (Syllable(i + 1) == m_nsyl && i + 1 <= m_wordLast && boundary == 2) {
      b = c;
    } else if (a < b && c > b) {
      b = c;
      if (d < c) {
        // The next vowel falls, so the meeting point is lowered: with a = 100, b = 110, c = 120, d
        // = 90 it becomes 100 - 5 = 95.
        c = d < a ? a - (a - d) / 2 : L(2);
        b = c;
      }
    } else if (!(a < b && c == b)) {
      carry = false;
    }
    // In every carried case b equals c, so the next vowel starts exactly where this one ends.
    if (carry) {
      m_carried = true;
      m_carryA = c;
      m_carryB = d;
    }
  }
  m_consonantF0 = 0;
  // A middle F0 of 0 means the vowel is written as one segment.
  int m = 0;
  const bool lastSyllable = Syllable(i) == m_nsyl;
  if (boundary == 1 && Is(m_wordLast, PRS_PAUSE)) {
    if (lastSyllable && i > 0 && i != m_firstSound && !Is(i - 1, PRS_VOWEL)) {
      if (Is(i, PRS_OPEN) && a > L(1) && adjust != 2) a = L(1) - 6;
      if (Is(i, PRS_NASAL) && a < L(0)) a += 5;
      if (m_settings.doubleConsonants && Is(i, PRS_TWO_PART) && adjust != 2) {
        if (b >= L(5)) {
          m = b - 30;
        } else if (L(0) < b - 15 && b - 15 <= a) {
          m = b - 10;
        } else if (b - 15 > a && b - 15 > L(0)) {
          m = b - 15;
        } else {
          m = L(0);
        }
      }
    }
    // Voiced consonants stand between this vowel and the closing pause. m_consonantF0 gives the F0
    // they move to, and b may be lowered first so that they rise again to the original value.
    if (lastSyllable && i + 1 < m_wordLast && Is(m_wordLast - 1, PRS_VOICED)) {
      if (adjust == 2) {
        m_consonantF0 = b > L(5) ? b - 15 : b - 10;
      } else if (b > L(3)) {
        m_consonantF0 = b;
        b = b <= L(4) ? (Is(i + 1, PRS_VOICED) ? b - 10 : b - 5) : L(3);
      } else if (b > L(2)) {
        m_consonantF0 = b + 10;
      }
    }
    // A segment's duration is one byte, so a longer vowel has to be split: 300 ms becomes 150 and
    // 150. This replaces a middle value chosen above.
    if (lastSyllable && Duration(i) > 255) m = b > L(4) ? b - 30 : (a + b) / 2;
    if (!lastSyllable && i == m_firstSound + 1 &&
        (PrsFlags(m_c, m_firstSound) & (PRS_PLOSIVE | PRS_VOICED)) == PRS_PLOSIVE && b < a && a > L(2) && a < L(6)) {
      a += 18;
    }
  }
  if (m != 0) {
    Pho2(i, a, m, b, Duration(i) / 2, Duration(i) / 2);
  } else {
    Pho(i, a, b, Duration(i));
  }
  m_prevF0 = b;
}

void Emitter::Code(int i, uint8_t* out) const {
  const int phoneme = PrsPhonemeAt(m_c, i);
  const PrsPhoneme& p = phoneme_table[phoneme >= 0 ? phoneme : PRS_BOUNDARY];
  out[0] = static_cast<uint8_t>(p.code[0]);
  out[1] = static_cast<uint8_t>(p.code[1]);
  if (phoneme == PRS_BOUNDARY) {
    // A boundary is written '^' only when a silence follows it and the word's marker has boundary
    // 1.
    const bool end = PrsPhonemeAt(m_c, i + 1) == PRS_SILENCE && marker_of(m_marker).boundary == 1;
    out[0] = static_cast<uint8_t>(end ? '^' : '#');
    out[1] = ' ';
  } else if (phoneme == PRS_E && m_settings.schwaToEu && m_sex == 0) {
    out[0] = 'E';
    out[1] = 'U';
  }
}

uint8_t byte_duration(int ms) { return static_cast<uint8_t>(std::clamp(ms, 0, 255)); }

// The payload of a phone item up to its first segment: segment count,
// phone code, start pitch, the first segment's duration and F0 change.
uint8_t* Emitter::PhoHead(int i, int segments, int s, int e, int duration) {
  uint8_t* b = m_c.phoPayload.data();
  // The buffer belongs to the context and is reused for each phone. Clearing the two-segment
  // length keeps bytes of the last phone out of the fields not set here; Queue must copy the
  // payload before the next call.
  std::memset(b, 0, PRS_PHO_TWO);
  kvx::put_le16(b, static_cast<uint16_t>(segments));
  Code(i, b + 2);
  kvx::put_le16(b + 4, static_cast<uint16_t>(s));
  b[8] = byte_duration(duration);
  b[9] = static_cast<uint8_t>(syll_narrow_df0(e - s));
  return b;
}

void Emitter::Pho(int i, int s, int e, int duration) { Queue(PhoHead(i, 1, s, e, duration), PRS_PHO_ONE, 5); }

void Emitter::Pho2(int i, int s, int m, int e, int d1, int d2) {
  // Phones with PRS_TWO_PART become two separate items of one segment, the others one item with
  // two segments.
  if (Is(i, PRS_TWO_PART)) {
    Pho(i, s, m, d1);
    Pho(i, m, e, d2);
    return;
  }
  uint8_t* b = PhoHead(i, 2, s, m, d1);
  b[12] = byte_duration(d2);
  b[13] = static_cast<uint8_t>(syll_narrow_df0(e - m));
  Queue(b, PRS_PHO_TWO, 6);
}

void Emitter::Queue(const uint8_t* payload, int length, int code) {
  SycItem item = SycItemMake(SYC_PHO, 0);
  item.length = static_cast<int16_t>(length);
  // Without storage the phone is dropped with a message and the phrase goes on. Once queued, the
  // item belongs to PrsQueueItem, which releases it if the queue is full.
  if (SycTake(m_c.task, &item) < 0) {
    SycMsg(m_c.task->engine, SYC_LVL_ERREUR, "[X%d] plus de place en memoire syc: item ignor\x82\n", code);
    return;
  }
  std::memcpy(SycItemPayload(item), payload, static_cast<size_t>(length));
  PrsQueueItem(m_c, &item);
}

}  // namespace

// A new Emitter for each phrase: no pitch or hiatus state passes from one phrase to the next, only
// the syllable counter kept in the context.
void PrsEmitPhones(PrsContext& c) { Emitter(c).Run(); }
