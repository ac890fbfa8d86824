// The phoneme motor: one pass of the phoneme rules over a chunk.
#include <cstring>
#include <new>

#include "zezizo1/app/motorpho.h"
#include "zezizo1/app/phone_table.h"

namespace {

// The text "_" stands for keeping the matched phone as it is.
bool is_keep(const RuleEnv& env, const RuleObject* o) { return std::strcmp(env.seg.text(o->text), "_") == 0; }

int fail_memory(const RuleEnv& env, int line) {
  SycMsg(env.engine, SYC_LVL_ATTENTION, "Pb allocation memoire %s %d.\n", RULE_SOURCE_MOTORPHO, line);
  return PHO_MOTOR_FAILED;
}

// What one body object makes of its phone.
struct Made {
  // Stays -1 until make() fills it in.
  int phone = -1;
  PhoBlock record;       // a new record, or null to keep the phone's own
  bool deleted = false;  // a label that names no phone
};

// One run over the chunk. Matching reads a copy of the phone indices taken at the start, so a left
// context sees the phones as they were, not as earlier rules rewrote them. Results collect in a
// separate list that replaces the work array only at the end.
class Pass {
 public:
  Pass(const RuleEnv& env, std::vector<ChunkPhone>* work, int n, bool external)
      : m_env(env), m_work(*work), m_n(n), m_external(external) {
    m_phones.reserve(static_cast<size_t>(n));
    m_records.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      m_phones.push_back(m_work[static_cast<size_t>(i)].phone);
      m_records.push_back(m_work[static_cast<size_t>(i)].work->record);
    }
    // Points into the two vectors, which must not grow or change after this.
    m_in = RuleInput{m_phones.data(), m_records.data(), n};
    m_out.reserve(static_cast<size_t>(n));
  }

  // Goes left to right, either copying a phone or applying one rule and skipping the phones it
  // matched. A matched length is at least 1, so the loop moves on each time. A failure returns
  // before the swap and leaves the work array's entries in place, though work records rewritten by
  // earlier rules stay changed.
  int run() {
    for (int i = 0; i < m_n;) {
      int length = 0;
      const Rule* rule = search(i, &length);
      if (rule == nullptr) {
        m_out.push_back(m_work[static_cast<size_t>(i)]);
        ++i;
        continue;
      }
      RuleInstance instance(m_env, rule);
      instance.bind(m_in, i);
      const int result = rewrite(instance, i, length);
      if (result < 0) return result;
      i += length;
    }
    // Phones beyond the requested count are not offered to the rules but stay in the result and go
    // through the dictionary check below.
    for (size_t i = static_cast<size_t>(m_n); i < m_work.size(); ++i) m_out.push_back(m_work[i]);
    for (ChunkPhone& p : m_out) {
      if (!phone_is_dictionary(m_env.phones, p.phone)) {
        SycMsg(m_env.engine, SYC_LVL_ATTENTION,
               " Le phoneme externe suivant %d n'a pas ete transforme par des reglesen phoneme appartenant au dico ",
               p.phone);
        // A phone still outside the dictionary is replaced by index 0, so later users get
        // dictionary indices only.
        p.phone = 0;
      }
      p.work->dict_phone = static_cast<int16_t>(p.phone);
    }
    m_work.swap(m_out);
    return static_cast<int>(m_work.size()) - 1;
  }

 private:
  // The rule that applies at i: the first that matches while the phone is
  // of the pass's class, else the last rule when it matches.
  const Rule* search(int i, int* length) {
    // The external pass selects phones outside the dictionary, the other pass those inside it.
    const bool in_class = m_external ? !phone_is_dictionary(m_env.phones, m_phones[static_cast<size_t>(i)])
                                     : phone_is_dictionary(m_env.phones, m_phones[static_cast<size_t>(i)]);
    const Rule* last = nullptr;
    // A phone of the wrong class still runs through the whole list, because only the last rule may
    // apply to it. The length then holds the result of that last rule; with an empty list it stays
    // at the caller's 0.
    for (const Rule* r = m_env.seg.at<Rule>(m_env.base->pho_rules); r != nullptr; r = m_env.seg.at<Rule>(r->next)) {
      *length = rule_match(m_env, r, m_in, i);
      if (*length != 0 && in_class) return r;
      last = r;
    }
    return *length != 0 ? last : nullptr;
  }

  // What object j makes of the phone at `from` (a matched phone, or the
  // last matched one for an extra object). False when memory fails.
  bool make(const RuleInstance& instance, const RuleObject* o, int from, bool extra, Made* made) {
    const PhoView& source = m_records[static_cast<size_t>(from)];
    made->phone = m_phones[static_cast<size_t>(from)];
    const PhoView* bound = o->var != 0 ? instance.value(o->var) : nullptr;
    // A bound variable wins over the object's text: its record is copied and the phone index is
    // looked up from the label in that record.
    if (bound != nullptr) {
      made->record = pho_copy(*bound);
      made->phone = phone_lookup(m_env.phones, bound->label());
    } else if (!is_keep(m_env, o) && o->var == 0) {
      made->record = pho_copy(source);
      made->phone = phone_lookup_label(m_env.phones, m_env.seg.text(o->text));
      made->deleted = made->phone < 0;
      if (made->record) instance.apply_prosody(o, pho_view(made->record));
    } else if (extra) {
      made->record = pho_copy(source);
    } else {
      // No new record: the matched phone keeps its own, and this also covers a variable that has
      // no bound record.
      return true;
    }
    return made->record != nullptr;
  }

  // Body objects pair with matched phones by position. Surplus phones are deleted and surplus
  // objects become new work records. With a match of 1 and a body of 3, object 0 rewrites the
  // phone and objects 1 and 2 are inserted after it.
  int rewrite(const RuleInstance& instance, int i, int l) {
    const std::vector<const RuleObject*>& body = instance.body();
    const int m = static_cast<int>(body.size());
    if (m > l && is_keep(m_env, body[static_cast<size_t>(l)])) return PHO_MOTOR_FAILED;
    // Every object is made before any work record is changed, since variables may still refer to
    // records about to be replaced, as when two phones swap places. A failed copy thus leaves this
    // rule's phones untouched.
    std::vector<Made> made(static_cast<size_t>(m));
    for (int j = 0; j < m; ++j)
      if (!make(instance, body[static_cast<size_t>(j)], j < l ? i + j : i + l - 1, j >= l, &made[static_cast<size_t>(j)]))
        return fail_memory(m_env, __LINE__);

    for (int j = 0; j < l; ++j) {
      PhonemeWork* w = m_work[static_cast<size_t>(i + j)].work;
      if (j >= m) {
        // A deleted phone keeps its work record, marked -1, but is not added to the result.
        w->dict_phone = -1;
        continue;
      }
      Made& mj = made[static_cast<size_t>(j)];
      if (mj.record) w->own(std::move(mj.record));
      if (mj.deleted)
        w->dict_phone = -1;
      else
        m_out.push_back(ChunkPhone{mj.phone, w});
    }
    PhonemeWork* after = m_work[static_cast<size_t>(i + l - 1)].work;
    for (int j = l; j < m; ++j) {
      std::unique_ptr<PhonemeWork> extra(new (std::nothrow) PhonemeWork);
      if (!extra) return fail_memory(m_env, __LINE__);
      Made& mj = made[static_cast<size_t>(j)];
      extra->own(std::move(mj.record));
      // The new record must take over the rest of the chain before it is linked in; the other
      // order would lose the records that follow.
      extra->next = std::move(after->next);
      after->next = std::move(extra);
      after = after->next.get();
      if (mj.deleted)
        after->dict_phone = -1;
      else
        m_out.push_back(ChunkPhone{mj.phone, after});
    }
    return 0;
  }

  const RuleEnv& m_env;
  std::vector<ChunkPhone>& m_work;
  int m_n;
  bool m_external;
  std::vector<int> m_phones;
  std::vector<PhoView> m_records;
  RuleInput m_in;
  std::vector<ChunkPhone> m_out;
};

}  // namespace

int pho_motor(const RuleEnv& env, std::vector<ChunkPhone>* work, int count) {
  const bool external = count < 0;
  int n = external ? -count : count;
  // A count larger than the work array is cut to its size.
  if (n > static_cast<int>(work->size())) n = static_cast<int>(work->size());
  try {
    Pass pass(env, work, n, external);
    return pass.run();
  } catch (const std::bad_alloc&) {
    // Catches failed growth of the pass's vectors; the allocations that return null are reported
    // where they happen.
    return fail_memory(env, __LINE__);
  }
}
