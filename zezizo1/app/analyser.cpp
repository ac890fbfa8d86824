// Rule compiler: the file's sections, external phones and groups.
#include <algorithm>
#include <cstring>
#include <new>

#include "zezizo1/app/analyser_internal.h"
#include "zezizo1/app/phone_table.h"

// Compiles a rule file section by section into linked records of a static-data segment.
// rule_compile builds one RuleCompiler per call and run drives it: each section reader starts on
// its keyword and leaves the token after its section as the current one, so control passes down
// the file with one token of look-ahead. Group members are stored as phone numbers found in the
// compiler's own table, so an external phone must be declared before a group names it. The base
// receives its phone table only when the whole file has compiled.
RuleCompiler::RuleCompiler(SycProcess* engine, int segment, FILE* file, const DicophonPhones* dictionary,
                           int32_t base)
    : m_engine(engine),
      m_segment(segment),
      m_table(*dictionary),
      m_phones(&m_table),
      m_base(base),
      m_tokens(engine, file) {}

// The result is false whatever the number, so a caller can report and fail in one statement.
bool RuleCompiler::error(int number) {
  SycMsg(m_engine, SYC_LVL_ATTENTION, "\nERR%d %s ! \n", number, rule_error_text(number));
  return false;
}

// A read failure is reported here, so callers just return false and add no message of their own.
// An overlong token has its own text, which quotes the line.
bool RuleCompiler::advance() {
  switch (m_tokens.next()) {
    case RuleTokenRead::Ok: return true;
    case RuleTokenRead::BadCharacter: return error(4);
    case RuleTokenRead::TooLong:
      SycMsg(m_engine, SYC_LVL_ATTENTION, "element de plus de %d caracteres dans la ligne : %s\n", RULE_TOKEN_MAX,
             m_tokens.line());
      return false;
  }
  return false;
}

bool RuleCompiler::section_keyword() const {
  return tok().is_keyword("EXTERNE_PHONEMES") || tok().is_keyword("GROUPES") || tok().is_keyword("PHONEMES") ||
         tok().is_keyword("UNITES");
}

// Returns the record's address and puts its link, the form in which records refer to each other,
// in *link. Link 0 means failure, which is why 0 can also end a list.
void* RuleCompiler::allocate(size_t size, int32_t* link, bool group_record, int line) {
  *link = SycStaticDataCalloc(m_engine, m_segment, 1, size);
  void* record = *link != 0 ? SycStaticDataAddr(m_engine, m_segment, *link) : nullptr;
  if (record == nullptr)
    SycMsg(m_engine, SYC_LVL_ATTENTION,
           group_record ? " erreur d'allocation dans le fichier %s ligne %d\n"
                        : " erreur d'allocation memoire dans le fichier %s ligne %d\n",
           RULE_SOURCE_ANALYSER, line);
  return record;
}

// The terminator is copied too, so even an empty text takes one byte and gets a link; 0 therefore
// means that the allocation failed.
int32_t RuleCompiler::copy_text(const std::string& text, int line) {
  int32_t link = 0;
  auto* copy = static_cast<char*>(allocate(text.size() + 1, &link, false, line));
  if (copy == nullptr) return 0;
  std::memcpy(copy, text.c_str(), text.size() + 1);
  return link;
}

bool RuleCompiler::run() {
  const int count = m_phones->count;
  // The count itself must be a valid index, since the empty label that ends the table is written
  // there.
  if (count < 0 || count >= DICOPHON_MAX_PHONES) {
    SycMsg(m_engine, SYC_LVL_ATTENTION, "Trop de phonemes : %d (max MAX_NBPHON=%d)\n", count, DICOPHON_MAX_PHONES);
    return false;
  }
  m_phones->labels[count][0] = '\0';
  // Cleared first and set by store_phones at the very end, so a compilation that stops in between
  // leaves 0 here.
  at<RuleBase>(m_base)->phones = 0;
  if (!advance()) return false;
  if (!tok().is_end() && !section_keyword()) return error(4);
  // The order of these tests fixes the order of the sections. Each may be absent, but a late one
  // is refused: GROUPES after PHONEMES reaches rule, which takes it for a bad focus (error 10).
  if (tok().is_keyword("EXTERNE_PHONEMES") && !externals()) return false;
  if (tok().is_keyword("GROUPES") && !groups()) return false;
  if (tok().is_keyword("PHONEMES") && !rules(false)) return false;
  if (tok().is_keyword("UNITES") && !rules(true)) return false;
  if (!tok().is_end()) return error(4);
  return store_phones();
}

bool RuleCompiler::store_phones() {
  int32_t link = 0;
  // The table is copied into the segment because m_table disappears with the compiler.
  auto* table = make<DicophonPhones>(&link, __LINE__);
  if (table == nullptr) return false;
  *table = m_table;
  at<RuleBase>(m_base)->phones = link;
  return true;
}

// ---------------------------------------------------------------------------
// EXTERNE_PHONEMES

bool RuleCompiler::externals() {
  for (;;) {
    if (!advance()) return false;
    // Commas are optional: "a, b" and "a b" declare the same two phones.
    if (tok().is_identifier()) {
      if (!declare_external(tok().text)) return false;
    } else if (!tok().is_op(',')) {
      break;
    }
  }
  const bool follows = tok().is_end() || tok().is_keyword("GROUPES") || tok().is_keyword("PHONEMES") ||
                       tok().is_keyword("UNITES");
  return follows || error(5);
}

bool RuleCompiler::declare_external(const std::string& name) {
  // A label takes two characters, so half the length of the labels is the index of the next free
  // one: 74 characters give index 37.
  const int index = phone_label_length(m_phones) / 2;
  // Both the new label and the end mark after it must fit, so the last index accepted is
  // DICOPHON_MAX_PHONES - 2.
  if (index >= DICOPHON_MAX_PHONES - 1) {
    SycMsg(m_engine, SYC_LVL_ATTENTION, "Trop de phonemes : %d (max MAX_NBPHON=%d)\n", index + 1,
           DICOPHON_MAX_PHONES);
    return false;
  }
  m_phones->labels[index][0] = name[0];
  // A one-letter name is padded with a space; of a longer name only two characters are kept.
  m_phones->labels[index][1] = name.size() > 1 ? name[1] : ' ';
  m_phones->type[index] = 0;
  m_phones->labels[index + 1][0] = '\0';
  return true;
}

// ---------------------------------------------------------------------------
// GROUPES

int RuleCompiler::group_position(const std::string& name) {
  // Position 0 is the group defined last, as group links each new one at the head. A position is
  // therefore good only until the next group is linked.
  int position = 0;
  for (int32_t link = at<RuleBase>(m_base)->groups; link != 0; ++position) {
    const RuleGroup* g = at<RuleGroup>(link);
    if (name == at<const char>(g->name)) return position;
    link = g->next;
  }
  return -1;
}

bool RuleCompiler::groups() {
  if (!advance()) return false;
  while (!tok().is_end() && !tok().is_keyword("PHONEMES") && !tok().is_keyword("UNITES"))
    if (!group()) return false;
  return true;
}

bool RuleCompiler::group() {
  if (!tok().is_identifier()) return error(5);
  const std::string name = tok().text;
  // Groups and phones share one set of names, because add_member resolves a member by its name
  // alone.
  if (group_position(name) >= 0 || phone_lookup_label(m_phones, name.c_str()) >= 0) return error(26);
  if (!advance()) return false;
  if (!tok().is_op('{')) return error(6);

  std::vector<int32_t> members;
  const int inner = group_members(&members);
  if (inner < 0) return false;
  // An error inside the braces gives two messages, its own and then 28.
  if (inner > 0) {
    error(inner);
    return error(28);
  }
  // Also reached when SAUF has removed every member, as in "{ a SAUF a }".
  if (members.empty()) return error(28);
  if (!tok().is_op('}')) return error(7);

  int32_t link = 0;
  RuleGroup* g = make<RuleGroup>(&link, __LINE__, true);
  if (g == nullptr) return false;
  g->name = copy_text(name, __LINE__);
  int32_t array = 0;
  auto* stored = static_cast<int32_t*>(allocate(members.size() * sizeof(int32_t), &array, true, __LINE__));
  if (g->name == 0 || stored == nullptr) return false;
  std::copy(members.begin(), members.end(), stored);
  g->count = static_cast<int32_t>(members.size());
  g->members = array;
  RuleBase* base = at<RuleBase>(m_base);
  // Linked only once complete, so a group cannot name itself and can include only groups defined
  // before it.
  g->next = base->groups;
  base->groups = link;
  return advance();
}

bool RuleCompiler::add_member(const std::string& name, std::vector<int32_t>* to) {
  const int position = group_position(name);
  if (position >= 0) {
    int32_t link = at<RuleBase>(m_base)->groups;
    for (int i = 0; i < position; ++i) link = at<RuleGroup>(link)->next;
    const RuleGroup* g = at<RuleGroup>(link);
    const int32_t* m = at<int32_t>(g->members);
    // The members are copied, not the group's link, so a stored group is a flat array of phone
    // numbers.
    to->insert(to->end(), m, m + g->count);
    return true;
  }
  const int phone = phone_lookup_label(m_phones, name.c_str());
  if (phone < 0) return false;
  to->push_back(phone);
  return true;
}

// Reads the members up to the closing brace (left as the current token).
// Returns 0, the number of an error inside the list, or -1 when reading
// failed (reported).
int RuleCompiler::group_members(std::vector<int32_t>* members) {
  std::vector<int32_t> included;
  std::vector<int32_t> excluded;
  bool any = false;
  for (;;) {
    if (!advance()) return -1;
    if (tok().is_op(',')) continue;
    if (tok().is_op('}') || tok().is_op('>')) {
      // Commas do not count as members, so "{ , }" ends here.
      if (!any) return 27;
      break;
    }
    // SAUF covers just the one name after it: in "{ G SAUF a, b }" the b is added, not excluded.
    if (tok().is_keyword("SAUF")) {
      if (!advance()) return -1;
      if (!tok().is_identifier()) return 22;
      if (!add_member(tok().text, &excluded)) return 27;
    } else if (tok().type == RuleTokenType::Keyword) {
      return 18;
    } else if (tok().is_identifier()) {
      if (!add_member(tok().text, &included)) return 27;
    } else {
      break;
    }
    any = true;
  }
  // Sorting lets unique drop duplicates and is required by set_difference. Exclusions apply last,
  // wherever they were written: phones 5, 2, 5, 3 with 3 excluded give 2, 5.
  std::sort(included.begin(), included.end());
  included.erase(std::unique(included.begin(), included.end()), included.end());
  std::sort(excluded.begin(), excluded.end());
  std::set_difference(included.begin(), included.end(), excluded.begin(), excluded.end(),
                      std::back_inserter(*members));
  return 0;
}

// ---------------------------------------------------------------------------
// PHONEMES and UNITES

bool RuleCompiler::rules(bool unit) {
  if (!advance()) return false;
  // In the unit section UNITES is no end mark: a second one goes to rule and fails there.
  while (!tok().is_end() && (unit || !tok().is_keyword("UNITES")))
    if (!rule(unit)) return false;
  return true;
}

// ---------------------------------------------------------------------------

int rule_compile(SycProcess* engine, int segment, FILE* file, const DicophonPhones* dictionary, int32_t base) {
  // The strings and vectors used while parsing throw when memory runs out; this turns the throw
  // into a message and -1. Records already made stay in the segment.
  try {
    RuleCompiler compiler(engine, segment, file, dictionary, base);
    return compiler.run() ? 0 : -1;
  } catch (const std::bad_alloc&) {
    SycMsg(engine, SYC_LVL_ATTENTION, " erreur d'allocation memoire dans le fichier %s ligne %d\n",
           RULE_SOURCE_ANALYSER, __LINE__);
    return -1;
  }
}
