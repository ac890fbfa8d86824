// bgra: gathers the words of a phrase, gives each a grammatical class and
// sends one SYC_BRZ_HLP record per word; every other item keeps its place
// among the words.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/bounded.h"
#include "cariotta/common/bra_phrase.h"
#include "cariotta/common/brz_hlp.h"
#include "cariotta/gramm/bgra.h"
#include "global/appl/except.h"
#include "global/lib_ucs/yyy_cell/hlp_record.h"

namespace {

constexpr const char* kSource = "cariotta/gramm/syc_gra";
constexpr BraModuleTexts kTexts = {kSource, "ERREUR  graprocess\n", "ERREUR SycRead\n", 2000};
constexpr int kWordMax = BRA_WORD_TEXT_SIZE - 1;

// The word, transcription and tag a kept item gives the word after it:
// a user exception, or a helper record that came with a transcription.
struct GivenForm {
  // The pointers are not owned. For a helper record they are taken from the record the caller
  // passed, so they must be used before that record is loaded again.
  const char* word = nullptr;
  const char* xsc = nullptr;
  const char* tag = nullptr;
};

// False for any other item (out may be null when only that is asked).
bool given_form(const SycItem& item, LngHlpRecord* record, GivenForm* out) {
  GivenForm given;
  if (item.kind == SYC_EXCEPT) {
    given = {exc_item_word(item), exc_item_phon(item), exc_item_cat(item)};
  } else if (item.kind == SYC_BRA_HLP) {
    const int used = hlp_record_load(record, item);
    given = {hlp_field(*record, HLP_WORD, used), hlp_field(*record, HLP_XSC, used), hlp_field(*record, HLP_TAG, used)};
  } else {
    return false;
  }
  if (out != nullptr) *out = given;
  // The word and the transcription are both required; the tag may be missing, as tag_class takes
  // null.
  return given.word != nullptr && given.word[0] != '\0' && given.xsc != nullptr && given.xsc[0] != '\0';
}

// The class a tag names: a decimal number of a class (0 to 13), else -1.
int tag_class(const char* tag) {
  // Three digits at most keep the value below 1000, so the sum cannot overflow. "7" and "007" both
  // give 7, while "14" is above the last class and gives -1.
  if (tag == nullptr || tag[0] == '\0' || std::strlen(tag) > 3) return -1;
  int value = 0;
  for (const char* p = tag; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return -1;
    value = value * 10 + (*p - '0');
  }
  return value <= BRA_CLASS_NONE ? value : -1;
}

// Incoming items pass through read_item, which turns them into words, keeps them or releases them.
// process then classes the gathered words together, and emit writes the records, going back to the
// kept items for transcriptions and tags. An item kept in the phrase must not be released by the
// reader, and one that is not kept must be.
class BgraCtx final : public BraPhraseModule {
 public:
  // The :: is needed because the plain name would already mean the member being declared.
  static constexpr const char* kSource = ::kSource;

  BgraCtx() : BraPhraseModule(kTexts) {}
  ~BgraCtx() override {
    // The pointer is null when Open was not called or could not open the lexicon, and then there
    // is nothing to unload.
    if (m_stad != nullptr) SycUnloadStad(engine(), 1, bgra_unload_lexicon, SYC_STAD_EXEC, m_stad);
  }

  bool Open(SycTask* task, int32_t* voices, int /*argc*/, char** /*argv*/) {
    open_phrase(task, voices);
    m_stad = bgra_open_lexicon(task->engine, kSource, &m_lexicon);
    return m_stad != nullptr;
  }

 protected:
  void read_item(SycItem item) override;
  bool process() override;
  void emit() override;

 private:
  // A new word of at most 50 characters (of the n of text); false when
  // making room for it failed.
  bool new_word(const char* text, size_t n);
  // Keeps the item and adds its word after it.
  bool keep_with_word(SycItem item, const char* word);
  void read_text(SycItem item);
  void read_helper(SycItem item);
  void read_exception(SycItem item);
  void read_record(SycItem item);
  // Emits the word's record; its own kept item (or null) gives its
  // transcription and its class.
  void emit_word(const bra_word& word, SycItem* own);

  SycStad* m_stad = nullptr;
  BgraLexicon m_lexicon;
  // Scratch space shared by read_helper and given_form; every load overwrites it, so no field may
  // be held across another load.
  LngHlpRecord m_record{};
};

bool non_empty(const char* text) { return text != nullptr && text[0] != '\0'; }

bool BgraCtx::new_word(const char* text, size_t n) {
  // Room is secured before the word is created, so a failure leaves nothing to undo.
  if (!make_room(1, 0)) return false;
  char word[BRA_WORD_TEXT_SIZE];
  kvx::bounded_copy_n(word, sizeof word, text, n);
  add_word(bra_word_new(word));
  return true;
}

bool BgraCtx::keep_with_word(SycItem item, const char* word) {
  // Room for both the word and the item is asked for at once, so either both go in or neither
  // does. On false the item still belongs to the caller, who must release it.
  if (!make_room(2, 1)) return false;
  // The item has to go in before the word, since a kept item gives its form to the word that
  // follows it.
  keep(item);
  add_word(bra_word_new(word));
  return true;
}

void BgraCtx::read_text(SycItem item) {
  const auto* text = reinterpret_cast<const char*>(SycItemPayload(item));
  // The length is bounded by the item's size, so a payload without a closing NUL is not read past
  // its end.
  size_t n = text != nullptr ? strnlen(text, static_cast<size_t>(SycItemSize(item))) : 0;
  if (n > static_cast<size_t>(kWordMax)) {
    SycMsg(engine(), SYC_LVL_ATTENTION, "L'item lu depasse la longueur maximale fixee pour un mot, lng = %d\n",
           static_cast<int>(n));
    n = kWordMax;
  }
  // new_word copies the text into a buffer of its own, so the item can be released afterwards
  // whether or not a word was added.
  if (text != nullptr) new_word(text, n);
  SycRelease(task(), &item);
}

void BgraCtx::read_helper(SycItem item) {
  const int used = hlp_record_load(&m_record, item);
  const char* word = hlp_field(m_record, HLP_WORD, used);
  const char* xsc = hlp_field(m_record, HLP_XSC, used);
  const char* punct = hlp_field(m_record, HLP_PUNCT, used);
  // Only a record with both word and transcription is kept, because emit_word needs it again.
  // Otherwise the word, or failing that the punctuation, is copied out as a plain word and the
  // record is released.
  if (non_empty(word) && non_empty(xsc)) {
    // Once kept, the item must not reach the release below; when keeping fails it does, and its
    // word is lost with it.
    if (keep_with_word(item, word)) return;
  } else if (non_empty(word)) {
    new_word(word, std::strlen(word));
  } else if (non_empty(punct)) {
    new_word(punct, std::strlen(punct));
  }
  SycRelease(task(), &item);
}

void BgraCtx::read_exception(SycItem item) {
  GivenForm given;
  if (given_form(item, &m_record, &given) && keep_with_word(item, given.word)) return;
  SycRelease(task(), &item);
}

void BgraCtx::read_record(SycItem item) {
  const uint8_t* record = SycItemPayload(item);
  // The record is checked before its word is read. Only the word is taken over; the class is
  // worked out afresh in process.
  if (brz_valid(record, SycItemSize(item))) {
    new_word(brz_word(record), std::strlen(brz_word(record)));
  } else {
    SycMsg(engine(), SYC_LVL_ATTENTION, "%s: malformed SYC_BRZ_HLP record of %d bytes dropped\n", kSource,
           SycItemSize(item));
  }
  SycRelease(task(), &item);
}

void BgraCtx::read_item(SycItem item) {
  switch (item.kind) {
    case SYC_TXT:
    case SYC_PTM_WORD:
      read_text(item);
      return;
    case SYC_BRA_HLP:
      read_helper(item);
      return;
    // Separators leave no trace in the phrase: they become no word and are not kept in place.
    case SYC_PTM_SEPR:
      SycRelease(task(), &item);
      return;
    case SYC_EXCEPT:
      read_exception(item);
      return;
    case SYC_BRZ_HLP:
      read_record(item);
      return;
    default:
      if (make_room(1, 1)) {
        keep(item);
      } else {
        SycRelease(task(), &item);
      }
  }
}

bool BgraCtx::process() {
  std::vector<BgraWork> work;
  work.reserve(ptr_array_count(&words()));
  ptr_iter it;
  for (ptr_iter_init(&it, &words()); ptr_iter_more(&it);) {
    const auto* w = static_cast<bra_word*>(ptr_iter_next(&it));
    // Null entries are skipped here and in the second pass alike, which keeps the two in step.
    if (w == nullptr) continue;
    // Stops before any class has been written. The length test also ensures that the copy below is
    // not cut short.
    if (w->text == nullptr || std::strlen(w->text) > static_cast<size_t>(kWordMax)) return false;
    BgraWork entry{};
    kvx::bounded_copy(entry.text, sizeof entry.text, w->text);
    work.push_back(entry);
  }
  // The last argument marks the first word of the phrase.
  for (size_t i = 0; i < work.size(); ++i) bgra_categorise(m_lexicon, &work[i], i == 0);
  // Runs only after every word has its candidate bits, as it is given the whole phrase at once.
  bgra_disambiguate(work.data(), static_cast<int>(work.size()));
  size_t k = 0;
  for (ptr_iter_init(&it, &words()); ptr_iter_more(&it);) {
    // k advances only for a real word, so work[k] belongs to w even when the array holds null
    // entries.
    if (auto* w = static_cast<bra_word*>(ptr_iter_next(&it))) w->klass = bgra_class_of(work[k++].bits);
  }
  return true;
}

void BgraCtx::emit_word(const bra_word& word, SycItem* own) {
  SycItem out = SycItemMake(SYC_BRZ_HLP, 0);
  out.length = BRZ_RECORD_SIZE;
  // Without a buffer the word gets no record, and the phrase goes on with the next one.
  if (SycTake(task(), &out) < 0) return;
  uint8_t* record = SycItemPayload(out);
  brz_fill(record, word.text, 0, word.klass);
  GivenForm given;
  // The comparison keeps a transcription from being put on a word other than the one it was given
  // for.
  if (own != nullptr && given_form(*own, &m_record, &given) && std::strcmp(given.word, word.text) == 0) {
    brz_set_xsc(record, given.xsc);
    // A valid tag replaces the class that process chose; a missing or unusable one gives -1 and
    // leaves it alone.
    if (const int klass = tag_class(given.tag); klass >= 0) brz_set_class(record, klass);
  }
  SycPut(task(), &out);
}

void BgraCtx::emit() {
  // The first function only asks whether an item gives a form, so it passes no output; emit_word
  // loads the fields again when it needs them.
  emit_in_order([this](const SycItem& item) { return given_form(item, &m_record, nullptr); },
                [this](const bra_word& word, SycItem* own) { emit_word(word, own); });
}

}  // namespace

SycModuleDesc bgra_module_desc() { return syc::ModuleRow<BgraCtx>(BGRA_DESCRIPTOR); }
