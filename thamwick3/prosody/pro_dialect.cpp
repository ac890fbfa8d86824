#include "thamwick3/prosody/pro_dialect.h"

#include <string>

#include "thamwick3/prosody/pro_connected.h"
#include "thamwick3/prosody/pro_keys.h"
#include "thamwick3/prosody/pro_phone_walk.h"
#include "thamwick3/prosody/pro_streams.h"

namespace {

// A phone of the walk: its place and its label before the pass.
struct DialectPhone {
  node* phoneme;
  PhonePlace place;
  const char* original;  // the "phoneme" key
  int position;          // the "position" key (the rules leave it alone)
};

using DialectRules = void (*)(const DialectPhone& previous, const DialectPhone& phone);

void append_to_label(node* phoneme, const char* mark) {
  set_phone_label(phoneme, (std::string(phone_label(phoneme)) + mark).c_str());
}

void prefix_label(node* phoneme, const char* mark) {
  set_phone_label(phoneme, (mark + std::string(phone_label(phoneme))).c_str());
}

bool marked_word_initial(node* phoneme) {
  const char* label = phone_label(phoneme);
  return label != nullptr && label[0] == '|';
}

void british_rules(const DialectPhone& previous, const DialectPhone& phone) {
  node* p = phone.phoneme;
  node* before = previous.phoneme;
  // An r that no vowel follows is vocalised.
  if (before != nullptr && label_is(phone_label(before), {"r"}) &&
      (label_is_pause(phone.original) || label_is_consonant(phone.original))) {
    set_phone_label(before, "@");
  }
  // Word-final short vowels take their full form.
  static const struct {
    const char* from;
    const char* to;
  } kFinalVowels[] = {{"a", "aa"}, {"e", "@"}, {"i", "ii"}, {"o", "oo"}, {"u", "@"}, {"uh", "@"}};
  if (phone.place.word_final) {
    for (const auto& v : kFinalVowels) {
      if (label_is(phone.original, {v.from})) set_phone_label(p, v.to);
    }
  }
  // A stop released into the vowel of the next word.
  if (before != nullptr && phone.place.word_initial && phone.position == 2 && label_is_vowel(phone.original) &&
      label_is_stop(previous.original)) {
    append_to_label(before, "$");
  }
  // Clear l before a vowel or y inside the word.
  if (before != nullptr && phone.place.syllable_initial && !phone.place.word_initial &&
      (label_is(phone.original, {"y"}) || label_is_vowel(phone.original)) && label_is(previous.original, {"l"})) {
    set_phone_label(before, "l");
  }
  if (phone.position == 1) {
    // A stop that starts a word after a vowel.
    if (phone.place.word_initial && label_is_stop(phone.original) && label_is_vowel(previous.original)) {
      prefix_label(p, "$");
    }
    // Clusters of the first syllable: a stop or s joined to what follows.
    if (phone.place.first_syllable && !phone.place.syllable_initial && before != nullptr &&
        label_is(phone.original, {"k", "l", "m", "n", "p", "r", "t", "w", "y"}) &&
        (label_is_stop(previous.original) || label_is(previous.original, {"s"}))) {
      append_to_label(before, "_");
      prefix_label(p, "_");
    }
  }
  // Dark l after a vowel.
  if (phone.position == 3 && label_is(phone.original, {"l"}) && label_is_vowel(previous.original)) {
    set_phone_label(p, "ll");
  }
}

void american_rules(const DialectPhone& previous, const DialectPhone& phone) {
  node* p = phone.phoneme;
  if (phone.place.word_initial && label_is_consonant(phone.original)) prefix_label(p, "|");
  if (label_is(phone.original, {"l"}) && label_is_vowel(previous.original) && !previous.place.word_initial) {
    set_phone_label(p, marked_word_initial(p) ? "|ll" : "ll");
  }
  if (phone.position == 3 && label_is(phone.original, {"r"}) && label_is_vowel(previous.original)) {
    set_phone_label(p, marked_word_initial(p) ? "|rr" : "rr");
  }
  if (phone.place.word_final && !phone.place.word_initial && label_is_consonant(phone.original)) {
    append_to_label(p, "|");
  }
}

void dialect_pass(stream* words, stream* syllables, stream* phonemes, int prosody_kind, DialectRules rules) {
  if (words == nullptr || syllables == nullptr || phonemes == nullptr) return;
  DialectPhone previous{nullptr, PhonePlace{}, nullptr, 0};
  for (node* p : pro_children(phonemes->root)) {
    const char* label = phone_label(p);
    if (label != nullptr) cell_pset(pro_key::phoneme, label, pro_cell(p));
    if (prosody_kind == PRO_KIND_MRPA || label == nullptr) continue;
    const DialectPhone phone{p, phone_place(words, syllables, phonemes, p), cell_pget(pro_key::phoneme, pro_cell(p)),
                             phone_position(p)};
    rules(previous, phone);
    previous = phone;
  }
}

}  // namespace

void dialect_labels_british(SycProcess* /*engine*/, stream* words, stream* syllables, stream* phonemes,
                            int prosody_kind) {
  dialect_pass(words, syllables, phonemes, prosody_kind, british_rules);
}

void dialect_labels_american(SycProcess* /*engine*/, stream* words, stream* syllables, stream* phonemes,
                             int prosody_kind) {
  dialect_pass(words, syllables, phonemes, prosody_kind, american_rules);
}
