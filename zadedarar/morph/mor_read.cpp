// The readers of the morphology's text files: lexicons and automata.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "global/syc/sykimpl.h"
#include "zadedarar/morph/mor_build.h"
#include "zadedarar/morph/mor_tree_internal.h"

namespace {

// Parses line-based text into MorData: lexicon lines become entries chained at tree nodes, grammar
// lines become transitions and accepting states of the one automaton in data.nfa. Both readers
// take lines from next_line, pass over blank ones and split the rest into at most four fields
// before numbers and capacities are checked. Lexicon entries add up over successive files, while
// each grammar that opens replaces the automaton before it.
struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// One line of a file: its text without the comment and the line end, and
// whether it was too long (a line longer than MOR_LINE - 1 characters).
struct Line {
  char text[MOR_LINE + 1];
  bool too_long;
};

// The next line, false at the end of the file. A line that is too long is
// read to its end and returned cut.
bool next_line(FILE* f, Line* line) {
  if (std::fgets(line->text, sizeof line->text, f) == nullptr) return false;
  size_t n = std::strlen(line->text);
  line->too_long = false;
  // A line of 999 characters and its newline just fill the 1000 that fgets can return; a full
  // buffer without a newline means the line goes on. A carriage return or a comment counts towards
  // this length, since both are cut only afterwards.
  if (n > 0 && line->text[n - 1] == '\n') {
    line->text[--n] = '\0';
  } else if (n >= sizeof line->text - 1) {
    line->too_long = true;
    int c;
    while ((c = std::fgetc(f)) != EOF && c != '\n') {
    }
  }
  if (n >= MOR_LINE) line->too_long = true;
  if (n > 0 && line->text[n - 1] == '\r') line->text[--n] = '\0';
  if (char* hash = std::strchr(line->text, '#')) *hash = '\0';
  return true;
}

// Up to max white-space separated fields of a line, cut in place.
int split_fields(char* text, char** fields, int max) {
  int count = 0;
  char* p = text;
  while (count < max) {
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == '\f' || *p == '\v') ++p;
    if (*p == '\0') break;
    fields[count++] = p;
    while (*p != '\0' && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n' && *p != '\f' && *p != '\v') ++p;
    // Stops at the NUL, because stepping past it would leave the buffer.
    if (*p == '\0') break;
    *p++ = '\0';
  }
  return count;
}

// A decimal integer field that fits in 16 bits.
bool read_int16(const char* field, int* value) {
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(field, &end, 10);
  // The whole field must be a number, so "12a" fails. On failure the caller's value stays as it
  // was.
  if (end == field || *end != '\0' || errno != 0 || v < -32768 || v > 32767) return false;
  *value = static_cast<int>(v);
  return true;
}

bool blank(const char* text) { return text[strspn(text, " \t\r\n\f\v")] == '\0'; }

// Splitting at white space can't yield an empty field, so a lone "%" stands for the empty string.
const char* empty_marker(const char* field) { return std::strcmp(field, "%") == 0 ? "" : field; }

// One lexicon line: its entry, hung in the tree at the end of its key.
void add_lexicon_line(SycProcess* engine, MorData& data, char* text, int type) {
  char copy[MOR_LINE + 1];
  // split_fields writes NULs into the text, so the messages need this copy. It reads MOR_LINE + 1
  // bytes whatever the string's length: text must point to the start of a full Line buffer.
  std::memcpy(copy, text, sizeof copy);
  char* fields[4];
  int count = split_fields(text, fields, 4);
  int quality = 1;
  // A bad quality takes the same error path as a line with too few fields; without a fourth field
  // the quality stays 1.
  if (count == 4 && !read_int16(fields[3], &quality)) count = 0;
  if (count < 3) {
    SycMsg(engine, SYC_LVL_FATALE, "*** error in lexicon entry: '%s'\n", copy);
    return;
  }
  const int category = mor_symbol_index(engine, data, fields[0]);
  if (category < 0) return;
  if (data.entry_count >= MOR_ENTRIES) {
    SycMsg(engine, SYC_LVL_FATALE, "*** too many lexicon entries\n");
    return;
  }
  const char* key = empty_marker(fields[1]);
  const char* second = empty_marker(fields[2]);
  const int node = mor_tree::add_key(engine, data, key);
  if (node < 0) return;
  MorLexEntry& entry = data.entries[data.entry_count];
  entry.type = static_cast<int16_t>(type);
  entry.category = static_cast<int16_t>(category);
  entry.key = type == MOR_TYPE_GRAPHEMIC ? mor_store_string(engine, data, key) : MOR_UNKNOWN_OFFSET;
  entry.second = mor_store_string(engine, data, second);
  entry.quality = static_cast<int16_t>(quality);
  // The new entry goes to the head of the node's chain: if entry 5 and then entry 9 share a key,
  // the node leads to 9, then 5, then -1.
  entry.next = data.nodes[node].entry;
  data.nodes[node].entry = static_cast<int16_t>(data.entry_count);
  ++data.entry_count;
}

void declare_accepting(SycProcess* engine, MorData& data, int state, const char* symbol) {
  MorNfa& nfa = data.nfa;
  // A state has to be known before it can accept: apart from state 0, a transition naming it or a
  // higher state must come earlier in the file.
  if (state < 0 || state >= nfa.state_count || state >= MOR_STATES) {
    SycMsg(engine, SYC_LVL_FATALE, "*** illegal NFA accepting state %d specified\n", state);
    return;
  }
  int category = 0;
  if (std::strcmp(symbol, "%%") != 0) {
    category = mor_symbol_index(engine, data, symbol);
    if (category < 0) return;
  }
  // The repeated definition is only reported; the later category replaces the earlier one.
  if (nfa.accepting[state] != -1) {
    SycMsg(engine, SYC_LVL_FATALE, "*** accepting state %d multiply defined\n", state);
  }
  nfa.accepting[state] = static_cast<int16_t>(category);
}

void add_transition(SycProcess* engine, MorData& data, int from, const char* symbol_name, int to, int quality) {
  MorNfa& nfa = data.nfa;
  if (nfa.transition_count >= MOR_TRANSITIONS) {
    SycMsg(engine, SYC_LVL_FATALE, "*** too many transitions in NFA\n");
    return;
  }
  // A negative target never gets here, since add_grammar_line treats it as an accepting state.
  // Checking before the symbol lookup keeps a rejected line from adding a symbol.
  if (from < 0 || from >= MOR_STATES || to >= MOR_STATES) {
    SycMsg(engine, SYC_LVL_FATALE, "*** too many states in NFA\n");
    return;
  }
  const int symbol = mor_symbol_index(engine, data, symbol_name);
  if (symbol < 0) return;
  MorTransition& t = nfa.transitions[nfa.transition_count];
  t.from = static_cast<int16_t>(from);
  t.symbol = static_cast<int16_t>(symbol);
  t.to = static_cast<int16_t>(to);
  t.quality = static_cast<int16_t>(quality);
  // Transitions on one symbol are chained newest first, whatever their source state.
  t.next = nfa.first[symbol];
  nfa.first[symbol] = nfa.transition_count;
  ++nfa.transition_count;
  // States are numbered from 0, so a transition from 3 to 7 raises the count to at least 8.
  const int highest = from > to ? from : to;
  if (highest + 1 > nfa.state_count) nfa.state_count = static_cast<int16_t>(highest + 1);
}

void add_grammar_line(SycProcess* engine, MorData& data, char* text) {
  char copy[MOR_LINE + 1];
  std::memcpy(copy, text, sizeof copy);
  char* fields[4];
  const int count = split_fields(text, fields, 4);
  int from = 0;
  if (count == 0 || !read_int16(fields[0], &from)) return;  // no first field: skipped
  int to = 0;
  int quality = 1;
  const bool ok = count >= 3 && read_int16(fields[2], &to) && (count < 4 || read_int16(fields[3], &quality));
  if (!ok) {
    SycMsg(engine, SYC_LVL_FATALE, "*** error in NFA transition: '%s'\n", copy);
    return;
  }
  // The sign of the third field selects the kind of line: "5 N -1" makes state 5 accept with
  // category N, "5 N 6" adds a transition on N.
  if (to < 0) {
    declare_accepting(engine, data, from, fields[1]);
  } else {
    add_transition(engine, data, from, fields[1], to, quality);
  }
}

void clear_nfa(MorNfa& nfa) {
  nfa.transition_count = 0;
  // State 0 exists from the start, so it can be declared accepting without any transition. Old
  // transition records may stay, as resetting the count and the chain heads makes them
  // unreachable.
  nfa.state_count = 1;
  for (int16_t& a : nfa.accepting) a = -1;
  for (int16_t& f : nfa.first) f = -1;
}

}  // namespace

bool mor_read_lexicon(SycProcess* engine, MorData& data, const char* path, int type) {
  File f(std::fopen(path, "r"));
  if (!f) {
    SycMsg(engine, SYC_LVL_FATALE, "*** lexicon file '%s' not opened\n", path);
    return false;
  }
  Line line;
  while (next_line(f.get(), &line)) {
    if (line.too_long) {
      SycMsg(engine, SYC_LVL_FATALE, "*** error in lexicon entry: '%.60s...'\n", line.text);
      continue;
    }
    if (!blank(line.text)) add_lexicon_line(engine, data, line.text, type);
  }
  return true;
}

bool mor_read_grammar(SycProcess* engine, MorData& data, const char* path) {
  File f(std::fopen(path, "r"));
  if (!f) {
    SycMsg(engine, SYC_LVL_FATALE, "*** grammar file '%s' not opened\n", path);
    return false;
  }
  // Cleared only once the file is open, so a failed open leaves the previous automaton intact.
  clear_nfa(data.nfa);
  Line line;
  while (next_line(f.get(), &line)) {
    if (line.too_long) {
      SycMsg(engine, SYC_LVL_FATALE, "*** error in NFA transition: '%.60s...'\n", line.text);
      continue;
    }
    if (!blank(line.text)) add_grammar_line(engine, data, line.text);
  }
  return true;
}
