// The block work of the tagger: stocking conversions, user exceptions and
// the tagging of a block.
#include <cstring>
#include <string>
#include <vector>

#include "global/appl/except.h"
#include "global/lib_ucs/ucs_codepage.h"
#include "thamwick3/tagger/tag_module.h"
#include "thamwick3/tagger/tag_steps.h"

namespace {

constexpr const char* kGarbage = "_GARBAGE_";

// The text converted from code page 1252 to 437 (characters without an
// equivalent dropped; the text never grows).
std::string to_cp437(const char* text) {
  std::string converted(text);
  converted.resize(ucs_cp1252_to_cp437(converted.data()));
  return converted;
}

// True when the conversion leaves every character of the text as it is
// (the usual case: plain ASCII).
bool cp437_unchanged(const char* text) {
  for (; *text != '\0'; ++text) {
    const unsigned char c = static_cast<unsigned char>(*text);
    if (ucs_table_cp1252_to_cp437[c] != c) return false;
  }
  return true;
}

void convert_field(const char* key, cell* c) {
  const char* text = cell_pget(key, c);
  if (text == nullptr || cp437_unchanged(text)) return;
  const std::string converted = to_cp437(text);
  if (converted == text) return;
  cell_zap_key(key, c);
  cell_pset(key, converted.c_str(), c);
}

// The token of a cell: its word, else its punctuation mark; false for a
// cell with neither.
bool cell_token(cell* c, TagToken* token) {
  if (const char* word = cell_pget(Lng_HLP_word, c)) {
    *token = {word, "", 'y'};
    return true;
  }
  if (const char* punct = cell_pget(Lng_HLP_punct, c)) {
    *token = {punct, "", 'p'};
    return true;
  }
  return false;
}

}  // namespace

int TagPolicy::read_helper(SycTask* task, SycItem* item, cell* c) {
  const int read = yyy_hlp_read(task, item, c);
  convert_field(Lng_HLP_word, c);
  convert_field(Lng_HLP_punct, c);
  return read;
}

bool TagPolicy::consume(TagStock& stock, SycItem& item) {
  if (item.kind != SYC_EXCEPT || !stock.head.active) return false;
  SycTask* task = stock.head.task;
  if (item.length != 0 && SycKeep(task, &item) < 0) {
    SycRelease(task, &item);
    return true;
  }
  const std::string word = to_cp437(exc_item_word(item));
  for (int i = stock.count() - 1; i >= 0 && !word.empty(); --i) {
    cell* c = stock.block_cell(i);
    const char* cell_word = cell_pget(Lng_HLP_word, c);
    if (cell_word == nullptr) continue;
    if (word == cell_word) {
      const char* category = exc_item_cat(item);
      const char* phon = exc_item_phon(item);
      if (*category != '\0') cell_pset(Lng_HLP_tag, category, c);
      if (*phon != '\0') cell_pset(Lng_HLP_xsc, phon, c);
    }
    break;
  }
  SycRelease(task, &item);
  return true;
}

bool TagPolicy::process(TagStock& stock) {
  etag_tag_block(stock);
  return true;
}

void etag_tag_block(TagStock& stock) {
  SycProcess* engine = stock.head.task->engine;
  TagPolicy& policy = stock.policy;
  TagSentence& sentence = policy.sentence;
  std::vector<cell*>& cells = policy.tokenCells;
  sentence.clear();
  cells.clear();
  for (int i = 0; i < stock.count(); ++i) {
    cell* c = stock.block_cell(i);
    TagToken token;
    if (!cell_token(c, &token)) continue;
    const char* comment = cell_pget(Lng_HLP_comment, c);
    if (const char* tag = cell_pget(Lng_HLP_tag, c)) {
      token.tags = tag;
      token.state = 'n';
      if (stock.head.checkTags) etag_check_lexicon_tags(engine, policy.lexicon, token.word.c_str(), tag);
    } else if (comment != nullptr && std::strcmp(comment, kGarbage) == 0) {
      token.tags = "SYM";
      token.state = 'n';
    }
    sentence.push_back(std::move(token));
    cells.push_back(c);
  }
  etag_tag_tokens(engine, policy.lexicon, sentence, stock.head.verbose != 0);
  for (size_t j = 0; j < sentence.size(); ++j) {
    if (!sentence[j].tags.empty()) cell_pset(Lng_HLP_tag, sentence[j].tags.c_str(), cells[j]);
  }
}
