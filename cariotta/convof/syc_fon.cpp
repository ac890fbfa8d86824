// bfon: the words of a phrase (SYC_BRZ_HLP records from bgra) get their
// phoneme tokens, stress and syllables and go on as SYC_BRZ_HLP records;
// every other item keeps its place among them.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/bounded.h"
#include "cariotta/common/bra_phrase.h"
#include "cariotta/common/brz_hlp.h"
#include "cariotta/convof/syc_fon.h"

namespace {

constexpr const char* kSource = "cariotta/convof/syc_fon";
constexpr BraModuleTexts kTexts = {kSource, "ERREUR fonprocess\n", "ERREUR SycKeep\n", 2016};
// Class 11 is what bgra_class_of gives a word marked BGRA_PUNCTUATION, since 2048 is bit 11.
constexpr int kPunctuationClass = 11;

bool is_stop_token(const std::string& token) {
  return token == "." || token == "!" || token == "?" || token == "," || token == ";" || token == ":";
}

// Copies the text with its NUL into a malloc block, because the phoneme array holds bare pointers
// that must outlive the caller's string.
char* new_token(const std::string& text) {
  auto* copy = static_cast<char*>(std::malloc(text.size() + 1));
  std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

// The tokens of a converted string, up to a punctuation token.
void set_tokens(bra_word* word, const std::string& converted) {
  // Two blanks in a row give an empty token, which is skipped. A stop token ends the loop, so "kk
  // aa , ss" leaves only kk and aa.
  size_t at = 0;
  while (at < converted.size()) {
    const size_t blank = converted.find(' ', at);
    const size_t end = blank == std::string::npos ? converted.size() : blank;
    const std::string token = converted.substr(at, end - at);
    at = end + 1;
    if (token.empty()) continue;
    if (is_stop_token(token)) break;
    ptr_array_push(&word->phonemes, new_token(token));
  }
}

// The tokens of an array joined by blanks into out (capacity cap).
void join_tokens(const ptr_array& tokens, std::string* out) {
  // Runs over the capacity, not the count, because slots may be null in between.
  for (unsigned i = 0; i < tokens.capacity; ++i) {
    const auto* t = static_cast<const char*>(tokens.slots[i]);
    if (t == nullptr) continue;
    if (!out->empty() && out->back() != ' ') *out += ' ';
    *out += t;
  }
}

// Words without a transcription are gathered as bra_word objects by read_item, converted, stressed
// and cut into syllables by process, and sent as fresh records by emit. Records that already carry
// a transcription are only rewritten, and skip the conversion.
class BfonCtx final : public BraPhraseModule {
 public:
  static constexpr const char* kSource = ::kSource;

  BfonCtx() : BraPhraseModule(kTexts) {}

  bool Open(SycTask* task, int32_t* voices, int /*argc*/, char** /*argv*/) {
    open_phrase(task, voices);
    return true;
  }

 protected:
  void read_item(SycItem item) override;
  bool process() override;
  void emit() override;

 private:
  // Converts up to BFON_WORDS words of the phrase.
  void convert(const std::vector<bra_word*>& words);
  void emit_word(const bra_word& word);
};

// Each path must either release the item or hand it to keep. Validity is checked first, because
// the later branches read fields straight from the payload.
void BfonCtx::read_item(SycItem item) {
  uint8_t* record = SycItemPayload(item);
  if (item.kind == SYC_BRZ_HLP && !brz_valid(record, SycItemSize(item))) {
    SycMsg(engine(), SYC_LVL_ATTENTION, "%s: malformed SYC_BRZ_HLP record of %d bytes dropped\n", kSource,
           SycItemSize(item));
    SycRelease(task(), &item);
    return;
  }
  // An empty transcription field means the word still has to be converted; stress and class are
  // carried over from the record.
  if (item.kind == SYC_BRZ_HLP && brz_xsc(record)[0] == '\0') {
    if (make_room(1, 0)) {
      bra_word* word = bra_word_new(brz_word(record));
      word->stress = brz_stress(record);
      word->klass = brz_class(record);
      add_word(word);
    }
    SycRelease(task(), &item);
    return;
  }
  if (!make_room(1, 1)) {
    SycRelease(task(), &item);
    return;
  }
  // The rewrite happens in place before the item is kept, since no bra_word is made here for
  // process to work on.
  if (item.kind == SYC_BRZ_HLP) bfon_copy_transcription(record);
  keep(item);
}

void BfonCtx::convert(const std::vector<bra_word*>& words) {
  std::vector<const char*> texts;
  texts.reserve(words.size());
  // A null text becomes an empty string instead of being left out, so that converted[k] still
  // belongs to words[k].
  for (const bra_word* w : words) texts.push_back(w->text != nullptr ? w->text : "");
  std::vector<std::string> converted;
  if (transcribe_words(texts, &converted)) SycMsg(engine(), SYC_LVL_ATTENTION, "%s", "Transcription truncated.\n");
  for (size_t k = 0; k < words.size(); ++k) {
    set_tokens(words[k], converted[k]);
    // Stress is placed once the word's tokens are in its array, and before process calls
    // syllabify, which sets the stress position.
    place_stress(&words[k]->phonemes);
  }
}

bool BfonCtx::process() {
  std::vector<bra_word*> all;
  ptr_iter it;
  for (ptr_iter_init(&it, &words()); ptr_iter_more(&it);) {
    if (auto* w = static_cast<bra_word*>(ptr_iter_next(&it))) all.push_back(w);
  }
  // transcribe_words takes at most BFON_WORDS words, so 900 words go as 0-399, 400-799 and
  // 800-899.
  for (size_t from = 0; from < all.size(); from += BFON_WORDS) {
    const size_t to = std::min(all.size(), from + BFON_WORDS);
    convert(std::vector<bra_word*>(all.begin() + static_cast<std::ptrdiff_t>(from),
                                   all.begin() + static_cast<std::ptrdiff_t>(to)));
  }
  for (bra_word* w : all) {
    // Syllables already present are left alone, and punctuation gets none.
    if (w->klass != kPunctuationClass && ptr_array_count(&w->syllables) == 0) syllabify(w);
  }
  return true;
}

void BfonCtx::emit_word(const bra_word& word) {
  SycItem out = SycItemMake(SYC_BRZ_HLP, 0);
  out.length = BRZ_RECORD_SIZE;
  // Without a block for the record the word is skipped and nothing is put.
  if (SycTake(task(), &out) < 0) return;
  uint8_t* record = SycItemPayload(out);
  brz_fill(record, word.text != nullptr ? word.text : "", word.stress, word.klass);
  std::string tokens;
  join_tokens(word.phonemes, &tokens);
  brz_set_xsc(record, tokens.c_str());
  std::string syllables;
  for (unsigned i = 0; i < word.syllables.capacity; ++i) {
    const auto* syllable = static_cast<const ptr_array*>(word.syllables.slots[i]);
    if (syllable == nullptr) continue;
    std::string part;
    join_tokens(*syllable, &part);
    syllables += part + " - ";
  }
  // Each syllable was followed by " - ", so the last three characters go: "kk aa - zz aa - "
  // without its closing separator is "kk aa - zz aa". A word without syllables leaves the string
  // empty.
  if (syllables.size() >= 3) syllables.resize(syllables.size() - 3);
  brz_set_phon(record, syllables.c_str());
  SycPut(task(), &out);
}

void BfonCtx::emit() {
  emit_in_order([](const SycItem&) { return false; },
                [this](const bra_word& word, SycItem*) {
                  SykFlushed(task());
                  emit_word(word);
                });
}

// The transcription's codes, stress and syllable marks.
struct GivenToken {
  std::string code;  // empty for a syllable mark
  bool stressed = false;
};

// Splits codes that are written together: "kk'aa-zzaa" gives kk, a stressed aa, a syllable mark,
// zz and aa. A stress mark waits for the next code, even across a syllable mark, and is then
// cleared.
std::vector<GivenToken> read_given(const char* text) {
  std::vector<GivenToken> out;
  bool stress = false;
  for (const char* p = text; *p != '\0';) {
    if (*p == '\'' || *p == '*' || *p == '-' || *p == '.') {
      if (*p == '-' || *p == '.') out.push_back({"", false});
      if (*p == '\'' || *p == '*') stress = true;
      ++p;
      // One blank after a mark is skipped, or it would be read as the first character of a code.
      if (*p == ' ') ++p;
      continue;
    }
    // Codes are two characters long; a lone last character forms a code by itself, so the read
    // never passes the NUL.
    const size_t n = p[1] != '\0' ? 2 : 1;
    out.push_back({std::string(p, n), stress});
    stress = false;
    p += n;
  }
  return out;
}

}  // namespace

void bfon_copy_transcription(uint8_t* record) {
  // The field is parsed completely before anything is written, because brz_set_xsc below
  // overwrites the text being read. From "kk'aa-zzaa" the syllable field becomes "kk 'aa - zz aa"
  // and the transcription "kk 'aa zz aa".
  const std::vector<GivenToken> given = read_given(brz_xsc(record));
  std::string phonemes;
  std::string transcription;
  bool any_stress = false;
  for (const GivenToken& t : given) {
    if (t.code.empty()) {
      phonemes += "- ";
      continue;
    }
    const std::string code = (t.stressed ? "'" : "") + t.code;
    any_stress = any_stress || t.stressed;
    phonemes += code + " ";
    if (!transcription.empty()) transcription += ' ';
    transcription += code;
  }
  if (!phonemes.empty() && phonemes.back() == ' ') phonemes.pop_back();
  brz_set_phon(record, phonemes.c_str());
  brz_set_xsc(record, transcription.c_str());
  // Without a stress mark the record keeps the stress byte it came with.
  if (any_stress) brz_set_stress(record, 1);
  if (brz_class(record) == 0) brz_set_class(record, BRA_CLASS_NONE);
}

SycModuleDesc bfon_module_desc() { return syc::ModuleRow<BfonCtx>(BFON_DESCRIPTOR); }
