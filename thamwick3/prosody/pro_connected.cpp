#include "thamwick3/prosody/pro_connected.h"

#include <cctype>
#include <cstring>
#include <string>

#include "global/lib_ucs/yyy_cell/hlp_keys.h"
#include "global/libtarch/xlink.h"
#include "thamwick3/prosody/pro_keys.h"
#include "thamwick3/prosody/pro_phone_walk.h"
#include "thamwick3/prosody/pro_streams.h"

namespace {

constexpr double SILENT_H_BREAK_MS = 10.0;

bool same_text_ignoring_case(const char* a, const char* b) {
  if (a == nullptr) return false;
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
  }
  return *a == *b;
}

// Whether text is one of the lower-case texts, ignoring its case. Only the
// texts that start with text's first letter are compared whole.
bool text_is(const char* text, std::initializer_list<const char*> lower_case_texts) {
  if (text == nullptr) return false;
  const int first = std::tolower(static_cast<unsigned char>(text[0]));
  for (const char* t : lower_case_texts) {
    if (static_cast<unsigned char>(t[0]) == first && same_text_ignoring_case(text, t)) return true;
  }
  return false;
}

class ConnectedSpeech {
 public:
  ConnectedSpeech(stream* words, stream* syllables, stream* phonemes, int country, ProsodyCellPool* pool,
                  int prosody_kind)
      : m_words(words),
        m_syllables(syllables),
        m_phonemes(phonemes),
        m_pool(pool),
        m_british(country != PRO_COUNTRY_AMERICAN),
        m_mrpa(prosody_kind == PRO_KIND_MRPA) {}

  void run() {
    xlink* at = next_phone_link(m_phonemes, m_phonemes->root->links);
    while (at != m_phonemes->root->links) {
      xlink* next = next_phone_link(m_phonemes, at);
      handle(at->target);
      at = next;
    }
  }

 private:
  void handle(node* p) {
    const PhonePlace place = phone_place(m_words, m_syllables, m_phonemes, p);
    const bool r_just_removed = m_r_removed;
    m_r_removed = false;
    break_before_silent_h(p, place);
    weak_forms(p, place);
    if (m_british) {
      if (british_r(p, place, r_just_removed)) return;  // p is gone; the previous phone stays
    } else if (!m_mrpa) {
      american_flap(p, place);
    }
    schwa_before_syllabic_ng(p, place);
    schwa_after_h(p);
    if (!m_mrpa) syllabic_consonant(p);
    m_previous = p;
  }

  const char* previous_label() const { return m_previous != nullptr ? label_of(m_previous) : nullptr; }

  // "an hour": a short break keeps the vowel of a word spelled with a
  // silent h from running on from a consonant.
  void break_before_silent_h(node* p, const PhonePlace& place) {
    const char* label = label_of(p);
    if (!place.word_initial || position_of(p) != 2 || !label_is_vowel(label)) return;
    const char* text = cell_pget(pro_key::text, pro_cell(place.word));
    if (text == nullptr || text[0] != 'h' || m_previous == nullptr) return;
    const char* before = previous_label();
    const bool consonant = label_is_consonant(before) && !label_is(before, {"r"});
    if (!consonant && !label_is(before, {"u@"})) return;
    node* pause = insert(m_pool, m_phonemes, p, false, nullptr, "#");
    if (pause == nullptr) return;
    cell_fset(pro_key::duration, SILENT_H_BREAK_MS, pro_cell(pause));
    m_previous = pause;
  }

  // The vowels of unstressed function words are reduced to a schwa; "the"
  // and "to" only before a consonant.
  void weak_forms(node* p, const PhonePlace& place) {
    const char* label = label_of(p);
    if (m_reduce_before_consonant && label_is_consonant(label) && m_previous != nullptr) {
      relabel(m_previous, "@");
    }
    const bool one_syllable_nucleus = place.word != nullptr && position_of(p) == 2 && syllable_count(place.word) == 1;
    bool flag = false;
    if (one_syllable_nucleus) {
      cell* syllable = pro_cell(place.syllable);
      const char* text = cell_pget(pro_key::text, pro_cell(place.word));
      if (text_is(text, {"the"})) {
        flag = true;
      } else if (text_is(text, {"to"})) {
        flag = cell_iget(pro_key::boundary, syllable) <= 2;
      } else if (text_is(text, {"a", "an", "at", "has", "had", "have", "was", "for", "and"})) {
        const char* tag = cell_pget(Lng_HLP_tag, pro_cell(place.word));
        if ((tag == nullptr || std::strcmp(tag, "LS") != 0) && cell_iget(pro_key::accent, syllable) == 0) {
          relabel(p, "@");
        }
      }
    }
    m_reduce_before_consonant = flag;
  }

  // Non-rhotic English: an r after a central vowel is dropped at the end of
  // a word and comes back as a linking r before a vowel. True when p was
  // removed.
  bool british_r(node* p, const PhonePlace& place, bool r_just_removed) {
    const char* label = label_of(p);
    const char* before = previous_label();
    if (place.word_final && label_is(label, {"r"}) && label_is(before, {"@", "e@", "i@", "u@"})) {
      remove(p);
      m_r_removed = true;
      return true;
    }
    if (label_is(before, {"r"}) && place.word_initial && label_is_consonant(label)) {
      node* r = m_previous;
      m_previous = previous_phone(r);
      remove(r);
      before = previous_label();
    }
    if (label_is(before, {"@"}) && r_just_removed && label_is_consonant(label)) {
      relabel(m_previous, "@@");
      before = previous_label();
    }
    if (label_is_vowel(label) &&
        (label_is(before, {"e@", "i@", "u@"}) || (label_is(before, {"@"}) && r_just_removed))) {
      node* linking = insert(m_pool, m_phonemes, m_previous, true,
                                   pro_link_to(m_previous, m_syllables), "r");
      if (linking != nullptr) cell_iset(pro_key::position, 3, pro_cell(linking));
    }
    return false;
  }

  // American t and d between a vowel and an unstressed vowel are flapped.
  void american_flap(node* p, const PhonePlace& place) {
    const char* label = label_of(p);
    if (m_flap_context && label_is(previous_label(), {"t", "d"})) {
      const bool flapping_vowel = label_is(label, {"@", "@@", "i", "ii", "ou", "l="}) ||
                                  (label_is(label, {"l"}) && position_of(p) == 2);
      if (flapping_vowel &&
          (place.word_initial || cell_iget(pro_key::lex_stress, pro_cell(place.syllable)) == 0)) {
        relabel(m_previous, "d^");
      }
    }
    if (label_is(label, {"t", "d"})) return;  // they keep the context
    m_flap_context = false;
    if (label_is_vowel(label) || label_is(label, {"r", "n"})) {
      m_flap_context = !place.syllable_final || (place.syllable != nullptr && !syllable_closes_word(place));
    }
  }

  // The syllable is its word's last or a morpheme boundary follows it.
  bool syllable_closes_word(const PhonePlace& place) const {
    if (place.word == nullptr || cell_iget(pro_key::morpheme, pro_cell(place.syllable)) == 1) return true;
    node* last = nullptr;
    pro_visit_links(place.word, m_syllables, [&](node* s) { last = s; });
    return last == place.syllable;
  }

  int syllable_count(const node* word) const {
    int count = 0;
    pro_visit_links(word, m_syllables, [&](node*) { ++count; });
    return count;
  }

  // A syllable whose nucleus is "ng" gets a schwa before it.
  void schwa_before_syllabic_ng(node* p, const PhonePlace& place) {
    if (position_of(p) != 2 || !label_is(label_of(p), {"ng"}) || !label_is_consonant(previous_label())) return;
    node* schwa = insert(m_pool, m_phonemes, p, false, place.syllable, "@");
    if (schwa != nullptr) cell_iset(pro_key::position, 2, pro_cell(schwa));
  }

  // "h" cannot run into a consonant: a schwa goes between them.
  void schwa_after_h(node* p) {
    const char* label = label_of(p);
    if (!label_is(previous_label(), {"h"}) || !label_is_consonant(label) || label_is(label, {"y", "w"})) return;
    node* schwa = insert(m_pool, m_phonemes, m_previous, true, pro_link_to(m_previous, m_syllables), "@");
    if (schwa != nullptr) cell_iset(pro_key::position, position_of(m_previous), pro_cell(schwa));
  }

  // Nasals and laterals that carry a syllable are marked syllabic.
  void syllabic_consonant(node* p) {
    const char* label = label_of(p);
    const int position = position_of(p);
    if (!label_is(label, {"l", "m", "n"})) return;
    const char* before = previous_label();
    bool syllabic = position == 2;
    if (position == 3 && label_is_consonant(before)) {
      syllabic = label_is(label, {"l"}) || !label_is(before, {"r", "z", "l"});
    }
    if (syllabic) relabel(p, (std::string(label) + "=").c_str());
  }

  // The label and position of the phone and the one before it are read by
  // every rule: they are read from the cells once and kept until a rule
  // changes a phone, removes one or inserts one.
  struct KnownPhone {
    const node* phone = nullptr;
    const char* label = nullptr;
    int position = 0;
    bool has_position = false;
  };

  KnownPhone& known(node* p) const {
    for (KnownPhone& k : m_known) {
      if (k.phone == p) return k;
    }
    KnownPhone& k = m_known[m_next_known];
    m_next_known = (m_next_known + 1) % KNOWN_PHONES;
    k = KnownPhone{p, phone_label(p), 0, false};
    return k;
  }

  const char* label_of(node* p) const { return known(p).label; }

  int position_of(node* p) const {
    KnownPhone& k = known(p);
    if (!k.has_position) {
      k.position = phone_position(p);
      k.has_position = true;
    }
    return k.position;
  }

  void forget_phones() {
    for (KnownPhone& k : m_known) k = KnownPhone{};
  }

  void relabel(node* p, const char* label) {
    forget_phones();
    set_phone_label(p, label);
  }

  void remove(node* p) {
    forget_phones();
    node_free(p);
  }

  node* insert(ProsodyCellPool* pool, stream* phonemes, node* beside, bool after, node* syllable, const char* label) {
    forget_phones();
    return insert_phone(pool, phonemes, beside, after, syllable, label);
  }

  node* previous_phone(node* p) const {
    node* root = m_phonemes->root;
    xlink* at = xlink_find(root, p);
    for (xlink* l = at != nullptr ? at->prev : root->links; l != root->links; l = l->prev) {
      if (node_is_child(root, l->target)) return l->target;
    }
    return nullptr;
  }

  stream* m_words;
  stream* m_syllables;
  stream* m_phonemes;
  ProsodyCellPool* m_pool;
  bool m_british;
  bool m_mrpa;
  node* m_previous = nullptr;
  bool m_reduce_before_consonant = false;
  bool m_r_removed = false;
  bool m_flap_context = false;
  static constexpr int KNOWN_PHONES = 2;
  mutable KnownPhone m_known[KNOWN_PHONES];
  mutable int m_next_known = 0;
};

}  // namespace

void connected_speech(SycProcess* /*engine*/, stream* words, stream* syllables, stream* phonemes, int country,
                      ProsodyCellPool* pool, int prosody_kind) {
  if (words == nullptr || syllables == nullptr || phonemes == nullptr) return;
  ConnectedSpeech(words, syllables, phonemes, country, pool, prosody_kind).run();
}
