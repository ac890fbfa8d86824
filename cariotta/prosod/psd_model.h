// The prosody model of a Brazilian Portuguese voice and the sentence it
// works on: the words of a sentence are checked, cut into phrases at their
// boundary marks, given position codes and durations, then an F0 contour
// by the voice's model (rules, concatenation of stored patterns, network,
// or the hybrid of the last two); the phonemes come out with pauses around
// the sentence and between its phrases.
#pragma once

#include <string>
#include <vector>

#include "cariotta/common/bra_word.h"
#include "cariotta/prosod/psd_files.h"
#include "cariotta/prosod/psd_phone.h"

// Model names, by the voice's prosody kind.
inline constexpr const char* PSD_HYBRID = "Hibrido";
inline constexpr const char* PSD_NETWORK = "RedeNeural";
inline constexpr const char* PSD_RULES = "Regras";
inline constexpr const char* PSD_CONCAT = "Concatenacao";

// Sentence modalities.
enum : int { PSD_DECLARATIVE = 0, PSD_EXCLAMATION = 2, PSD_QUESTION = 3 };
// Boundary kinds: before the first phrase 0, then "|" 1, "&" 2, "@" 3,
// ":" 4, "," 5 and the sentence end 6.
enum : int { PSD_START = 0, PSD_BAR = 1, PSD_AMP = 2, PSD_AT = 3, PSD_COLON = 4, PSD_COMMA = 5, PSD_END = 6 };
// Grammatical classes the model tests (cariotta/gramm).
enum : int {
  PSD_NOUN = 0, PSD_VERB = 1, PSD_ADJECTIVE = 2, PSD_ARTICLE = 3, PSD_PRONOUN = 4, PSD_NUMERAL = 5, PSD_ADVERB = 6,
  PSD_CONJUNCTION = 7, PSD_PREPOSITION = 8, PSD_CONTRACTION = 10, PSD_PUNCTUATION = 11, PSD_CAPITALISED = 12,
};
inline constexpr int PSD_MAX_WORDS = 1000;   // words of a sentence that take part in a context
inline constexpr int PSD_MAX_POINTS = 3000;  // F0 points of a phrase that are smoothed

struct psd_model;

struct psd_syllable {
  bool stressed = false;
  std::vector<psd_phone> phones;
};

struct psd_word {
  int syllable_count = 0;
  int stress = 0;
  std::vector<psd_syllable> syllables;
  std::string text;
  int klass = 0;
  int code1 = 0;
  int code2 = 0;
  bool focus = false;
};

struct psd_phrase {
  std::vector<psd_word> words;
  int syllables = 0;
  int position = 0;  // 0 first, 1 later non-final, 2 final after others, 3 final and first
  float start_top = 0, start_base = 0, end_top = 0, end_base = 0, start_f0 = 0, end_f0 = 0;
  int previous_kind = PSD_START;
  int kind = PSD_END;
};

struct psd_sentence {
  std::vector<psd_phrase> phrases;
  int modality = PSD_DECLARATIVE;
  const psd_model* model = nullptr;
  // D1 as the speaking rate (D0) sets it for this sentence: the model is
  // read only.
  float d1 = 0;
  const float& d(int i) const;
  const float& g(int i) const;
};

struct psd_model {
  std::string name;
  float d[PSD_D_COUNT] = {};
  float g[PSD_G_COUNT] = {};
  std::vector<F0Pattern> patterns;
  psd_network net;
  PhoneTable table;
};

inline const float& psd_sentence::d(int i) const { return i == 1 ? d1 : model->d[i]; }
inline const float& psd_sentence::g(int i) const { return model->g[i]; }

// Builds a voice's model from the loaded files; false when one of them is
// not what its decoder expects.
bool psd_model_init(psd_model* model, const char* description, const char* name, const PsdParameters& parameters,
                    const uint8_t* patterns, const uint8_t* synapses, size_t synapse_size);
// Runs the model on the words of a sentence (bra_word records whose extra
// block takes their boundary mark) and appends the phonemes and pauses to
// output: 0, or 3 when a word fails the check (nothing is changed then).
int psd_model_run(const psd_model* model, ptr_array* words, std::vector<psd_phone>* output);

// The steps, for the tests.
bool psd_check_words(ptr_array* words);
void psd_mark_boundaries(ptr_array* words);
int boundary_rank(const char* mark);
const char* psd_word_mark(const bra_word* word);
psd_sentence psd_build_sentence(const psd_model* model, ptr_array* words);
void psd_word_codes(psd_sentence* sentence);
void psd_durations(psd_sentence* sentence);
void psd_emit_sentence(const psd_sentence& sentence, std::vector<psd_phone>* output);

// Durations of the records.
int syllable_duration(const psd_syllable& s);
int word_duration(const psd_word& w);
int phrase_duration(const psd_phrase& p);
// The words of a sentence in order.
std::vector<psd_word*> sentence_words(psd_sentence* sentence);
// Every phoneme of a word, in order.
std::vector<psd_phone*> word_phones(psd_word* word);
// Multiplies every F0 point of the sentence by f, cut towards zero; with
// flatten, a sentence with any point below 20 becomes 200 throughout.
void scale_sentence_f0(psd_sentence* sentence, float f, bool flatten);

// The rule model (Regras).
void regras_sentence(psd_sentence* sentence);
void regras_phrase_frame(const psd_sentence& sentence, psd_phrase* phrase, int modality);
void regras_phrase_words(const psd_sentence& sentence, psd_phrase* phrase);
void regras_word(const psd_sentence& sentence, psd_word* word, const float line[4], float start, float end);
void regras_syllable(psd_syllable* syllable, float start, float end);
void line_at(const float line[4], float duration, float elapsed, float total, float out[4]);
// The syllable weights of a word (its syllables but the last), at most 20
// built; a word of more syllables repeats the last.
std::vector<float> regras_weights(const psd_sentence& sentence, int syllables, int stress);

// The concatenation model (Concatenacao).
struct WordContext {
  int left[5];
  int right[5];
};
int stress_category(int syllables, int stress, int previous);
int fallback_category(int category);
WordContext word_context(const std::vector<psd_word*>& words, size_t k);
// The category of every word of the sentence, a word without one taking its
// predecessor's.
std::vector<int> sentence_categories(const std::vector<psd_word*>& words);
bool f0_pattern_find(const std::vector<F0Pattern>& patterns, int code1, int code2, const WordContext& context,
                     int category, int klass, int focus, int flag, F0Pattern* out);
void f0_pattern_apply(psd_word* word, const F0Pattern& record);
void f0_syllable_triple(psd_syllable* syllable, int t0, int t1, int t2);
void concat_rescale_words(psd_sentence* sentence);
void f0_smooth(psd_sentence* sentence);
void concat_sentence(psd_sentence* sentence);

// The network and hybrid models (RedeNeural, Hibrido).
void nn_eval(const psd_network* net, const float* inputs, float* outputs);
int nn_vowel_code(const psd_syllable& syllable);
int nn_place_offset(int category, int syllables);
int nn_word(const psd_sentence& sentence, psd_word* word, int p, const WordContext& context, int category);
void nn_sentence(psd_sentence* sentence);
void hybrid_sentence(psd_sentence* sentence);
