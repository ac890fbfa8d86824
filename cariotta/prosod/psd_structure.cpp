// The sentence structure shared by the four models: the check of the words,
// their boundary marks, the phrases, the position codes and focus, the
// model's run and the phonemes and pauses it hands back.
#include <cstdlib>
#include <cstring>

#include "base/bounded.h"
#include "cariotta/prosod/psd_model.h"

namespace {

constexpr int kMarkSize = 3;  // two characters and the NUL

// The words of a list in order (holes skipped).
std::vector<bra_word*> list_words(ptr_array* words) {
  std::vector<bra_word*> out;
  for (unsigned i = 0; i < words->capacity; ++i) {
    if (auto* w = static_cast<bra_word*>(words->slots[i])) out.push_back(w);
  }
  return out;
}

// The mark lives in the word's extra field. The buffer is allocated on the first mark and reused
// after that, so a word keeps one block however often its mark changes.
void set_mark(bra_word* w, const char* mark) {
  if (w->extra == nullptr) w->extra = std::malloc(kMarkSize);
  kvx::bounded_copy(static_cast<char*>(w->extra), kMarkSize, mark);
}

// An empty mark is written and the block is kept. Readers see the same "" as for a word that never
// had a mark.
void clear_mark(bra_word* w) { set_mark(w, ""); }

bool has_mark(const bra_word* w) { return psd_word_mark(w)[0] != '\0'; }

bool mark_is(const bra_word* w, const char* mark) { return std::strcmp(psd_word_mark(w), mark) == 0; }

int syllables_of(const bra_word* w) { return static_cast<int>(ptr_array_count(&w->syllables)); }

const char* text_of(const bra_word* w) { return w->text != nullptr ? w->text : ""; }

bool in_list(const char* text, std::initializer_list<const char*> list) {
  for (const char* entry : list) {
    if (std::strcmp(text, entry) == 0) return true;
  }
  return false;
}

// The pronouns o, a, os and as are not listed, so mark_word gives them no "|" before a verb,
// though is_function_word does count them.
bool is_object_clitic(const char* text) { return in_list(text, {"me", "te", "se", "lhe", "lhes", "nos", "vos"}); }

// Four classes count whatever the text is. A pronoun counts only when its text is one of the short
// forms, and the comparison is exact.
bool is_function_word(const psd_word& w) {
  if (w.klass == PSD_ARTICLE || w.klass == PSD_CONJUNCTION || w.klass == PSD_PREPOSITION ||
      w.klass == PSD_CONTRACTION)
    return true;
  return w.klass == PSD_PRONOUN &&
         in_list(w.text.c_str(), {"me", "te", "se", "lhe", "o", "a", "nos", "vos", "os", "as"});
}

// The step-1 mark of word k with a next word; how many words after it the
// walk passes over.
int mark_word(const std::vector<bra_word*>& w, size_t k) {
  // The caller must make sure that word k + 1 exists. The tests run from the most specific pair to
  // the single class, so their order decides the mark: a preposition before a verb gets "|" and
  // never reaches the "%" or "@" choice.
  const int g = w[k]->klass;
  const int h = w[k + 1]->klass;
  // The next word is cleared here because the walk may pass over it and would then leave an old
  // mark on it. Passed words are conjunctions, verbs or adverbs, so punctuation is still visited.
  clear_mark(w[k + 1]);
  if (((g == PSD_PREPOSITION || g == PSD_CONTRACTION) && h == PSD_CONJUNCTION) ||
      ((g == PSD_VERB || g == PSD_ADVERB) && h == PSD_CONJUNCTION)) {
    set_mark(w[k], "&");
    return 1;
  }
  if (g == PSD_CONJUNCTION) {
    set_mark(w[k], "&");
    return 0;
  }
  if (g == PSD_PREPOSITION && h == PSD_VERB) {
    set_mark(w[k], "|");
    return 1;
  }
  const bool verb_run = (g == PSD_ADVERB && (h == PSD_VERB || h == PSD_ADVERB)) || (g == PSD_VERB && h == PSD_VERB);
  // One mark on the first word covers the whole run. For adverb, verb, verb the adverb gets "|"
  // and 2 is returned, so both verbs stay unmarked.
  if (verb_run) {
    set_mark(w[k], "|");
    if (k + 2 < w.size() && w[k + 2]->klass == PSD_VERB) {
      clear_mark(w[k + 2]);
      return 2;
    }
    return 1;
  }
  if (g == PSD_PRONOUN && is_object_clitic(text_of(w[k])) && h == PSD_VERB) {
    set_mark(w[k], "|");
    return 1;
  }
  if (g == PSD_VERB) {
    set_mark(w[k], "|");
  } else if (g == PSD_PREPOSITION || g == PSD_CONTRACTION) {
    const char first = text_of(w[k])[0];
    // "%" ranks 4 and "@" ranks 5, which matters only while marks are thinned; psd_mark_boundaries
    // turns the "%" marks that are left into "@". An empty text gives "@".
    set_mark(w[k], first == 'd' || first == 'a' ? "%" : "@");
  } else if (g == PSD_ARTICLE) {
    set_mark(w[k], "#");
  }
  return 0;
}

// The boundary kind a mark closes with, 0 for none of the five.
int inner_kind(const char* mark) {
  // The order is fixed: the index plus one is stored as the phrase's kind, compared with the PSD_
  // kinds and used by pause_value as an index. "|" gives 1 and "," gives 5.
  static constexpr const char* kMarks[] = {"|", "&", "@", ":", ","};
  for (int i = 0; i < 5; ++i) {
    if (std::strcmp(mark, kMarks[i]) == 0) return i + 1;
  }
  return 0;
}

// The result is -1 for a mark that does not end a sentence, because psd_build_sentence takes any
// value from 0 up as a modality.
int final_modality(const char* mark) {
  if (std::strcmp(mark, ".") == 0 || std::strcmp(mark, ";") == 0) return PSD_DECLARATIVE;
  if (std::strcmp(mark, "!") == 0) return PSD_EXCLAMATION;
  if (std::strcmp(mark, "?") == 0) return PSD_QUESTION;
  return -1;
}

psd_word psd_word_init(const PhoneTable& table, const bra_word* w) {
  psd_word word;
  word.syllable_count = syllables_of(w);
  word.stress = w->stress;
  word.klass = w->klass;
  word.text = std::string(text_of(w)).substr(0, BRA_WORD_TEXT_SIZE - 1);
  int k = 0;
  for (unsigned i = 0; i < w->syllables.capacity; ++i) {
    const auto* tokens = static_cast<const ptr_array*>(w->syllables.slots[i]);
    if (tokens == nullptr) continue;
    psd_syllable s;
    // Stress counts syllables from the end of the word, 0 being the last. With three syllables and
    // stress 1, k must be 3 - 1 - 1 = 1, the middle one. Stress 3, or a stress beyond the word's
    // length, leaves every syllable unstressed.
    s.stressed = w->stress >= 0 && w->stress <= 2 && k == word.syllable_count - 1 - w->stress;
    for (unsigned j = 0; j < tokens->capacity; ++j) {
      if (const auto* token = static_cast<const char*>(tokens->slots[j])) s.phones.push_back(phone_copy(phone_lookup(table, token)));
    }
    word.syllables.push_back(std::move(s));
    ++k;
  }
  return word;
}

// Punctuation is left out, so a phrase can come back with no words and 0 syllables. Later steps
// have to accept that.
psd_phrase build_phrase(const PhoneTable& table, const std::vector<bra_word*>& pending) {
  psd_phrase phrase;
  for (const bra_word* w : pending) {
    if (w->klass == PSD_PUNCTUATION) continue;
    phrase.words.push_back(psd_word_init(table, w));
    phrase.syllables += phrase.words.back().syllable_count;
  }
  return phrase;
}

// Code 0 means "none yet". The first code stays in code1 and each later one replaces code2, so the
// order of calls matters: a lone word in a lone phrase closed by "," is given 1, 2 and 5 and ends
// with code1 1 and code2 5.
void give_code(psd_word* w, int code) {
  if (w->code1 == 0) {
    w->code1 = code;
  } else {
    w->code2 = code;
  }
}

// The codes of the first pass for word i of phrase p.
void first_pass_codes(psd_sentence* s, size_t p, size_t i) {
  psd_phrase& phrase = s->phrases[p];
  psd_word* w = &phrase.words[i];
  const bool first = i == 0;
  const bool last = i + 1 == phrase.words.size();
  const psd_phrase* next = p + 1 < s->phrases.size() ? &s->phrases[p + 1] : nullptr;
  if (last && p + 1 == s->phrases.size()) give_code(w, 1);
  if (first && p == 0) give_code(w, 2);
  if (last && phrase.kind == PSD_COLON) give_code(w, 3);
  if (first && phrase.previous_kind == PSD_COLON) give_code(w, 4);
  if (last && phrase.kind == PSD_COMMA) give_code(w, 5);
  if (first && phrase.previous_kind == PSD_COMMA) give_code(w, 6);
  // The last word's code also depends on the phrase that follows. Before the closing phrase, a "|"
  // phrase ends with 10 and the closing phrase begins with 14; before any other phrase the codes
  // are 9 and 13.
  if (last && next != nullptr) {
    const bool to_end = next->kind == PSD_END;
    if (phrase.kind == PSD_AMP) give_code(w, to_end ? 8 : 7);
    if (phrase.kind == PSD_BAR) give_code(w, to_end ? 10 : 9);
    if (phrase.kind == PSD_AT) give_code(w, to_end ? 12 : 11);
  }
  if (first && (phrase.previous_kind == PSD_BAR || phrase.previous_kind == PSD_AMP || phrase.previous_kind == PSD_AT))
    give_code(w, phrase.kind == PSD_END ? 14 : 13);
}

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

bool is_focus_pronoun(const std::string& t) {
  return t == "tudo" || t == "nada" || contains(t, "tod") || t == "nenhum" || t == "ningu\xe9m" || t == "quem" ||
         t == "algo" || contains(t, "cuj") || t == "pouco" || t == "algum";
}

// At most one word gets the focus: the last one in the phrase of the first class that is present.
// An adverb comes before the listed pronouns, then the classes follow in the order of the loop. A
// phrase of articles only gets no focus.
void psd_pick_focus(psd_phrase* phrase) {
  auto& words = phrase->words;
  auto pick = [&](auto&& wanted) {
    for (size_t i = words.size(); i-- > 0;) {
      if (wanted(words[i])) {
        words[i].focus = true;
        return true;
      }
    }
    return false;
  };
  auto of_class = [](int klass) { return [klass](const psd_word& w) { return w.klass == klass; }; };
  if (pick(of_class(PSD_ADVERB))) return;
  if (pick([](const psd_word& w) { return w.klass == PSD_PRONOUN && is_focus_pronoun(w.text); })) return;
  for (int klass : {PSD_ADJECTIVE, PSD_CAPITALISED, PSD_NUMERAL, PSD_NOUN, PSD_VERB, PSD_PRONOUN}) {
    if (pick(of_class(klass))) return;
  }
}

psd_phone edge_pause(const PhoneTable& table, float duration) {
  psd_phone pause = phone_copy(phone_lookup(table, PSD_PAUSE));
  phone_set_duration(&pause, duration);
  phone_set_line(&pause, 120, 120);
  return pause;
}

// The pause value after a phrase of the kind, by the syllables of this
// phrase and the next.
float pause_value(const psd_sentence& s, int kind, int syllables) {
  static constexpr int kFirst[] = {0, 10, 7, 13, 16, 4};  // by kind: "|" D10, "&" D7, "@" D13, ":" D16, "," D4
  if (kind < PSD_BAR || kind > PSD_COMMA) return 0.0f;
  // Each kind has three consecutive values, for under 10, 10 to 19, and 20 or more syllables. A
  // "," with 13 syllables reads d(4 + 1) and a ":" with 25 reads d(16 + 2).
  const int step = syllables < 10 ? 0 : syllables < 20 ? 1 : 2;
  return s.d(kFirst[kind] + step);
}

}  // namespace

// The result is never null, but it points into the word's own buffer, so its content changes with
// the next set_mark on that word.
const char* psd_word_mark(const bra_word* word) {
  return word->extra != nullptr ? static_cast<const char*>(word->extra) : "";
}

// Only the order of the ranks counts: thinning drops a mark when its rank is no higher than that
// of its kept neighbour.
int boundary_rank(const char* mark) {
  if (std::strcmp(mark, "&") == 0) return 20;
  if (std::strcmp(mark, "|") == 0) return 10;
  if (std::strcmp(mark, "@") == 0) return 5;
  if (std::strcmp(mark, "%") == 0) return 4;
  if (std::strcmp(mark, "#") == 0) return 3;
  return 100;  // punctuation, listed or not
}

// This has to pass before any other step reads the words. The unsigned casts reject negative
// values together with large ones: a stress of -1 becomes a huge number, well above 3. Punctuation
// needs a text but no phonemes, and an empty list passes.
bool psd_check_words(ptr_array* words) {
  for (const bra_word* w : list_words(words)) {
    if (w->text == nullptr) return false;
    const bool punctuation = w->klass == PSD_PUNCTUATION;
    if (!punctuation && (ptr_array_count(&w->phonemes) == 0 || ptr_array_count(&w->syllables) == 0)) return false;
    if (static_cast<unsigned>(w->stress) > 3u || static_cast<unsigned>(w->klass) > 13u) return false;
  }
  return true;
}

void psd_mark_boundaries(ptr_array* list) {
  const std::vector<bra_word*> w = list_words(list);
  for (size_t k = 0; k < w.size();) {
    clear_mark(w[k]);
    if (w[k]->klass == PSD_PUNCTUATION) {
      set_mark(w[k], text_of(w[k]));
      ++k;
      continue;
    }
    // The last word has no next word to compare with, so it stays unmarked unless it is
    // punctuation.
    if (k + 1 >= w.size()) break;
    k += 1 + static_cast<size_t>(mark_word(w, k));
  }
  // Forward thinning.
  int s = 0;
  // A mark stands before its word. s counts the syllables since the last kept mark, that word
  // included. After a kept "|" word of two syllables and an unmarked one of one, s is 3, so "@"
  // (5, not above 10) goes but "&" (20) stays. Starting from "." removes a mark on an opening
  // word.
  std::string m = ".";
  for (bra_word* x : w) {
    if (!has_mark(x)) {
      s += syllables_of(x);
    } else if (x->klass != PSD_PUNCTUATION && s < 5 && boundary_rank(psd_word_mark(x)) <= boundary_rank(m.c_str())) {
      clear_mark(x);
      s += syllables_of(x);
    } else {
      m = psd_word_mark(x);
      s = syllables_of(x);
    }
  }
  // Backward thinning.
  s = 0;
  m = ".";
  for (size_t k = w.size(); k-- > 0;) {
    bra_word* x = w[k];
    s += syllables_of(x);
    if (!has_mark(x)) continue;
    if (x->klass != PSD_PUNCTUATION && s < 5 && boundary_rank(psd_word_mark(x)) <= boundary_rank(m.c_str())) {
      clear_mark(x);
    } else {
      m = psd_word_mark(x);
      s = 0;
    }
  }
  // This must follow the thinning, which still needs the separate ranks. inner_kind knows only
  // "@", so without this step a left "%" or "#" would close no phrase.
  for (bra_word* x : w) {
    if (mark_is(x, "%") || mark_is(x, "#")) set_mark(x, "@");
  }
}

psd_sentence psd_build_sentence(const psd_model* model, ptr_array* list) {
  psd_sentence sentence;
  sentence.model = model;
  sentence.d1 = model->d[1];
  // The state is the position of the phrase before, and 3 stands for no phrase yet. Phrases closed
  // by "|", "," and "." get positions 0, 1 and 2; a single phrase closed by "." gets 3.
  int state = 3;
  int last_kind = PSD_START;
  std::vector<bra_word*> pending;
  for (bra_word* w : list_words(list)) {
    if (!has_mark(w)) {
      pending.push_back(w);
      continue;
    }
    const char* mark = psd_word_mark(w);
    const int kind = inner_kind(mark);
    const int modality = final_modality(mark);
    if (kind != 0 || modality >= 0) {
      psd_phrase phrase = build_phrase(model->table, pending);
      phrase.previous_kind = last_kind;
      if (kind != 0) {
        phrase.kind = kind;
        phrase.position = state == 3 ? 0 : 1;
        last_kind = kind;
      } else {
        sentence.modality = modality;
        phrase.kind = PSD_END;
        phrase.position = state == 3 ? 3 : 2;
      }
      state = phrase.position;
      sentence.phrases.push_back(std::move(phrase));
    }
    pending.clear();
    // A marked word belongs to the phrase after its mark, so it opens the new list. Punctuation
    // only closes the old one.
    if (w->klass != PSD_PUNCTUATION) pending.push_back(w);
  }
  return sentence;
}

void psd_word_codes(psd_sentence* s) {
  for (size_t p = 0; p < s->phrases.size(); ++p) {
    for (size_t i = 0; i < s->phrases[p].words.size(); ++i) first_pass_codes(s, p, i);
  }
  for (psd_phrase& phrase : s->phrases) {
    for (psd_word& w : phrase.words) {
      // Words at an edge already have a code from the first pass. For the rest, even codes belong
      // to the closing phrase: a noun inside it gets 16 and an article 20, against 15 and 19
      // elsewhere.
      if (w.code1 != 0) continue;
      const bool end = phrase.kind == PSD_END;
      w.code1 = is_function_word(w) ? (end ? 20 : 19) : (end ? 16 : 15);
    }
  }
  for (psd_phrase& phrase : s->phrases) {
    psd_pick_focus(&phrase);
    auto& words = phrase.words;
    if (words.empty() || words.front().code1 >= 17) continue;
    // Only inner words without focus can change, and psd_pick_focus must have run before. The walk
    // goes forward, so the next word is still unchanged and a code of 17 or more there means 19 or
    // 20. With codes 14, 16, 16, 20, 1 and no focus on the 16s, the first 16 becomes 18 and the
    // second stays.
    for (size_t i = 1; i + 1 < words.size(); ++i) {
      psd_word& w = words[i];
      if (w.focus || words[i + 1].code1 >= 17) continue;
      if (w.code1 == 15) w.code1 = 17;
      else if (w.code1 == 16) w.code1 = 18;
    }
  }
}

int syllable_duration(const psd_syllable& s) {
  int total = 0;
  for (const psd_phone& p : s.phones) total += phone_duration(p);
  return total;
}

int word_duration(const psd_word& w) {
  int total = 0;
  for (const psd_syllable& s : w.syllables) total += syllable_duration(s);
  return total;
}

// Pauses are not part of the sum, as they are added only when the sentence is written out.
int phrase_duration(const psd_phrase& p) {
  int total = 0;
  for (const psd_word& w : p.words) total += word_duration(w);
  return total;
}

// The pointers lead into the sentence's own vectors, so they hold only while no phrase or word is
// added, removed or moved. word_phones has the same limit for phones.
std::vector<psd_word*> sentence_words(psd_sentence* sentence) {
  std::vector<psd_word*> out;
  for (psd_phrase& phrase : sentence->phrases) {
    for (psd_word& w : phrase.words) out.push_back(&w);
  }
  return out;
}

std::vector<psd_phone*> word_phones(psd_word* word) {
  std::vector<psd_phone*> out;
  for (psd_syllable& s : word->syllables) {
    for (psd_phone& p : s.phones) out.push_back(&p);
  }
  return out;
}

void scale_sentence_f0(psd_sentence* sentence, float f, bool flatten) {
  bool low = false;
  for (psd_word* w : sentence_words(sentence)) {
    for (psd_phone* p : word_phones(w)) {
      for (int& v : p->contour.f0) {
        v = psd_trunc(static_cast<float>(v) * f);
        // One value under 20 anywhere is enough: 30 scaled by 0.5 gives 15, and with flatten set
        // every contour value of the sentence becomes 200. The whole sentence must therefore be
        // scaled before the second walk.
        low = low || v < 20;
      }
    }
  }
  if (!flatten || !low) return;
  for (psd_word* w : sentence_words(sentence)) {
    for (psd_phone* p : word_phones(w)) {
      for (int& v : p->contour.f0) v = 200;
    }
  }
}

void psd_emit_sentence(const psd_sentence& s, std::vector<psd_phone>* output) {
  bool any_word = false;
  for (const psd_phrase& phrase : s.phrases) any_word = any_word || !phrase.words.empty();
  // A sentence without words adds nothing, not even the pauses at its two edges.
  if (!any_word) return;
  const PhoneTable& table = s.model->table;
  output->push_back(edge_pause(table, s.d(1) * 0.5f));
  for (size_t p = 0; p < s.phrases.size(); ++p) {
    const psd_phrase& phrase = s.phrases[p];
    for (const psd_word& w : phrase.words) {
      for (const psd_syllable& syl : w.syllables) output->insert(output->end(), syl.phones.begin(), syl.phones.end());
    }
    if (p + 1 >= s.phrases.size()) continue;
    // The pause between two phrases depends on the syllables of both: 6 and 7 around a "," make
    // 13, hence d(5), which is then multiplied by d(19). A value of 0 writes no pause.
    const float value = pause_value(s, phrase.kind, phrase.syllables + s.phrases[p + 1].syllables);
    if (value != 0.0f) output->push_back(edge_pause(table, s.d(19) * value));
  }
  output->push_back(edge_pause(table, s.d(1) * 0.5f));
}

bool psd_model_init(psd_model* model, const char* description, const char* name, const PsdParameters& parameters,
                    const uint8_t* patterns, const uint8_t* synapses, size_t synapse_size) {
  std::string why;
  // Both inputs that can be refused are tested before the rest is filled in. After a false result
  // the model may be partly filled and must not be run.
  if (!phone_table_read(description, &model->table, &why)) return false;
  if (!nn_check(synapses, synapse_size, &why)) return false;
  model->name = name;
  std::memcpy(model->d, parameters.d, sizeof model->d);
  std::memcpy(model->g, parameters.g, sizeof model->g);
  model->patterns = f0_pattern_list(patterns);
  nn_load(&model->net, synapses);
  return true;
}

// Returns 3 when the words fail the check, before the marks or the output are touched. The order
// is fixed: marks cut the phrases, phrases give the codes, and the sentence call comes after the
// durations.
int psd_model_run(const psd_model* model, ptr_array* words, std::vector<psd_phone>* output) {
  if (!psd_check_words(words)) return 3;
  psd_mark_boundaries(words);
  psd_sentence sentence = psd_build_sentence(model, words);
  psd_word_codes(&sentence);
  psd_durations(&sentence);
  // A question goes to the rules whatever the voice's model is, and a name that matches none of
  // the three tests runs the hybrid.
  if (sentence.modality == PSD_QUESTION || model->name == PSD_RULES) {
    regras_sentence(&sentence);
  } else if (model->name == PSD_CONCAT) {
    concat_sentence(&sentence);
  } else if (model->name == PSD_NETWORK) {
    nn_sentence(&sentence);
  } else {
    hybrid_sentence(&sentence);
  }
  psd_emit_sentence(sentence, output);
  return 0;
}
