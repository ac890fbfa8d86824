// The transcription of a buffered Italian sentence.
#include "arnello/fonetisore/ipho_sentence.h"

#include <cstring>
#include <string>

#include "arnello/fonetisore/ipho_drivers.h"
#include "arnello/fonetisore/mid_vowels.h"
#include "base/bounded.h"
#include "global/lib_ucs/yyy_cell/yyy_cell.h"

namespace {

constexpr int kCapacity = 1023;

bool is_conjunction(const char* word) {
  return std::strcmp(word, "e") == 0 || std::strcmp(word, "ma") == 0 || std::strcmp(word, "ed") == 0;
}

// The context of the word at k: decided by the first following item that
// holds a word, a bracket, a punctuation mark or a transcription
// (placeholders are passed over); when none decides, *context keeps what it
// had for the previous word.
void context_after(const SentenceBuffer& sentence, int k, std::string* context) {
  for (int j = k + 1; j < sentence.count(); ++j) {
    cell* next = sentence.item(j);
    if (ipho_has(next, Lng_HLP_word)) {
      const char* tag = ipho_word_context(next);
      *context = tag != nullptr ? tag : "";
      return;
    }
    if (ipho_has(next, Lng_HLP_bracket)) {
      *context = "FW";
      return;
    }
    if (ipho_has(next, Lng_HLP_punct) || ipho_has(next, Lng_HLP_xsc)) {
      *context = "";
      return;
    }
  }
}

// An F word (not FW) that runs on into the next word keeps its first-pass
// transcription: the stress pass is left out unless it stands second-last
// or a punctuation cell follows it.
bool runs_on(const SentenceBuffer& sentence, int k, const char* tag) {
  if (tag == nullptr || tag[0] != 'F' || tag[1] == 'W') return false;
  if (k == sentence.count() - 2) return false;
  return !(k + 1 < sentence.count() && ipho_has(sentence.item(k + 1), Lng_HLP_punct));
}

}  // namespace

bool ipho_has(cell* c, const char* key) { return cell_get_value_type(key, c) != 0; }

const char* ipho_word_context(cell* c) {
  const char* tag = cell_pget(Lng_HLP_tag, c);
  if (tag == nullptr) return nullptr;
  const char* word = cell_pget(Lng_HLP_word, c);
  return word != nullptr && is_conjunction(word) ? "FC" : tag;
}

void ipho_transcribe_sentence(SycTask* task, const SentenceBuffer& sentence) {
  char work[kCapacity + 1] = {};
  std::string context;
  for (int k = 0; k < sentence.count(); ++k) {
    cell* c = sentence.item(k);
    if (ipho_has(c, Lng_HLP_punct) || !ipho_has(c, Lng_HLP_word)) continue;
    const std::string word = cell_pget(Lng_HLP_word, c);
    context_after(sentence, k, &context);
    char* end = ipho_run_gp_lexer(task, word.c_str(), work, kCapacity);
    const char* user = cell_pget(Lng_HLP_xsc, c);
    if (user != nullptr) kvx::bounded_copy(work, sizeof work, user);
    const char* tag = cell_pget(Lng_HLP_tag, c);
    if (!runs_on(sentence, k, tag)) {
      bool retagged = false;
      end = ipho_run_st_lexer(task, work, work, tag, context.c_str(), kCapacity, &retagged);
      if (retagged) cell_pset(Lng_HLP_tag, "CV", c);
    }
    if (end == nullptr || end == work) {
      SycMsg(task->engine, SYC_LVL_ATTENTION, "%s (%d): failed to transcribe \"%s\"\n", IPHO_SOURCE, __LINE__,
             word.c_str());
    } else if (end == work + kCapacity) {
      SycMsg(task->engine, SYC_LVL_ATTENTION, "%s (%d): maximum transciption length exceeded for \"%s\"\n",
             IPHO_SOURCE, __LINE__, word.c_str());
    } else {
      if (user == nullptr) ipho_close_unstressed_mid_vowels(work);
      cell_pset(Lng_HLP_xsc, work, c);
    }
  }
}
