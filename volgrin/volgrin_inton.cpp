// Intonation targets: for every phrase, the accent level and energy of
// each accented word and the pitch targets of each vowel (three for a
// stressed vowel, one for an unstressed one) from the phrase's tune record,
// carried as "[l%d]", "[e%d]" and "[t%d]" marks in a copy of the word and
// stored into the word's letter records.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "volgrin/volgrin_analysis.h"
#include "volgrin/volgrin_stages.h"

namespace {

bool ends_phrase(const Canal* canal, int w) {
  const char* p = volgrin_pause(canal, w);
  return p[0] != '\0' && std::strcmp(p, "(/)") != 0;
}

bool holds(const Canal* canal, int w, char mark) { return std::strchr(volgrin_word(canal, w), mark) != nullptr; }

std::string mark(char kind, int value) {
  char text[16];
  std::snprintf(text, sizeof text, "[%c%d]", kind, value);
  return text;
}

// The tune record's byte n, signed (zeros without the table).
struct Tune {
  const int8_t* bytes = nullptr;
  int r(int n) const { return bytes != nullptr ? bytes[n] : 0; }
  int q(int n) const { return r(18 + n); }
};

Tune tune_of(const Canal* canal, int type) {
  Tune t;
  if (canal->Globals == nullptr || canal->Globals->IntonTable == 0 || type < 0 || type > VOLGRIN_TUNES) return t;
  const auto* table = static_cast<const int8_t*>(volgrin_table(canal, canal->Globals->IntonTable));
  if (table != nullptr) t.bytes = table + static_cast<size_t>(type) * VOLGRIN_TUNE_RECORD;
  return t;
}

float param(const Canal* canal, int n) { return canal->ProsoPar != nullptr ? canal->ProsoPar[n] : 0.0f; }

struct Phrase {
  int s = 0;
  int e = 0;
  int nacc = 0;
  bool high = false;
  int nv = 0;
  Tune tune;
};

void word_level(Canal* canal, const Phrase& p, int w, int k0) {
  const char* word = volgrin_word(canal, w);
  const char* at = std::strchr(word, '<');
  if (at == nullptr) at = std::strchr(word, '>');
  if (at == nullptr) return;
  const Tune& t = p.tune;
  int level = 0;
  int x = 0;
  if (*at == '>') {
    level = t.r(p.high ? 8 : 3), x = t.r(13);
  } else if (std::strncmp(at, "<<<", 3) == 0) {
    level = t.r(p.high ? 10 : 5), x = t.r(16);
  } else if (std::strncmp(at, "<<", 2) == 0) {
    level = t.r(p.high ? 11 : 6), x = t.r(15);
  } else {
    level = t.r(p.high ? 9 : 4), x = t.r(14);
  }
  if (k0 + 1 == p.nacc) level += t.r(p.high ? 12 : 7);
  int energy = x;
  if (p.nacc > 1) {
    const double share = 100.0 - k0 * (100.0 - t.r(17)) / (p.nacc - 1);
    energy = static_cast<int>(std::trunc(share * (x / 100.0) + 0.5));
  }
  std::string marked(word);
  const size_t pos = static_cast<size_t>(at - word);
  marked.insert(pos, mark('l', level));
  marked.insert(pos, mark('e', energy));
  volgrin_put_marks(canal, w, marked.c_str());
}

struct TargetState {
  int k = 0;
  bool secondary_seen = false;
  bool main_seen = false;
  int corr = 0;
};

void vowel_targets(Canal* canal, const Phrase& p, int w, int j, TargetState* st) {
  const Tune& t = p.tune;
  const int b = t.q(p.high ? 1 : 0);
  const int base = static_cast<int8_t>(j + b);
  const int end = t.q(2);
  auto line = [&](double a) {
    if (p.nv <= 1) return static_cast<int>(std::trunc(a + base));
    return static_cast<int>(std::trunc(a + base + st->k * static_cast<double>(end - base) / (p.nv - 1)));
  };
  const std::string word(volgrin_word(canal, w));
  std::string marked;
  for (size_t i = 0; i < word.size(); ++i) {
    marked += word[i];
    if (!volgrin_is_vowel(static_cast<uint8_t>(word[i]))) continue;
    const char next = i + 1 < word.size() ? word[i + 1] : '\0';
    const int d = line(0);
    int targets[3];
    bool from_line = true;
    if (next == '>') {
      if (!st->secondary_seen) {
        targets[0] = t.q(3) + b, targets[1] = t.q(10) + b, targets[2] = t.q(17) + b;
        from_line = false;
      } else {
        targets[0] = line(t.q(5)), targets[1] = line(t.q(12)), targets[2] = line(t.q(19));
      }
      st->secondary_seen = true;
    } else if (next == '<' && i + 2 < word.size() && word[i + 2] == '<') {
      targets[0] = line(t.q(9)), targets[1] = line(t.q(16)), targets[2] = line(t.q(23));
    } else if (next == '<') {
      if (!st->main_seen) {
        targets[0] = line(t.q(4)), targets[1] = line(t.q(11)), targets[2] = line(t.q(18));
      } else {
        targets[0] = line(t.q(6)), targets[1] = line(t.q(13)), targets[2] = line(t.q(20));
      }
      st->main_seen = true;
    } else {
      marked += mark('t', d + st->corr);
      ++st->k;
      continue;
    }
    if (from_line && p.tune.bytes != nullptr && canal->WordTune[static_cast<size_t>(p.e)] == 3) {
      st->corr = targets[2] - d;
    }
    for (int target : targets) marked += mark('t', target);
    ++st->k;
  }
  volgrin_put_marks(canal, w, marked.c_str());
}

int count_vowels(const char* word) {
  int n = 0;
  for (const char* c = word; *c != '\0'; ++c) n += volgrin_is_vowel(static_cast<uint8_t>(*c)) ? 1 : 0;
  return n;
}

}  // namespace

void volgrin_intonation_marks(Canal* canal) {
  if (canal->WordCount <= 0) return;
  const int j = static_cast<int>(std::trunc(-param(canal, 33) / 2.0));
  int s = 1;
  while (s <= canal->WordCount) {
    Phrase p;
    p.s = s;
    p.e = s;
    while (p.e < canal->WordCount && !ends_phrase(canal, p.e)) ++p.e;
    bool any_main = false;
    for (int w = p.s; w <= p.e; ++w) {
      if (holds(canal, w, '<') || holds(canal, w, '>')) ++p.nacc;
      any_main = any_main || holds(canal, w, '<');
    }
    p.high = p.nacc > param(canal, 24);
    if (!any_main) {
      for (int w = p.s; w <= p.e; ++w) {
        if (holds(canal, w, '>')) {
          volgrin_set_accent(canal, w, "<<");
          break;
        }
      }
    }
    for (int w = p.s; w <= p.e; ++w) p.nv += count_vowels(volgrin_word(canal, w));
    p.tune = tune_of(canal, canal->WordTune[static_cast<size_t>(p.e)]);
    TargetState targets;
    int k0 = 0;
    for (int w = p.s; w <= p.e; ++w) {
      const bool accented = holds(canal, w, '<') || holds(canal, w, '>');
      word_level(canal, p, w, k0);
      if (accented) ++k0;
      vowel_targets(canal, p, w, j, &targets);
    }
    s = p.e + 1;
  }
}

void volgrin_put_marks(Canal* canal, int word, const char* marked) {
  if (word < 1 || word >= static_cast<int>(canal->Abz.size())) return;
  VolgrinWordLetters& entry = canal->Abz[static_cast<size_t>(word)];
  int letter = -1;
  int pitches = 0;
  for (const char* c = marked; *c != '\0'; ++c) {
    const auto u = static_cast<uint8_t>(*c);
    if (u == '[') {
      const char kind = c[1];
      char* after = nullptr;
      const long value = std::strtol(c + 2, &after, 10);
      const char* close = std::strchr(c, ']');
      if (close == nullptr) return;
      c = close;
      if (letter < 0 || letter >= entry.Count || after == nullptr) continue;
      VolgrinLetter& l = entry.W[static_cast<size_t>(letter)];
      const auto v = static_cast<int8_t>(value);
      if (kind == 'e') l.Energy = v;
      if (kind == 'l') l.Accent = v;
      if (kind == 't' && pitches < 3) l.Pitch[pitches++] = v;
      continue;
    }
    if (volgrin_case_class(u) != 0 && u != volgrin_cp::kHardCap) {
      ++letter;
      pitches = 0;
    }
  }
}
