/*
 * Builds a phone table, compiles rule text into a rule base in the engine's static data, prints
 * that base as text and runs the motors on hand-made phoneme records. compile() keeps just a link
 * to the base; the accessors turn it into an address at each call, so they need a compile() first,
 * while table() also works before it. The dump walks the linked lists of groups, rules, variables
 * and body objects and recurses through the pattern trees. MotorChunk holds a reference to the
 * fixture and looks its labels up in the current table, so compile first when labels name external
 * phones.
 */
#include "tests/zezizo1/app/rule_fixture.h"

#include <cstdio>
#include <cstring>
#include <sstream>

#include "zezizo1/app/phone_table.h"

namespace app_test {

const std::initializer_list<PhoneSpec>& default_phones() {
  static const std::initializer_list<PhoneSpec> phones = {
      {"_", PHONE_TYPE_OTHER, 9, 1.0f}, {"#", PHONE_TYPE_OTHER, 10}, {"a"}, {"e"}, {"i"}, {"o"}, {"u"},
      {"b", PHONE_TYPE_CONSONANT, 2}, {"c", PHONE_TYPE_CONSONANT, 2}, {"d", PHONE_TYPE_CONSONANT, 2},
      {"x", PHONE_TYPE_CONSONANT, 2}, {"ou"}};
  return phones;
}

DicophonPhones make_phones(std::initializer_list<PhoneSpec> phones) {
  DicophonPhones t{};
  for (const PhoneSpec& p : phones) {
    const int i = t.count++;
    t.labels[i][0] = p.label[0];
    // Labels are two characters with no terminator: "a" is stored as 'a' and a blank, "ou" as it
    // stands. Readers therefore build strings with an explicit length of 2.
    t.labels[i][1] = p.label[1] != '\0' ? p.label[1] : ' ';
    t.type[i] = static_cast<int16_t>(p.type);
    t.phone_class[i] = static_cast<int16_t>(p.phone_class);
    t.weight[i] = p.weight;
  }
  return t;
}

RuleFixture::RuleFixture(std::initializer_list<PhoneSpec> phones) : m_phones(make_phones(phones)) {
  SycStaticDataInit(m_engine.get(), nullptr, nullptr, 0, 0);
}

int RuleFixture::compile(const std::string& text) {
  m_base = SycStaticDataCalloc(engine(), SYC_STAD_EXEC, 1, sizeof(RuleBase));
  // -2 means that the base could not be set up and the text was never read.
  if (m_base == 0 || rule_base_init(engine(), SYC_STAD_EXEC, m_base, &m_phones) != 1) return -2;
  FILE* file = std::tmpfile();
  std::fputs(text.c_str(), file);
  // rule_compile reads from a FILE, so the text goes through a temporary one. Writing leaves the
  // position at the end, and C also demands a repositioning between writing and reading the same
  // stream.
  std::rewind(file);
  const int result = rule_compile(engine(), SYC_STAD_EXEC, file, &m_phones, m_base);
  std::fclose(file);
  return result;
}

const RuleBase* RuleFixture::base() const {
  return static_cast<const RuleBase*>(SycStaticDataAddr(m_engine.get(), SYC_STAD_EXEC, m_base));
}

RuleSegment RuleFixture::segment() const { return RuleSegment(m_engine.get()->stad_base[SYC_STAD_EXEC]); }

RuleEnv RuleFixture::env() { return RuleEnv(engine(), nullptr, segment(), base(), &m_phones); }

const DicophonPhones& RuleFixture::table() const {
  // m_base is set before the text is compiled, so table() switches to the base's own table even
  // when the rules turn out to be wrong.
  return m_base != 0 ? *rule_base_phones(segment(), base(), &m_phones) : m_phones;
}

std::string RuleFixture::dump() { return rule_dump(segment(), base(), &table()); }

int RuleFixture::phone(const char* label) const { return phone_lookup_label(&table(), label); }

// ---------------------------------------------------------------------------
// The dump.

namespace {

class Dumper {
 public:
  Dumper(const RuleSegment& seg, const RuleBase* base, const DicophonPhones* phones)
      : m_seg(seg), m_base(base), m_phones(phones) {}

  std::string run() {
    for (const RuleGroup* g = m_seg.at<RuleGroup>(m_base->groups); g; g = m_seg.at<RuleGroup>(g->next)) {
      m_out << "group " << m_seg.text(g->name) << ":";
      const int32_t* m = m_seg.at<int32_t>(g->members);
      for (int i = 0; i < g->count; ++i) m_out << " " << label(m[i]);
      m_out << "\n";
    }
    if (phone_table_has_external(m_phones)) {
      m_out << "external:";
      // External phones sit behind the dictionary's in the same label array. The label length
      // counts characters, two per phone: with 12 dictionary phones and a length of 28, the
      // external ones are 12 and 13.
      for (int i = m_phones->count; i < phone_label_length(m_phones) / 2; ++i) m_out << " " << label(i);
      m_out << "\n";
    }
    rules("P", m_base->pho_rules);
    rules("U", m_base->unit_rules);
    return m_out.str();
  }

 private:
  std::string label(int i) {
    // One-letter labels keep their padding blank in the dump, so "a" prints as "a ".
    if (i < 0 || i >= DICOPHON_MAX_PHONES) return "?";
    return std::string(m_phones->labels[i], 2);
  }

  // A group leaf holds the group's position in the list, not a link, so the list is walked from
  // its head: position 2 is the third group. A position past the end gives "?".
  std::string group_name(int position) {
    const RuleGroup* g = m_seg.at<RuleGroup>(m_base->groups);
    for (int i = 0; g != nullptr && i < position; ++i) g = m_seg.at<RuleGroup>(g->next);
    return g != nullptr ? m_seg.text(g->name) : "?";
  }

  // Brackets go round each two-way node, which makes the nesting visible: a followed by b or c
  // prints as "(a  + (b  || c ))", the double blanks coming from padded labels. A null link gives
  // an empty string.
  std::string tree(int32_t link) {
    const RuleNode* n = m_seg.at<RuleNode>(link);
    if (n == nullptr) return "";
    std::string var = n->var != 0 ? std::string("$") + m_seg.text(n->var) : "";
    switch (n->type) {
      case RULE_NODE_PHONE: return (n->index == RULE_NO_PHONE ? "?" : label(n->index)) + var;
      case RULE_NODE_GROUP: return group_name(n->index) + var;
      case RULE_NODE_SEQUENCE: return "(" + tree(n->left) + " + " + tree(n->right) + ")";
      case RULE_NODE_ALTERNATIVE: return "(" + tree(n->left) + " || " + tree(n->right) + ")";
      default: return "!";
    }
  }

  std::string factor(const ProsodyFactor& f) {
    std::ostringstream s;
    if (f.var != 0) s << "$" << m_seg.text(f.var);
    // The operator is stored as its character code. A kept value prints the operator alone, a
    // variable goes before it in place of the number, and a percent sign comes last: "+10%" or
    // "$p+%".
    s << static_cast<char>(f.op);
    if (f.op != RULE_OP_KEEP && f.var == 0) s << f.value;
    if (f.percent) s << "%";
    return s.str();
  }

  std::string prosody(int32_t link) {
    std::string s;
    for (const ProsodyStep* p = m_seg.at<ProsodyStep>(link); p; p = m_seg.at<ProsodyStep>(p->next)) {
      if (!s.empty()) s += " ";
      // A variable stands for the whole step, so its three factors are not printed.
      if (p->var != 0) {
        s += std::string("$") + m_seg.text(p->var);
        continue;
      }
      s += "[" + factor(p->factor[0]) + "," + factor(p->factor[1]) + "," + factor(p->factor[2]) + "]";
    }
    return s;
  }

  void rules(const char* kind, int32_t link) {
    for (const Rule* r = m_seg.at<Rule>(link); r; r = m_seg.at<Rule>(r->next)) {
      m_out << kind;
      if (r->left) m_out << " <" << tree(r->left) << ">";
      m_out << " " << tree(r->focus);
      if (r->right) m_out << " <" << tree(r->right) << ">";
      if (r->vars) {
        m_out << " vars(";
        for (const RuleVar* v = m_seg.at<RuleVar>(r->vars); v; v = m_seg.at<RuleVar>(v->next))
          m_out << m_seg.text(v->name) << (v->next ? "," : "");
        m_out << ")";
      }
      m_out << " :=";
      for (const RuleObject* o = m_seg.at<RuleObject>(r->body); o; o = m_seg.at<RuleObject>(o->next)) {
        m_out << " '" << m_seg.text(o->text) << "'";
        if (o->prosody) m_out << "(" << prosody(o->prosody) << ")";
        if (o->next) m_out << " +";
      }
      m_out << "\n";
    }
  }

  // Held by reference: the segment must outlive the Dumper. In dump() it is a temporary, which
  // lives until rule_dump has returned its string.
  const RuleSegment& m_seg;
  const RuleBase* m_base;
  const DicophonPhones* m_phones;
  std::ostringstream m_out;
};

}  // namespace

std::string rule_dump(const RuleSegment& seg, const RuleBase* base, const DicophonPhones* phones) {
  return Dumper(seg, base, phones).run();
}

}  // namespace app_test

// ---------------------------------------------------------------------------
// Motor chunks.

#include "tests/zezizo1/app/motor_chunk.h"

namespace app_test {

PhoBlock make_record(const char* label, int first, int second, std::initializer_list<PointSpec> points) {
  // The trailing brackets zero the block, so point slots that are not filled below read as 0.
  PhoBlock block(new uint8_t[PHO_RECORD_BYTES]());
  PhoView r = pho_view(block);
  r.set_count(static_cast<int16_t>(points.size()));
  r.set_label(label[1] != '\0' ? label : (std::string(label) + " ").c_str());
  r.set_first(static_cast<int16_t>(first));
  r.set_second(static_cast<int16_t>(second));
  int j = 0;
  for (const PointSpec& p : points) {
    r.set_position(j, static_cast<uint8_t>(p.position));
    r.set_first_change(j, static_cast<int8_t>(p.first_change));
    r.set_second_change(j, static_cast<int16_t>(p.second_change));
    ++j;
  }
  return block;
}

MotorChunk::MotorChunk(RuleFixture& rules, const std::string& labels) : m_rules(rules) {
  std::istringstream in(labels);
  std::string label;
  while (in >> label) {
    m_payloads.push_back(make_record(label.c_str(), 100, 0, {{10, 0, 0}, {10, 0, 0}}));
    auto w = std::make_unique<PhonemeWork>();
    w->record = pho_view(m_payloads.back());
    // The chunk phone points at the work object on the heap, so the pointer stays good when
    // m_inputs grows. It has to be taken here, before the move on the next line empties w.
    m_array.push_back(ChunkPhone{phone_lookup(&rules.table(), w->record.label()), w.get()});
    m_inputs.push_back(std::move(w));
  }
}

int MotorChunk::run() {
  const RuleEnv env = m_rules.env();
  int last = static_cast<int>(m_array.size()) - 1;
  // A negative count asks for the external pass, a positive one for the dictionary pass. The
  // result is the new last index, since rules may change the length: three phones give -3, and a
  // result of 3 makes the next count 4.
  if (phone_table_has_external(&m_rules.table())) last = pho_motor(env, &m_array, -(last + 1));
  // Must come before the addition below, which would turn the failure code into a count.
  if (last == PHO_MOTOR_FAILED) return last;
  return pho_motor(env, &m_array, last + 1);
}

std::string MotorChunk::labels() const {
  std::string out;
  for (const ChunkPhone& p : m_array) {
    if (!out.empty()) out += " ";
    std::string l(m_rules.table().labels[p.work->dict_phone], 2);
    if (l[1] == ' ') l.resize(1);
    out += l;
  }
  return out;
}

}  // namespace app_test
