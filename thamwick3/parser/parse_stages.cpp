// The four stages of a block's parse.
#include <cstring>
#include <string_view>

#include "thamwick3/parser/parse_module.h"
#include "thamwick3/parser/parse_tables.h"

namespace {

constexpr const char* kSource = ParsePolicy::kSource;
constexpr const char* kHyphenComment = "_HYPHEN_";

// Empties the block's lists; their room is kept for the next block.
void clear_lists(ParsePolicy& p) {
  p.texts.clear();
  p.tokens.clear();
  p.list.clear();
}

// Stage 1: the brackets and tags of the block's cells.
void collect_tokens(ParseStock& stock) {
  ParsePolicy& p = stock.policy;
  clear_lists(p);
  p.tagCount = p.bracketCount = 0;
  for (int i = 0; i < stock.count(); ++i) {
    cell* c = stock.block_cell(i);
    if (const char* bracket = cell_pget(Lng_HLP_bracket, c); bracket != nullptr && parse_is_bracket(bracket)) {
      p.texts.emplace_back(bracket);
      ++p.bracketCount;
    }
    if (const char* tag = cell_pget(Lng_HLP_tag, c)) {
      p.texts.push_back(parse_token_tag(tag, cell_pget(Lng_HLP_comment, c)));
      ++p.tagCount;
    }
  }
  for (const std::string& text : p.texts) p.tokens.push_back(text.c_str());
  p.tokenCount = static_cast<int>(p.tokens.size());
  p.otherCount = stock.count() - p.tokenCount;
}

// Stage 2: pre-parse and rebracketing; false when the block is too big to
// parse (it passes unparsed).
bool build_parse(ParseStock& stock) {
  ParsePolicy& p = stock.policy;
  SycProcess* engine = stock.head.task->engine;
  p.listLength = preparse(engine, p.tokens, &p.list);
  const int items = p.listLength + p.otherCount;
  if (items >= NLP_CELLS || p.listLength >= NLP_CELLS) {
    SycMsg(engine, SYC_LVL_TRACE, "%s (%d): too many items (%d >= NLP_CELLS)\n", kSource, __LINE__, items);
    clear_lists(p);
    return false;
  }
  rebracket(engine, p.list, stock.head.verbose != 0);
  return true;
}

// Stage 4: one bracket record per bracket of the parse, in order with the
// word records; the pre-processor's bracket cells are recycled.
void rebuild_block(ParseStock& stock) {
  ParsePolicy& p = stock.policy;
  std::vector<cell*>& order = p.order;
  std::vector<cell*>& recycled = p.recycled;
  order.clear();
  recycled.clear();
  size_t m = 0;
  int fresh = 0;
  const int count = stock.count();
  auto put_brackets = [&] {
    for (; m < p.list.size() && parse_is_bracket(p.list[m]); ++m) {
      cell* c = nullptr;
      if (!recycled.empty()) {
        c = recycled.back();
        recycled.pop_back();
      } else if (count + fresh < NLP_CELLS) {
        c = stock.fresh_cell(fresh++);
      } else {
        continue;  // no cell left: cannot happen within the size check
      }
      cell_pset(Lng_HLP_bracket, p.list[m], c);
      order.push_back(c);
    }
  };
  for (int i = 0; i < count; ++i) {
    cell* c = stock.block_cell(i);
    put_brackets();
    const bool has_tag = cell_pget(Lng_HLP_tag, c) != nullptr;
    if (cell_pget(Lng_HLP_bracket, c) != nullptr) {
      if (!has_tag && cell_pget(Lng_HLP_word, c) == nullptr && cell_pget(Lng_HLP_punct, c) == nullptr) {
        cell_clear(c);
        recycled.push_back(c);
        continue;
      }
      cell_zap_key(Lng_HLP_bracket, c);  // the record stays; its bracket is replaced
    }
    order.push_back(c);
    if (has_tag) ++m;
  }
  // The closing brackets after the last tag, also when no held item ends
  // the block.
  put_brackets();
  stock.rebuild(order, recycled);
  clear_lists(p);
}

}  // namespace

std::string parse_token_tag(const char* tag, const char* comment) {
  if (std::strcmp(tag, "(") == 0) return "-LRB-";
  if (std::strcmp(tag, ")") == 0) return "-RRB-";
  if (tag[0] == ':' && comment != nullptr && std::strcmp(comment, kHyphenComment) == 0) return "-HYPHEN-";
  return tag;
}

bool enlp_parse_step(ParseStock& stock) {
  ParsePolicy& p = stock.policy;
  if (p.stage == 0) p.stage = 1;
  switch (p.stage) {
    case 1:
      collect_tokens(stock);
      p.stage = 2;
      return false;
    case 2:
      if (!build_parse(stock)) {
        p.stage = 0;
        return true;
      }
      p.stage = 3;
      return false;
    case 3:
      label_constituents(stock.head.task->engine, p.list, p.scores);
      p.stage = 4;
      return false;
    default:
      rebuild_block(stock);
      p.stage = 0;
      return true;
  }
}

bool ParsePolicy::process(ParseStock& stock) { return enlp_parse_step(stock); }

void ParsePolicy::reset(ParseStock&) {
  clear_lists(*this);
  stage = tagCount = bracketCount = tokenCount = otherCount = listLength = 0;
}
