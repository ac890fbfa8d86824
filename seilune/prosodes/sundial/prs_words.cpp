// A prosodic word into the phone and word tables, and the syllables of a
// word's phones.
#include <cstring>
#include <string>

#include "seilune/prosodes/sundial/prosodial.h"

namespace {

// The inventory index of a two-character code, -1 when it has none.
int phoneme_of(char first, char second) {
  // A linear search for an exact match of both characters; one-character codes must be padded with
  // a space.
  for (int k = 0; k < PRS_PHONEMES; ++k) {
    if (phoneme_table[k].code[0] == first && phoneme_table[k].code[1] == second) return k;
  }
  return -1;
}

bool is_vowel(const PrsContext& c, int i) { return PrsIs(c, i, PRS_VOWEL); }

void report_table_full(const PrsContext& c) {
  SycMsg(c.task->engine, SYC_LVL_ERREUR,
         "[X%d]Prosodeur : debordement du tableau Canal->phoneme. Plantage en cours...\n", 8);
}

// The word's text as a C string for the messages.
std::string text_of(const uint8_t* text, int n) { return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(n)); }

}  // namespace

void PrsAppendPhone(PrsContext& c, int phoneme) {
  if (c.lastPhone + 1 > PRS_PHONES - 1) {
    report_table_full(c);
    // When the table is full the last phones are given up and PRS_EU is put at PRS_PHONES - 3.
    // That leaves two slots, enough for the boundary and the silence that may close the word, and
    // the word keeps a vowel.
    c.lastPhone = PRS_PHONES - 3;
    phoneme = PRS_EU;
  } else {
    ++c.lastPhone;
  }
  PrsPhone& p = c.phones[static_cast<size_t>(c.lastPhone)];
  p = PrsPhone{static_cast<uint8_t>(phoneme), 0, 0, phoneme_table[phoneme].flags};
}

// For boundaries and silences. When the table is full the last slot is overwritten, so the index
// never leaves the table.
void PrsAppendSpecialPhone(PrsContext& c, int phoneme) {
  if (c.lastPhone + 1 > PRS_PHONES - 1) {
    report_table_full(c);
    c.lastPhone = PRS_PHONES - 1;
  } else {
    ++c.lastPhone;
  }
  c.phones[static_cast<size_t>(c.lastPhone)] = PrsPhone{static_cast<uint8_t>(phoneme), 0, 0, phoneme_table[phoneme].flags};
}

void PrsResetWords(PrsContext& c) {
  // Only items not yet moved to the output queue are released; those before sentHeldItem belong to
  // the queue.
  for (int k = c.sentHeldItem; k <= c.lastHeldItem; ++k) SycRelease(c.task, &c.heldItems[static_cast<size_t>(k)]);
  c.lastPhone = -1;
  c.lastWord = -1;
  c.lastHeldItem = -1;
  c.sentHeldItem = 0;
  c.previousPause = 0;
  // The queue is emptied without releasing its items, so it must have been sent or dropped before
  // this call.
  c.outputCount = c.outputSent = 0;
  c.finalBoundary = 0;
  c.group = 0;
  c.groupSyllables.fill(0);
  // Phone 0 is a boundary outside the words, so a word's first phone has an index of at least 1.
  PrsAppendSpecialPhone(c, PRS_BOUNDARY);
}

// Fills words[lastWord], so the caller must advance lastWord first and step it back when this
// returns 0. The payload is a marker and a pause of two bytes each, then the text. Every refusal
// comes before the tables are touched, so a refused word leaves no phones behind.
int PrsReadWord(PrsContext& c, const uint8_t* payload, int length) {
  const int n = length - 4;
  const int w = c.lastWord;
  if (n <= 0 || w < 0 || w >= PRS_WORDS) return 0;
  int16_t marker;
  uint16_t pause;
  // Copied rather than read through a cast, since the payload need not be aligned for 16-bit
  // access.
  std::memcpy(&marker, payload, 2);
  std::memcpy(&pause, payload + 2, 2);
  const uint8_t* text = payload + 4;
  SycProcess* engine = c.task->engine;
  if (pause > 1000) {
    SycMsgWhere(c.task, PRS_WORD_SOURCE, 78);
    SycMsg(engine, SYC_LVL_ATTENTION, "[X%d]item SYC_PRO incorrect (longueur de pause) : %s,%d,%d\n", 1,
           text_of(text, n).c_str(), marker, pause);
    return 0;
  }
  if ((marker < 0 || marker > 77) && marker != 80) {
    SycMsgWhere(c.task, PRS_WORD_SOURCE, 87);
    SycMsg(engine, SYC_LVL_ATTENTION, "[X%d]item SYC_PRO incorrect (marqueur prosodique) : %s,%d,%d\n", 2,
           text_of(text, n).c_str(), marker, pause);
    return 0;
  }
  PrsWord& word = c.words[static_cast<size_t>(w)];
  word = PrsWord{};
  if (c.previousPause == 0) {
    word.firstPhone = static_cast<int16_t>(c.lastPhone + 1);
  } else {
    // After a silence the word opens with its own boundary phone, which counts as its first phone.
    PrsAppendSpecialPhone(c, PRS_BOUNDARY);
    word.firstPhone = static_cast<int16_t>(c.lastPhone);
  }
  const PrsVoiceSettings& settings = c.voiceSettings();
  int vowels = 0;
  bool firstFound = false;
  for (int at = 0; at < n;) {
    if (text[at] == '/') {
      // The slash joins parts of a word; it sets the flag and makes no phone.
      word.partFlag = 1;
      ++at;
      continue;
    }
    const int start = at;
    char code[2] = {static_cast<char>(text[at]), ' '};
    bool lengthened = false;
    // A quote in the third place makes a three-character group: EU" is the code EU, while AL" is a
    // lengthened A. An L in the second place is therefore always read as length.
    if (at + 2 < n && text[at + 2] == '"') {
      if (text[at + 1] == 'L') {
        lengthened = true;
      } else {
        code[1] = static_cast<char>(text[at + 1]);
      }
      at += 3;
    } else {
      ++at;
    }
    // W followed by a plain A becomes the single phone OI. An A that opens a three-character group
    // is another phone or a lengthened one, and is left alone.
    if (settings.waToOi && code[0] == 'W' && code[1] == ' ' && at < n && text[at] == 'A' &&
        !(at + 2 < n && text[at + 2] == '"')) {
      code[0] = 'O';
      code[1] = 'I';
      ++at;
    }
    const int phoneme = phoneme_of(code[0], code[1]);
    if (phoneme < 0) {
      SycMsg(engine, SYC_LVL_ERREUR, "[X%d] ERREUR, phoneme INCONNU '%c%c'\n", 3, code[0], code[1]);
      PrsAppendPhone(c, PRS_BOUNDARY);
      // An unknown code keeps its place as a boundary phone, but flagged as a consonant alone, so
      // that syllabification treats it as a consonant and not as a pause.
      c.phones[static_cast<size_t>(c.lastPhone)].flags = PRS_CONSONANT;
      continue;
    }
    const uint32_t flags = phoneme_table[phoneme].flags;
    if (flags & PRS_VOWEL) ++vowels;
    // Boundaries before the word's first known phoneme. They are added after firstPhone was set,
    // so they belong to this word. The schwa test comes last: once a boundary was added, the last
    // phone is no longer a schwa and no second one follows for that reason.
    if (!firstFound) {
      firstFound = true;
      if (w > 0 && c.words[static_cast<size_t>(w - 1)].marker == 45) PrsAppendSpecialPhone(c, PRS_BOUNDARY);
      if (marker == 80) {
        marker = 39;
        if (pause == 0) PrsAppendSpecialPhone(c, PRS_BOUNDARY);
      }
      if ((flags & PRS_VOWEL) && PrsIs(c, c.lastPhone, PRS_SCHWA)) PrsAppendSpecialPhone(c, PRS_BOUNDARY);
    }
    // A consonant equal to the phone before it takes that phone's place, so TTA gives T, A. This
    // is not done for the first character, which would merge with the word before, nor for the
    // last one.
    if (settings.reduceVoicelessDoubles && start > 0 && at < n && c.lastPhone >= 0 &&
        c.phones[static_cast<size_t>(c.lastPhone)].phoneme == phoneme && (flags & PRS_CONSONANT) &&
        PrsIs(c, c.lastPhone, PRS_CONSONANT)) {
      --c.lastPhone;
    }
    PrsAppendPhone(c, phoneme);
    if (lengthened) c.phones[static_cast<size_t>(c.lastPhone)].flags |= PRS_LENGTHENED;
  }
  // A marker 80 that met no phoneme is read as 39 all the same.
  if (marker == 80) marker = 39;
  word.marker = static_cast<uint8_t>(marker);
  if (vowels == 0) {
    // A final schwa gives way to PRS_EU; otherwise PRS_EU is added. The index test protects a
    // schwa of the word before. Syllabifier::Run needs this vowel to divide the word.
    if (c.lastPhone >= word.firstPhone && PrsIs(c, c.lastPhone, PRS_SCHWA)) --c.lastPhone;
    PrsAppendPhone(c, PRS_EU);
    SycMsg(engine, SYC_LVL_ATTENTION, "[X%d]Mot sans voyelle detecte dans prosodeur: ", 4);
    for (int k = word.firstPhone; k <= c.lastPhone; ++k) {
      const PrsPhoneme& p = phoneme_table[c.phones[static_cast<size_t>(k)].phoneme];
      SycMsg(engine, SYC_LVL_TRACE, "%c%c", p.code[0], p.code[1]);
    }
    SycMsg(engine, SYC_LVL_TRACE, "\n");
  }
  if (pause == 0) {
    word.lastPhone = static_cast<int16_t>(c.lastPhone);
    word.pause = 0;
  } else {
    PrsAppendSpecialPhone(c, PRS_BOUNDARY);
    word.lastPhone = static_cast<int16_t>(c.lastPhone);
    // A pause of 2 gives a closing boundary without silence and counts as no pause. With 300 the
    // word ends on its boundary and the silence lies outside the word.
    if (pause == 2) {
      word.pause = 0;
    } else {
      PrsAppendSpecialPhone(c, PRS_SILENCE);
      word.pause = static_cast<int16_t>(pause);
    }
  }
  // Tells the next word whether it must open with a boundary.
  c.previousPause = word.pause;
  return 1;
}

namespace {

// Divides one word's phones into syllables, one per vowel, and marks consonant clusters on the
// way. NextVowel leaves the cluster length and the schwa position in the members, and Run reads
// them before its next call.
class Syllabifier {
 public:
  Syllabifier(PrsContext& c, int first, int end) : m_c(c), m_first(first), m_end(end) {}

  int Run();

 private:
  int NextVowel(int i);
  void Mark(int runEnd, int length);
  void Set(int from, int to, int syllable);
  bool Glide(int i) const { return PrsIs(m_c, i, PRS_GLIDE); }
  bool Liquid(int i) const { return PrsIs(m_c, i, PRS_LATERAL) || PrsPhonemeAt(m_c, i) == PRS_R; }
  bool GlideOrLiquid(int i) const { return Glide(i) || Liquid(i); }

  PrsContext& m_c;
  int m_first;
  int m_end;
  int m_clusterLength = 0;
  int m_schwaAt = 0;
};

void Syllabifier::Mark(int runEnd, int length) {
  if (length < 2) return;
  // Two phones are a cluster; three or more are also flagged as long.
  const uint32_t mark = length == 2 ? PRS_CLUSTER : PRS_CLUSTER | PRS_LONG_CLUSTER;
  for (int k = runEnd - length + 1; k <= runEnd; ++k) {
    if (k >= 0 && k <= m_c.lastPhone) m_c.phones[static_cast<size_t>(k)].flags |= mark;
  }
}

void Syllabifier::Set(int from, int to, int syllable) {
  // An empty range, with to below from, does nothing; Run relies on this when no consonant stays
  // behind.
  for (int k = from; k <= to; ++k) {
    if (k >= 0 && k <= m_c.lastPhone) m_c.phones[static_cast<size_t>(k)].syllable = static_cast<uint8_t>(syllable);
  }
}

// The next vowel at or after i within the word; the last run of consonants
// met and the last schwa met are kept. A phone that is neither is stepped
// over, and the scan ends at the word's end.
int Syllabifier::NextVowel(int i) {
  m_clusterLength = 0;
  // 0 can mean "none" because phone 0 is the boundary that PrsResetWords puts there.
  m_schwaAt = 0;
  while (i <= m_end && !is_vowel(m_c, i)) {
    int run = 0;
    while (i + run <= m_end && PrsIs(m_c, i + run, PRS_CONSONANT)) ++run;
    if (run > 0) {
      m_clusterLength = run;
      Mark(i + run - 1, run);
      i += run;
    }
    if (i <= m_end && PrsIs(m_c, i, PRS_SCHWA)) {
      m_schwaAt = i;
      ++i;
    } else if (run == 0 && i <= m_end && !is_vowel(m_c, i)) {
      ++i;
    }
  }
  return i;
}

int Syllabifier::Run() {
  int lastVowel = -1;
  // The last vowel bounds the main loop, so NextVowel always has a vowel to find there.
  for (int k = m_end; k >= m_first; --k) {
    if (is_vowel(m_c, k)) {
      lastVowel = k;
      break;
    }
  }
  if (lastVowel < 0) {
    SycMsg(m_c.task->engine, SYC_LVL_ERREUR, "[X%d]erreur interne prosodeur, ABORT probable\n", 10);
    SycMsg(m_c.task->engine, SYC_LVL_ERREUR, "\a\afichier %s, ligne %d\n", PRS_SYLLABLE_SOURCE, 56);
    Set(m_first, m_end, 0);
    return 0;
  }
  int p = m_first;
  while (p <= m_end && PrsIs(m_c, p, PRS_PAUSE)) ++p;
  int count = 0;
  int v = NextVowel(p);
  // Everything before the first vowel goes with it into syllable 0.
  Set(p, v, 0);
  while (v < lastVowel) {
    const int start = v + 1;
    const int next = NextVowel(start);
    ++count;
    if (m_clusterLength == 0) {
      Set(next, next, count);
    } else if (m_schwaAt != 0) {
      // A schwa closes the syllable before it, with the consonants that lead up to it; what
      // follows goes to the next vowel.
      Set(start, m_schwaAt, count - 1);
      Set(m_schwaAt + 1, next, count);
    } else {
      // A single consonant goes with the next vowel. In pairs, T R stays together while R T is
      // split between the syllables. In a group of three, R T R keeps the first R behind and gives
      // T R to the next vowel.
      int keep = 0;  // consonants left in the syllable before
      const int c1 = start, c2 = start + 1, c3 = start + 2, c4 = start + 3;
      if (m_clusterLength == 2) {
        keep = Glide(c2) || (Liquid(c2) && !Liquid(c1)) ? 0 : 1;
      } else if (m_clusterLength == 3) {
        if (Glide(c2)) {
          keep = Glide(c3) ? 0 : 2;
        } else {
          keep = GlideOrLiquid(c3) ? 1 : 2;
        }
      } else if (m_clusterLength >= 4) {
        keep = GlideOrLiquid(c4) ? 2 : 0;
      }
      Set(start, start + keep - 1, count - 1);
      Set(start + keep, next, count);
    }
    v = next;
  }
  if (lastVowel < m_end) {
    // Phones after the last vowel stay in its syllable and are marked by their number, whatever
    // their class.
    Set(lastVowel + 1, m_end, count);
    Mark(m_end, m_end - lastVowel);
  }
  // The index of the last syllable, not their number: a word with three vowels gives 2.
  return count;
}

}  // namespace

int PrsSyllabify(PrsContext& c, int firstPhone, int lastPhone) {
  // A closing pause phone is left out, so it is neither given a syllable nor counted in a final
  // cluster.
  const int end = PrsIs(c, lastPhone, PRS_PAUSE) ? lastPhone - 1 : lastPhone;
  return Syllabifier(c, firstPhone, end).Run();
}
