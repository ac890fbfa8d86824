// The structure of an utterance built by the input stage from helper
// records written in their item text form ("word=The:tag=DT:xsc=dh @",
// ':' and '\' escaped with '\'), with kept items among them. The later
// stages' tests build their structures here and read them back through the
// text views below.
#pragma once

#include <string>
#include <vector>

#include "global/lib_ucs/yyy_cell/hlp_keys.h"
#include "global/libtarch/dlist.h"
#include "tests/bench/test_engine.h"
#include "thamwick3/common/recency.h"
#include "thamwick3/prosody/pro_cell_pool.h"
#include "thamwick3/prosody/pro_input.h"
#include "thamwick3/prosody/pro_keys.h"
#include "thamwick3/prosody/pro_streams.h"

namespace protest {

// The helper cell keys by their item text names.
inline const char* helper_key(const std::string& name) {
  static const struct {
    const char* name;
    const char* key;
  } kKeys[] = {{"word", Lng_HLP_word}, {"synchro", Lng_HLP_synchro}, {"punct", Lng_HLP_punct},
               {"bracket", Lng_HLP_bracket}, {"tag", Lng_HLP_tag}, {"xsc", Lng_HLP_xsc},
               {"eos", Lng_HLP_eos}, {"comment", Lng_HLP_comment}};
  for (const auto& k : kKeys) {
    if (name == k.name) return k.key;
  }
  return nullptr;
}

// Sets the fields of one record's text on c.
inline void set_helper_fields(const std::string& text, cell* c) {
  std::string name, value;
  bool in_value = false;
  auto close = [&] {
    if (const char* key = helper_key(name)) cell_pset(key, value.c_str(), c);
    name.clear();
    value.clear();
    in_value = false;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    char ch = text[i];
    if (ch == '\\' && i + 1 < text.size()) {
      ch = text[++i];
    } else if (ch == ':') {
      close();
      continue;
    } else if (ch == '=' && !in_value) {
      in_value = true;
      continue;
    }
    (in_value ? value : name) += ch;
  }
  if (!name.empty()) close();
}

class Utterance {
 public:
  Utterance() : m_words_pool(200), m_items_pool(1500), m_recency(recency_new(20, 16, 0)) {
    for (stream*& s : m_all) s = stream_new(nullptr);
    streams = {m_all[0], m_all[1], m_all[2], m_all[3], m_all[4], m_all[5]};
    streams.items->name = "items";
    streams.syntax->name = "syntax";
    streams.punctuation->name = "punctuation";
    streams.words->name = "words";
    streams.syllables->name = "syllables";
    streams.phonemes->name = "phonemes";
  }
  ~Utterance() {
    clear();
    for (stream* s : m_all) stream_free(s);
    recency_free(m_recency);
  }
  Utterance(const Utterance&) = delete;
  Utterance& operator=(const Utterance&) = delete;

  // One helper record.
  Utterance& record(const std::string& fields) {
    node* n = pro_new_node(&m_items_pool, streams.items, streams.items->root);
    set_helper_fields(fields, pro_cell(n));
    return *this;
  }
  Utterance& records(const std::vector<std::string>& all) {
    for (const std::string& r : all) record(r);
    return *this;
  }
  // A kept item of the given kind in ring slot slot.
  Utterance& kept(int kind, int slot = 0) {
    node* n = pro_new_node(&m_items_pool, streams.items, streams.items->root);
    cell_iset(pro_key::unknown, slot, pro_cell(n));
    cell_iset(pro_key::type, kind, pro_cell(n));
    return *this;
  }
  // Runs the input stage; its result.
  int build() {
    return build_input(engine(), streams.items, streams.syntax, streams.punctuation, streams.words,
                       streams.syllables, streams.phonemes, m_recency, &m_words_pool);
  }
  // Empties the streams and the pools for the next utterance (the recency
  // table keeps what it saw).
  void clear() {
    for (stream* s : m_all) stream_clear(s);
    m_words_pool.reset();
    m_items_pool.reset();
  }

  SycProcess* engine() const { return te.get(); }
  RecencyTable* recency() const { return m_recency; }
  ProsodyCellPool* pool() { return &m_words_pool; }

  // The words (and punctuation marks) in order.
  std::vector<node*> words() const { return pro_children(streams.words->root); }
  std::vector<node*> syllables() const { return pro_children(streams.syllables->root); }
  std::vector<node*> phonemes() const { return pro_children(streams.phonemes->root); }

  static std::string text_of(const node* n) {
    const char* t = cell_pget(pro_key::text, pro_cell(n));
    return t != nullptr ? t : "";
  }
  static int int_of(const char* key, const node* n) { return cell_iget(key, pro_cell(n)); }

  // The word root's links in order: word and punctuation texts, blank
  // separated.
  std::string sequence() const {
    std::string out;
    for (const xlink* l = streams.words->root->links->next; l != streams.words->root->links; l = l->next) {
      out += (out.empty() ? "" : " ") + text_of(l->target);
    }
    return out;
  }

  // The syntax tree: a constituent as "(form children and words)".
  std::string syntax() const {
    std::string out;
    for (node* c : pro_children(streams.syntax->root)) out += (out.empty() ? "" : " ") + constituent(c);
    return out;
  }

  // A word's syllables: "[stress] phone/position ...", a "+" after a
  // syllable followed by a morpheme boundary, syllables joined by " . ".
  std::string syllables_of(const node* word) const {
    std::string out;
    for (node* s : pro_links(word, streams.syllables)) {
      if (!out.empty()) out += " . ";
      out += "[" + std::to_string(int_of(pro_key::lex_stress, s)) + "]";
      for (node* p : pro_links(s, streams.phonemes)) {
        const char* label = cell_pget(pro_key::label, pro_cell(p));
        out += " " + std::string(label != nullptr ? label : "?") + "/" + std::to_string(int_of(pro_key::position, p));
      }
      if (int_of(pro_key::morpheme, s) != 0) out += " +";
    }
    return out;
  }

  // The "phonemes" root's links in order: a phoneme's label, a kept item as
  // "#kind".
  std::string phone_sequence() const {
    std::string out;
    for (const xlink* l = streams.phonemes->root->links->next; l != streams.phonemes->root->links; l = l->next) {
      cell* c = pro_cell(l->target);
      const char* label = cell_pget(pro_key::label, c);
      const std::string one = l->target->owner_stream == streams.items ? "#" + std::to_string(cell_iget(pro_key::type, c))
                              : label != nullptr                       ? std::string(label)
                                                                       : std::string("?");
      out += (out.empty() ? "" : " ") + one;
    }
    return out;
  }

  mutable kvx::test::TestEngine te;
  ProsodyStreams streams{};

 private:
  std::string constituent(const node* c) const {
    std::string out = "(" + std::to_string(int_of(pro_key::form, c));
    for (const xlink* l = c->links->next; l != c->links; l = l->next) {
      if (node_is_child(c, l->target)) out += " " + constituent(l->target);
      else if (l->target->owner_stream == streams.words) out += " " + text_of(l->target);
    }
    return out + ")";
  }

  ProsodyCellPool m_words_pool;  // nodes the stages create
  ProsodyCellPool m_items_pool;  // incoming records
  RecencyTable* m_recency;
  stream* m_all[6]{};
};

}  // namespace protest
