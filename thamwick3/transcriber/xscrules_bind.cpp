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
  const uint32_t size = SycStaticDataPreloadedSize(engine, XSC_RULES_SEGMENT);
  return offset > 0 && static_cast<uint32_t>(offset) < size ? size : 0;
}

Trie* build_trie(const char* (*row)(int)) {
  try {
    return trie_build(row);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

void XscRuleIndexDelete::operator()(const XscRuleIndex* index) const { delete index; }

int exsc_bind_rules(SycProcess* engine, XscRuleContext* context, int32_t table) {
  context->rules = XscRuleAddresses{};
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
  const auto* root = reinterpret_cast<const RuleTable*>(base + table);
  XscRuleAddresses& rules = context->rules;
  rules.table = root;
  rules.correspondences = reinterpret_cast<const Correspondence*>(base + root->correspondences);
  for (int t = 0; t < XSC_GRAPHEME_TABLES; ++t) {
    rules.grapheme_tables[t] = reinterpret_cast<const GraphemeEntry*>(base + root->grapheme_tables[t]);
  }
  rules.rules = reinterpret_cast<const TransRule*>(base + root->rules);
  try {
    context->index.reset(new XscRuleIndex(base, rules));
    if (context->lattice_storage == nullptr) context->lattice_storage.reset(new LatticeStorage);
  } catch (const std::bad_alloc&) {
    SycMsg(engine, SYC_LVL_ATTENTION, "%s (%d): no memory for the rule index\n", XSC_RULES_SOURCE, __LINE__);
    context->rules = XscRuleAddresses{};
    return 0;
  }
  return 1;
}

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
  trie_free(context->onsets);
  trie_free(context->codas);
  trie_free(context->vowels);
  trie_free(context->consonants);
  *context = XscRuleContext{};  // frees the index
}
