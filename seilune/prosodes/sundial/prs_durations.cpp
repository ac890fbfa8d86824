// Rhythm groups and phone durations of a phrase: a lengthening class per
// vowel and consonant from the word's marker and the phone's place, a
// percentage range of the phoneme's base duration, fixed adjustments and
// the group's rate factor.
#include "seilune/prosodes/sundial/prosodial.h"

namespace {

// Turns the words and phones gathered in PrsContext into phone durations, in two passes over the
// phrase. The first cuts the words into syllables and counts them per rhythm group. The second
// walks the phones in order, picks a lengthening class for each sound, then scales the phoneme's
// base duration by that class's percentage range, fixed additions and the group rate. The class
// step must run just before the duration step of the same phone, because they pass their results
// through context fields. Lengthening carried over a word edge lives there too, so words cannot be
// computed out of order.
const PrsMarker& marker_of(int marker) { return marker_table[marker >= 0 && marker < PRS_MARKERS ? marker : 0]; }

// Made for one Run: the sex is fixed at construction and the closing flags start out false, so a
// second phrase needs a new object.
class Durations {
 public:
  explicit Durations(PrsContext& c) : m_c(c), m_sex(c.female() ? 0 : 1) {}

  void Run();

 private:
  void StartWord(int w);
  void VowelClass(int w, int i);
  double VowelDuration(int w, int i);
  double ClusterFactor(int i);
  void ConsonantClass(int w, int i);
  double ConsonantDuration(int w, int i);

  const PrsWord& Word(int w) const { return m_c.words[static_cast<size_t>(w)]; }
  // False for the last two words of a phrase: the phrase's last word is not consulted as a
  // successor, and the tests on the next word's first phone or marker depend on this.
  bool HasNext(int w) const { return w + 1 < m_c.lastWord; }
  bool NextStarts(int w, uint32_t flag) const { return HasNext(w) && PrsIs(m_c, Word(w + 1).firstPhone, flag); }
  bool Vowel(int i) const { return PrsIs(m_c, i, PRS_VOWEL); }
  bool Pause(int i) const { return PrsIs(m_c, i, PRS_PAUSE); }
  bool Glide(int i) const { return PrsIs(m_c, i, PRS_GLIDE); }
  bool LastSyllable(int w, int i) const { return m_c.phones[static_cast<size_t>(i)].syllable == Word(w).lastSyllable; }
  int Syllable(int i) const { return m_c.phones[static_cast<size_t>(i)].syllable; }
  bool EndsWithPause(int w) const { return Pause(Word(w).lastPhone); }
  int PrevPause(int w) const { return w > 0 ? Word(w - 1).pause : 0; }
  int Base(int i) const {
    const PrsPhoneme& p = phoneme_table[m_c.phones[static_cast<size_t>(i)].phoneme];
    return m_sex == 0 ? p.female : p.male;
  }
  int Klass(int i) const { return phoneme_table[m_c.phones[static_cast<size_t>(i)].phoneme].klass; }
  int Adjust() const { return marker_of(m_c.marker).adjust; }

  PrsContext& m_c;
  int m_sex;  // 0 female, 1 male
  // Indexed by rhythm group like groupSyllables. It has one entry more than there are words,
  // because a phrase whose words all close a group opens one more at the end.
  std::array<bool, PRS_WORDS + 1> m_closedByFinalZero{};
};

}  // namespace

// Gives short groups a slower rate (above 1) and long ones a faster rate. Counts above 15 act as
// 15, and counts of 0 or -1, which a newly opened group can hold, fall into the first case.
double PrsGroupRate(int n, bool firstGroup, bool closedByFinalMarkerZero) {
  n = n > 15 ? 15 : n;
  double rate;
  if (n <= 1) {
    rate = 1.1;
  } else if (n <= 3) {
    rate = 1.04;
  } else if (n == 4) {
    rate = firstGroup ? 1.04 : 1.02;
  } else if (n <= 7) {
    rate = 1.02;
  } else if (n <= 10) {
    rate = 0.98;
  } else if (n <= 14) {
    rate = 0.96;
  } else {
    rate = firstGroup ? 0.96 : 0.98;
  }
  // The final group is slowed at the end of a phrase, but a rate of 1.1 is left alone. For example
  // 5 syllables go from 1.02 to 1.04, and 12 go from 0.96 to 1.02.
  if (closedByFinalMarkerZero && rate < 1.06) rate = n <= 8 ? 1.04 : 1.02;
  return rate;
}

// All groups are counted before any duration is computed, since a group's rate depends on its full
// syllable count, including words that come later.
void Durations::Run() {
  // Groups: each word's syllables; a group closes after a marker of
  // group 1 or 2.
  m_c.group = 0;
  m_c.groupSyllables.fill(0);
  for (int w = 0; w <= m_c.lastWord; ++w) {
    PrsWord& word = m_c.words[static_cast<size_t>(w)];
    word.lastSyllable = static_cast<uint8_t>(PrsSyllabify(m_c, word.firstPhone, word.lastPhone));
    // lastSyllable is an index from 0, hence the + 1 to get a count.
    m_c.groupSyllables[static_cast<size_t>(m_c.group)] += word.lastSyllable + 1;
    const int g = marker_of(word.marker).group;
    if (g == 1 || g == 2) {
      m_closedByFinalZero[static_cast<size_t>(m_c.group)] = word.marker == 0 && w == m_c.lastWord;
      ++m_c.group;
      // After a marker-0 word the new group starts at -1, so words of 2 and 3 syllables there
      // count as 4.
      m_c.groupSyllables[static_cast<size_t>(m_c.group)] = word.marker == 0 ? -1 : 0;
    }
  }
  m_c.group = 0;
  m_c.rateFactor = PrsGroupRate(m_c.groupSyllables[0], true, m_closedByFinalZero[0]);
  m_c.carryLengthening = 0;
  m_c.extraLengthening = 0;
  // Kept outside the loops: a phone that is neither vowel, schwa nor consonant takes the duration
  // of the sound computed before it.
  double last = 0;
  for (int w = 0; w <= m_c.lastWord; ++w) {
    const PrsWord& word = Word(w);
    StartWord(w);
    for (int i = word.firstPhone; i <= word.lastPhone; ++i) {
      m_c.current = i;
      PrsPhone& phone = m_c.phones[static_cast<size_t>(i)];
      // Pauses get fixed lengths without the group rate, and only at the edges of a word; a pause
      // inside a word keeps the duration it already has.
      if (phone.flags & PRS_PAUSE) {
        if (i == word.firstPhone) {
          phone.duration = w > 0 && Word(w - 1).marker == 45 ? 120 : 30;
        } else if (i == word.lastPhone) {
          phone.duration = word.pause == 0 ? 110 : 70;
        }
        continue;
      }
      if (phone.flags & (PRS_VOWEL | PRS_SCHWA)) {
        VowelClass(w, i);
        last = VowelDuration(w, i);
      } else if (phone.flags & PRS_CONSONANT) {
        ConsonantClass(w, i);
        last = ConsonantDuration(w, i);
      }
      // The fraction is cut off, not rounded: 83.9 becomes 83.
      phone.duration = static_cast<int32_t>(last);
    }
    // The pause is stored in the phone that follows the word. This happens before the next word is
    // computed, so if that phone belongs to the next word, its own duration replaces the pause.
    if (word.pause > 0 && word.lastPhone + 1 <= m_c.lastPhone) {
      m_c.phones[static_cast<size_t>(word.lastPhone + 1)].duration = word.pause;
    }
    const int g = marker_of(word.marker).group;
    // The group changes only after all phones of the closing word, which still use the old rate.
    // The test keeps the index within groupSyllables.
    if ((g == 1 || g == 2) && m_c.group < PRS_WORDS) {
      ++m_c.group;
      m_c.rateFactor = PrsGroupRate(m_c.groupSyllables[static_cast<size_t>(m_c.group)], false,
                                    m_closedByFinalZero[static_cast<size_t>(m_c.group)]);
    }
  }
}

// Prepares the limits and marker data that the class and duration steps read for every phone of
// the word. carryLengthening is left alone, because it brings a lengthening over from the previous
// word.
void Durations::StartWord(int w) {
  const PrsWord& word = Word(w);
  m_c.firstSound = Pause(word.firstPhone) ? word.firstPhone + 1 : word.firstPhone;
  m_c.lastSound = Pause(word.lastPhone) ? word.lastPhone - 1 : word.lastPhone;
  m_c.finalSchwa = 0;
  // A final schwa is set apart so that the sound before it counts as the word's last. A word made
  // of the schwa alone keeps it as its last sound. Since the schwa must lie after firstSound, its
  // index is above 0 and 0 can mean none.
  if (PrsIs(m_c, m_c.lastSound, PRS_SCHWA) && m_c.lastSound > m_c.firstSound) {
    m_c.finalSchwa = m_c.lastSound;
    --m_c.lastSound;
  }
  m_c.firstVowel = m_c.lastVowel = -1;
  for (int i = word.firstPhone; i <= word.lastPhone; ++i) {
    if (!Vowel(i)) continue;
    if (m_c.firstVowel < 0) m_c.firstVowel = i;
    m_c.lastVowel = i;
  }
  m_c.marker = word.marker;
  m_c.partFlag = word.partFlag;
  m_c.groupClass = marker_of(word.marker).group;
  m_c.syllables = word.lastSyllable + 1;
  m_c.firstSyllableLengthened = 0;
}

// Picks the row of the vowel duration table. The cases go from special markers to the last
// syllable, the first vowel and the inner vowels, and the first that fits decides.
void Durations::VowelClass(int w, int i) {
  PrsContext& c = m_c;
  const PrsWord& word = Word(w);
  c.clusterFactor = 1.0;
  const bool nextVowelStart = NextStarts(w, PRS_VOWEL);
  if (c.marker == 6 || c.marker == 29 || c.marker == 55 || (c.marker == 40 && word.lastSyllable == 0)) {
    bool lengthenIntoNext = (i == c.firstSound && c.carryLengthening) || (i == c.lastSound && nextVowelStart);
    if (!lengthenIntoNext) {
      // The first vowel gets class 9 or 11 only in the phrase's first word, after a pause or when
      // a lengthening was carried in, which is then used up. Other vowels get 10, or 13 or 6 when
      // they touch another vowel.
      if (i != c.firstVowel || (w > 0 && !c.carryLengthening && PrevPause(w) == 0)) {
        c.vowelClass = (i + 1 == c.lastVowel || Vowel(i - 1)) ? (w == 0 ? 13 : 6) : 10;
      } else {
        c.vowelClass = Vowel(i + 1) ? 11 : 9;
        c.carryLengthening = 0;
      }
      return;
    }
    const bool nasalMonosyllable = HasNext(w) && PrsIs(c, Word(w + 1).firstPhone, PRS_NASAL) && Word(w + 1).lastSyllable == 0;
    c.vowelClass = nasalMonosyllable ? 11 : 13;
    // Only a vowel that ends the word before a vowel-initial word passes the lengthening on;
    // otherwise the carry ends here.
    c.carryLengthening = (i == c.lastSound && nextVowelStart) ? 1 : 0;
    return;
  }
  if (LastSyllable(w, i)) {
    if (c.finalSchwa != 0 && i == c.finalSchwa) {
      c.vowelClass = word.pause == 0 ? 8 : 3;
      return;
    }
    int klass = marker_of(c.marker).vowelClass;
    // With a pause after the word, marker class 3 becomes 12 and the adjustments below are
    // skipped.
    if (word.pause > 0 && klass == 3) klass = 12;
    if (word.pause == 0) {
      if (NextStarts(w, PRS_PAUSE)) {
        c.carryLengthening = 1;
        if (klass == 2) {
          klass = 3;
        } else if (klass == 3 || klass == 4) {
          klass = 12;
        }
      } else if (EndsWithPause(w)) {
        c.carryLengthening = 1;
        // Used up by VowelDuration for this same vowel, which also clears it.
        c.extraLengthening = 1;
        klass = 1;
      } else {
        if (i == c.lastSound && nextVowelStart) {
          c.carryLengthening = 1;
          if (klass != 3 && klass != 4) klass = 11;
        }
        if (i == c.firstSound &&
            (c.carryLengthening || Pause(word.firstPhone) || (w > 0 && Pause(Word(w - 1).lastPhone)))) {
          klass = 11;
          c.carryLengthening = 0;
        }
      }
    }
    c.vowelClass = klass;
    // Must follow the assignment of vowelClass, which ClusterFactor reads. A vowel that ends the
    // word has no closing consonants and keeps 1.0.
    if (i != c.lastSound) c.clusterFactor = ClusterFactor(i);
    return;
  }
  if (i == c.firstVowel) {
    if (i + 1 == c.lastVowel) {
      c.vowelClass = 11;
    } else if (Vowel(i + 1)) {
      c.vowelClass = 13;
    } else if (w == 0 || PrevPause(w) > 0) {
      // Remembered so that in words with an even number of syllables the second syllable gets
      // class 8, where the alternation below would give 5.
      c.firstSyllableLengthened = 1;
      c.vowelClass = i == c.firstSound ? 2 : 6;
    } else if (Word(w - 1).marker == 6 || Word(w - 1).marker == 29) {
      if (Word(w - 1).lastSyllable == 0 && i == c.firstSound && c.carryLengthening) {
        c.vowelClass = 11;
        c.carryLengthening = 0;
      } else if (c.syllables > 3 && i != c.firstSound) {
        c.vowelClass = 8;
      } else if (word.pause > 0 && c.syllables < 3) {
        c.vowelClass = 6;
      } else {
        c.vowelClass = 7;
      }
    } else if (i == c.firstSound && (c.carryLengthening || Pause(i - 1))) {
      c.vowelClass = 11;
      c.carryLengthening = 0;
    } else {
      c.vowelClass = 7;
    }
    return;
  }
  if (i + 1 == c.lastVowel) {
    c.vowelClass = 11;
    return;
  }
  if (Vowel(i + 1) || Vowel(i - 1)) {
    c.vowelClass = 13;
    return;
  }
  const int n = c.syllables;
  const int s = Syllable(i);
  int klass;
  if (s == 1 && n % 2 == 0 && c.firstSyllableLengthened) {
    klass = 8;
    c.firstSyllableLengthened = 0;
  } else if (n > 5 || ((n == 4 || n == 5) && PrsIs(c, i - 1, PRS_CLUSTER | PRS_LONG_CLUSTER))) {
    klass = 8;
  } else {
    // Inner syllables alternate, counted from the end of the word: with 5 syllables, indexes 1, 2
    // and 3 get classes 8, 5 and 8.
    klass = (n - s) % 2 == 0 ? 8 : 5;
  }
  // Before a pause the last but one syllable gets class 7 whatever the alternation gave, except
  // that PRS_EU gets 8.
  if (klass <= 8 && s == word.lastSyllable - 1 && word.pause > 0) klass = PrsPhonemeAt(c, i) == PRS_EU ? 8 : 7;
  c.vowelClass = klass;
}

// Shortening of a last-syllable vowel by the consonants that close it. Classes 5 to 11 are exempt,
// and VowelDuration skips the factor for the same classes, so both ranges must change together.
double Durations::ClusterFactor(int i) {
  const PrsContext& c = m_c;
  if (c.vowelClass >= 5 && c.vowelClass <= 11) return 1.0;
  const uint32_t last = PrsFlags(c, c.lastSound);
  const uint32_t next = PrsFlags(c, i + 1);
  const int vc = Klass(i);
  const bool lastR = PrsPhonemeAt(c, c.lastSound) == PRS_R;
  const bool lastVoicedFricative = (last & (PRS_VOICED | PRS_FRICATIVE)) == (PRS_VOICED | PRS_FRICATIVE);
  const bool lastGlideOrVoicedFricative = (last & PRS_GLIDE) || lastVoicedFricative;
  double f;
  // Both flags are required, because nasal vowels carry PRS_NASAL too.
  if ((next & (PRS_CONSONANT | PRS_NASAL)) == (PRS_CONSONANT | PRS_NASAL)) {
    f = vc == 4 ? 0.7 : vc == 3 ? 0.8 : 0.9;
  } else if (lastR) {
    f = 0.9;
  } else if (last & PRS_LATERAL) {
    f = vc == 2 ? 0.9 : 0.8;
  } else if (lastGlideOrVoicedFricative && (vc == 1 || vc == 4) && c.vowelClass == 1) {
    f = 0.8;
  } else if (lastGlideOrVoicedFricative) {
    f = 1.0;
  } else {
    f = 0.9;
  }
  // A cluster only lowers factors above 0.8: after 0.9 a final r gives 0.85, while a 0.7 set by a
  // nasal consonant stays.
  if (next & PRS_CLUSTER) {
    if (lastVoicedFricative || lastR) {
      if (f > 0.8) f = 0.85;
    } else if ((next & PRS_FRICATIVE) && vc == 4) {
      if (f > 0.8) f = 0.75;
    }
  }
  return f;
}

double Durations::VowelDuration(int w, int i) {
  const PrsContext& c = m_c;
  double base = Base(i);
  // A nasal vowel before a nasal consonant starts from a base 20 lower, unless it ends a word
  // whose marker group is not 0.
  if (PrsIs(c, i, PRS_NASAL) && (PrsFlags(c, i + 1) & (PRS_CONSONANT | PRS_NASAL)) == (PRS_CONSONANT | PRS_NASAL) &&
      !(i == c.lastSound && c.groupClass > 0)) {
    base -= 20;
  }
  const PrsRange range = vowel_duration_table[m_sex][c.vowelClass][Klass(i)];
  double lo = base * range.low / 100;
  double hi = base * range.high / 100;
  if (c.vowelClass < 5 || c.vowelClass > 11) {
    lo *= c.clusterFactor;
    hi *= c.clusterFactor;
  }
  // The middle of the range: a base of 90 with 80 to 100 percent gives 72 and 90, so 81.
  double d = lo + (hi - lo) * 0.5;
  if (c.marker == 6 && HasNext(w) && Word(w + 1).marker == 72) d += 20;
  // The exact comparison holds because rateFactor is a copy of the 1.1 that PrsGroupRate returns
  // for groups of at most one syllable.
  if (c.marker == 72 && c.syllables == 1 && c.rateFactor != 1.1) d += 10;
  const int adjust = Adjust();
  const bool last = LastSyllable(w, i);
  if (c.partFlag) {
    if (adjust == 5) d -= 5;
    if (adjust == 1) d -= 3;
    if (adjust == 3) d -= 2;
  } else if (!last && Syllable(i) == 0) {
    if (c.vowelClass == 11 && i == c.firstSound) {
    } else if (adjust == 4) {
      // On a first syllable, adjust 4 adds 5 in a short word that opens the phrase and takes off 4
      // in a later one; from 3 syllables on it takes off 15.
      d += c.syllables < 3 ? (w == 0 ? 5 : -4) : -15;
    } else if (adjust == 5) {
      d += 4;
    } else {
      d -= c.vowelClass == 8 ? 6 : 2;
    }
  } else if (!last) {
    if (PrsPhonemeAt(c, i) == PRS_EU) {
      d -= 15;
    } else if (c.marker == 76 || c.marker == 77) {
    } else if (c.syllables > 4) {
      d -= 8;
    } else if (c.syllables == 4) {
      d -= c.vowelClass == 8 ? 6 : 3;
    }
  }
  // Of two adjoining vowels the first gains 30 when more vowels follow the second or a pause does.
  // Otherwise a vowel that comes after another inside the word gains 20.
  if (Vowel(i + 1) && (i + 1 < c.lastVowel || (i + 1 == c.lastVowel && Pause(i + 2)))) {
    d += 30;
  } else if (c.firstSound < i && i < c.lastVowel && Vowel(i - 1)) {
    d += 20;
  }
  if (c.marker == 50 || c.marker == 54) d += c.vowelClass == 1 ? 50 : 10;
  if (m_c.extraLengthening) {
    d += Klass(i) <= 1 ? 20 : 10;
    // Anything above 250 drops to 240, so 260 gives 240 while 250 stays. The female voice loses
    // its 10 afterwards, and the group rate still applies to the result.
    if (d > 250) d = 240;
    if (m_sex == 0) d -= 10;
    m_c.extraLengthening = 0;
  }
  return d * c.rateFactor;
}

// Picks the row of the consonant duration table: clusters first, then the special markers,
// lengthened consonants, the end of the word and last the remaining places.
void Durations::ConsonantClass(int w, int i) {
  PrsContext& c = m_c;
  const PrsWord& word = Word(w);
  const uint32_t flags = PrsFlags(c, i);
  const bool afterVowel = Vowel(i - 1);
  const bool last = LastSyllable(w, i);
  const bool glideOrL = Glide(i + 1) || PrsIs(c, i + 1, PRS_LATERAL);
  if (flags & PRS_CLUSTER) {
    const bool longCluster = flags & PRS_LONG_CLUSTER;
    if (i == c.firstSound) {
      // A cluster that opens a word counts as linked, class 10, when neither a stored pause nor a
      // closing pause phone separates it from the previous word.
      c.consonantClass = (w > 0 && PrevPause(w) == 0 && !EndsWithPause(w - 1)) ? 10 : glideOrL ? 3 : 2;
    } else if (last && word.pause == 0 && !EndsWithPause(w)) {
      if (c.groupClass == 2 || c.groupClass == 3) {
        c.consonantClass = afterVowel ? 12 : 6;
      } else if (i != c.lastSound) {
        c.consonantClass = longCluster ? (afterVowel ? 4 : 13) : (afterVowel ? (Glide(i + 1) ? 4 : 10) : 4);
      } else {
        c.consonantClass = 4;
      }
    } else if (last) {
      c.consonantClass = (i == c.lastSound && c.finalSchwa == 0) ? 8 : Glide(i + 1) ? 9 : 6;
    } else if (Syllable(i) == 0) {
      c.consonantClass = !longCluster ? 4 : afterVowel ? 4 : 13;
    } else {
      c.consonantClass = !longCluster ? (afterVowel ? 10 : 4) : (afterVowel ? 4 : 13);
    }
    return;
  }
  if (c.marker == 6 || c.marker == 29 || ((c.marker == 55 || c.marker == 40) && word.lastSyllable == 0)) {
    if (flags & PRS_LENGTHENED) {
      c.consonantClass = 11;
    } else if (last) {
      if (Vowel(c.lastSound) && NextStarts(w, PRS_VOWEL) && Word(w + 1).pause > 0) {
        c.consonantClass = 7;
        c.extraLengthening = 2;
      } else if (i == c.lastSound && c.groupClass == 0 && NextStarts(w, PRS_CONSONANT)) {
        c.consonantClass = 4;
      } else {
        c.consonantClass = 0;
      }
    } else {
      const bool opens = w == 0 || PrevPause(w) > 0 || marker_of(Word(w - 1).marker).group == 2;
      c.consonantClass = i == c.firstSound && opens ? 1 : 0;
    }
    return;
  }
  if (flags & PRS_LENGTHENED) {
    c.consonantClass = 11;
    return;
  }
  // A consonant of the last but one syllable is treated as final when two vowels follow it
  // directly.
  if (last || (Syllable(i) == word.lastSyllable - 1 && Vowel(i + 1) && Vowel(i + 2))) {
    if (i == c.lastSound) {
      if (word.pause > 0) {
        c.consonantClass = 8;
      } else if (EndsWithPause(w)) {
        c.extraLengthening = 1;
        c.consonantClass = 7;
      } else if (c.groupClass == 2 || c.groupClass == 3) {
        // The other marker groups match no case here, and consonantClass then keeps the value of
        // the consonant before.
        c.consonantClass = 12;
      } else if (c.groupClass == 0) {
        c.consonantClass = NextStarts(w, PRS_CONSONANT) ? 4 : Klass(i) == 2 ? 12 : 6;
      }
    } else if (word.pause == 0 && c.groupClass != 4) {
      if (EndsWithPause(w)) {
        c.extraLengthening = 2;
        c.consonantClass = 7;
      } else if (c.groupClass == 2 || c.groupClass == 3) {
        c.consonantClass = 7;
      } else if (i != c.firstSound) {
        c.consonantClass = 6;
      } else {
        c.consonantClass = w > 0 && marker_of(Word(w - 1).marker).group == 2 ? 3 : 2;
      }
    } else {
      c.consonantClass = 7;
    }
    return;
  }
  if (i != c.firstSound) {
    c.consonantClass = 9;
  } else if (w == 0 || PrevPause(w) > 0) {
    // The previous word may be read from here on, since w == 0 was taken above.
    c.consonantClass = 3;
  } else if (marker_of(Word(w - 1).marker).group == 0 && PrsIs(c, Word(w - 1).lastPhone, PRS_CONSONANT)) {
    c.consonantClass = 10;
  } else {
    c.consonantClass = 2;
  }
}

double Durations::ConsonantDuration(int w, int i) {
  const PrsContext& c = m_c;
  const double base = Base(i);
  const PrsRange range = consonant_duration_table[m_sex][c.consonantClass][Klass(i)];
  const double lo = base * range.low / 100;
  const double hi = base * range.high / 100;
  double d = lo + (hi - lo) * 0.5;
  const int adjust = Adjust();
  const int s = Syllable(i);
  const int n = c.syllables;
  const bool last = LastSyllable(w, i);
  if (c.partFlag) {
    if (n >= 3) {
      if (adjust == 5) d -= 5;
      if (adjust == 1) d -= 3;
      if (adjust == 3) d -= 2;
    }
  } else if (last) {
    if (n == 1 && adjust > 3) {
      d += 6;
    } else if (c.marker == 76 || c.marker == 77) {
      d -= 10;
    }
  } else {
    // Kept so that the male class-4 rule below can start again from the value before the syllable
    // cuts.
    const double plain = d;
    if (s == 0) {
      if (adjust == 4) d += n < 3 ? (w == 0 ? 5 : -4) : -12;
      if (adjust == 5) d += 4;
    } else if (c.marker != 76 && c.marker != 77) {
      if (n == 5) {
        d -= 10;
      } else if (n == 4) {
        d -= 8;
      } else if (n == 3) {
        if (c.consonantClass == 10 || c.consonantClass == 4) d -= 4;
      } else if (n >= 6) {
        // For 7 syllables: 7 off in syllable 1, 4 off in syllable 5, the last but one, and 12 off
        // in syllables 2 to 4.
        d -= s == 1 ? 7 : s == n - 2 ? 4 : 12;
      }
    }
    if (c.consonantClass == 2) d -= 10;
    if (c.consonantClass == 4 && m_sex == 1 && n > 3 && !PrsIs(c, i, PRS_CLUSTER)) d = plain + 15;
  }
  if ((PrsFlags(c, i) & (PRS_PLOSIVE | PRS_CONSONANT)) == (PRS_PLOSIVE | PRS_CONSONANT) && PrsPhonemeAt(c, i + 1) == PRS_R) {
    const int phoneme = PrsPhonemeAt(c, i);
    // A plosive before r is shortened but not below 30: a t of 60 gives 40, one of 45 gives 30,
    // and one already at 25 stays.
    const double cut = phoneme == PRS_T || phoneme == PRS_K ? 20 : 10;
    if (d - cut >= 30) {
      d -= cut;
    } else if (d > 30) {
      d = 30;
    }
  }
  if (PrsPhonemeAt(c, i) == PRS_R && c.consonantClass == 4 && PrsIs(c, i - 1, PRS_NASAL | PRS_LATERAL)) d += 30;
  if (c.marker == 50 || c.marker == 54) d += c.consonantClass == 8 ? 40 : 10;
  // Set by ConsonantClass for this same consonant: 1 for a word's last sound, 2 for one further in
  // or for the special markers. Clearing it keeps the addition from reaching the next phone.
  if (m_c.extraLengthening == 1) d += 40;
  if (m_c.extraLengthening == 2) d += 10;
  m_c.extraLengthening = 0;
  return d * c.rateFactor;
}

void PrsComputeDurations(PrsContext& c) { Durations(c).Run(); }

// Realises the gathered phrase and does nothing without a word. The closing phone must be appended
// before the durations are computed, so that a pause after the last word has a phone to hold it,
// and the durations must be set before the phones are emitted.
void PrsCompute(PrsContext& c) {
  if (c.lastWord < 0) return;
  c.words[0].firstPhone = 0;
  const int lastPhoneme = PrsPhonemeAt(c, c.lastPhone);
  if (lastPhoneme != PRS_BOUNDARY && lastPhoneme != PRS_SILENCE) {
    PrsAppendSpecialPhone(c, PRS_BOUNDARY);
    c.finalBoundary = 1;
  }
  PrsComputeDurations(c);
  PrsEmitPhones(c);
}
