// The binding of the loaded rule tables and the rule context that the
// transcriber fills at its open.
#include <new>

#include "thamwick3/transcriber/phoneme_lattice.h"
#include "thamwick3/transcriber/phoneme_tables.h"
#include "thamwick3/transcriber/xsc_rule_index.h"
#include "thamwick3/transcriber/xscrules.h"
#include "thamwick3/transcriber/xscrules_check.h"

namespace {

// The bytes of the segment that came from a `.dat` image or shared memory
// when the offset lies among them, else 0 (tables the loader built).
uint32_t preloaded_limit(SycProcess* engine, int32_t offset) {
  // The whole preloaded size comes back, not what remains after the offset: with 4096 preloaded
  // bytes, offset 512 gives 4096, while offset 8192 gives 0, which makes exsc_bind_rules skip the
  // table check.
  const uint32_t size = SycStaticDataPreloadedSize(engine, XSC_RULES_SEGMENT);
  return offset > 0 && static_cast<uint32_t>(offset) < size ? size : 0;
}

// Running out of memory becomes a null trie here, so xsc_rule_context_tries can test the four
// results together.
Trie* build_trie(const char* (*row)(int)) {
  try {
    return trie_build(row);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

namespace {

// The addresses of the tables whose root is at offset table from base.
XscRuleAddresses addresses_of(const uint8_t* base, int32_t table) {
  // Follows the root record's offsets without checking them, so tables from an image must pass
  // xsc_check_tables first. An empty table with offset 0 gets the base itself as its address, not
  // null: read its count before its entries.
  XscRuleAddresses rules{};
  const auto* root = reinterpret_cast<const RuleTable*>(base + table);
  rules.table = root;
  rules.correspondences = reinterpret_cast<const Correspondence*>(base + root->correspondences);
  for (int t = 0; t < XSC_GRAPHEME_TABLES; ++t) {
    rules.grapheme_tables[t] = reinterpret_cast<const GraphemeEntry*>(base + root->grapheme_tables[t]);
  }
  rules.rules = reinterpret_cast<const TransRule*>(base + root->rules);
  return rules;
}

// Shared tables' addresses and index.
struct SharedIndex : SycBuiltExtra {
  // rules must stay declared before index: members are initialised in declaration order, and the
  // index is built from rules.
  SharedIndex(const uint8_t* base, int32_t table) : rules(addresses_of(base, table)), index(base, rules) {}
  XscRuleAddresses rules;
  XscRuleIndex index;
};

bool give_storage(XscRuleContext* context) {
  try {
    if (context->lattice_storage == nullptr) context->lattice_storage.reset(new LatticeStorage);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace

int exsc_bind_rules(SycProcess* engine, XscRuleContext* context, int32_t table) {
  // Clearing first means that an early return leaves no addresses or index of earlier tables
  // behind; the tries and the country are left alone.
  context->rules = XscRuleAddresses{};
  context->base = nullptr;
  context->index.reset();
  const uint8_t* base = SycStaticDataBase(engine, XSC_RULES_SEGMENT);
  if (base == nullptr || table <= 0) return 0;
  const uint32_t limit = preloaded_limit(engine, table);
  if (limit != 0) {
    const char* fault = xsc_check_tables(base, table, limit);
    if (fault != nullptr) {
      SycMsg(engine, SYC_LVL_ATTENTION, "%s (%d): format error (%s)\n", XSC_RULES_SOURCE, __LINE__, fault);
      return 0;
    }
  }
  context->rules = addresses_of(base, table);
  try {
    context->index = std::make_shared<const XscRuleIndex>(base, context->rules);
  } catch (const std::bad_alloc&) {
    context->index.reset();
  }
  if (context->index == nullptr || !give_storage(context)) {
    SycMsg(engine, SYC_LVL_ATTENTION, "%s (%d): no memory for the rule index\n", XSC_RULES_SOURCE, __LINE__);
    context->rules = XscRuleAddresses{};
    context->index.reset();
    return 0;
  }
  // Set last, so that base stays null after every failure.
  context->base = base;
  return 1;
}

std::unique_ptr<const SycBuiltExtra> exsc_index_shared_rules(SycProcess* engine, const uint8_t* base, int32_t table) {
  try {
    return std::make_unique<const SharedIndex>(base, table);
  } catch (const std::bad_alloc&) {
    SycMsg(engine, SYC_LVL_ATTENTION, "%s (%d): no memory for the rule index\n", XSC_RULES_SOURCE, __LINE__);
    return nullptr;
  }
}

int exsc_bind_shared_rules(SycProcess* engine, XscRuleContext* context, const SycBuiltRef& tables) {
  // A null reference, missing extra data and extra data of another type all give null here and
  // take the same failure path.
  const auto* shared = dynamic_cast<const SharedIndex*>(tables != nullptr ? tables->extra() : nullptr);
  // Unlike in exsc_bind_rules, nothing has been cleared yet, so a failure keeps the context's
  // former binding.
  if (shared == nullptr || !give_storage(context)) {
    SycMsg(engine, SYC_LVL_ATTENTION, "%s (%d): no memory for the rule index\n", XSC_RULES_SOURCE, __LINE__);
    return 0;
  }
  context->rules = shared->rules;
  context->base = tables->base();
  // Shares ownership with tables but points at the index inside their extra data, so the plain
  // pointers in rules and base stay valid while the context holds the index.
  context->index = std::shared_ptr<const XscRuleIndex>(tables, &shared->index);
  return 1;
}

// All four builds run even when one fails, and those that succeeded stay in the context for
// xsc_rule_context_close to free. The pointers are overwritten, so the context must hold no tries
// on entry.
int xsc_rule_context_tries(XscRuleContext* context) {
  context->onsets = build_trie(onset_name);
  context->codas = build_trie(coda_name);
  context->vowels = build_trie(vowel_name);
  context->consonants = build_trie(consonant_name);
  return context->onsets != nullptr && context->codas != nullptr && context->vowels != nullptr &&
                 context->consonants != nullptr
             ? 1
             : 0;
}

int xsc_rule_context_open(SycProcess* engine, XscRuleContext* context, int32_t table, int country) {
  *context = XscRuleContext{};
  context->country = country;
  if (exsc_bind_rules(engine, context, table) == 0 || xsc_rule_context_tries(context) == 0) {
    xsc_rule_context_close(context);
    return 0;
  }
  return 1;
}

void xsc_rule_context_close(XscRuleContext* context) {
  // The tries are plain pointers and must be freed before the assignment below drops them; the
  // index and the storage are released by their smart pointers.
  trie_free(context->onsets);
  trie_free(context->codas);
  trie_free(context->vowels);
  trie_free(context->consonants);
  *context = XscRuleContext{};  // frees the index
}
