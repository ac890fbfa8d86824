// Loading and unloading the rule files of the unit-selection voices.
#include "tessara/lib_rule/load_rgl.h"

#include <cstdio>
#include <cstring>

#include "zezizo1/app/analyser.h"

namespace {

// Bytes of the root that are cleared before the rule library fills it.
constexpr size_t kClearedRoot = 20;

// Gives 0, the loader's failure result, so a caller can report and return in one statement. The
// text in what serves as the format for path; a text without %s simply leaves the argument unused.
int fail_at(SycProcess* engine, int line, const char* what, const char* path) {
  SycMsg(engine, SYC_LVL_ATTENTION, "erreur dans le fichier %s ligne %d\n", RULE_SOURCE_LOAD_RGL, line);
  SycMsg(engine, SYC_LVL_ATTENTION, what, path);
  return 0;
}

}  // namespace

int rule_load_rgl(SycProcess* engine, int segment, SycStad* stad, intptr_t user) {
  const auto* phones = reinterpret_cast<const DicophonPhones*>(user);
  // A null phone table skips the open, so it ends in the same message as a file that cannot be
  // opened.
  FILE* file = phones != nullptr ? std::fopen(stad->path, "re") : nullptr;
  if (file == nullptr) return fail_at(engine, __LINE__, "ouverture du fichier de regles %s impossible\n", stad->path);
  const int32_t root = SycStaticDataMalloc(engine, segment, sizeof(RuleBase));
  auto* base = static_cast<RuleBase*>(SycStaticDataAddr(engine, segment, root));
  if (base == nullptr) {
    std::fclose(file);
    return fail_at(engine, __LINE__, "allocation de memoire pour les regles impossible\n", "");
  }
  std::memset(base, 0, kClearedRoot);
  // The two calls report success in opposite ways: nonzero from rule_base_init, zero from
  // rule_compile. Compilation is skipped when the initialisation fails.
  const bool ok = rule_base_init(engine, segment, root, phones) != 0 &&
                  rule_compile(engine, segment, file, phones, root) == 0;
  std::fclose(file);
  if (!ok) {
    SycMsg(engine, SYC_LVL_INTERVENTION, "le fichier de regles contient des erreurs.\n");
    SycStaticDataFree(engine, segment, root);
    return 0;
  }
  // Resolves the root again from its offset, since the compiler has added records to the segment
  // since the first lookup.
  base = static_cast<RuleBase*>(SycStaticDataAddr(engine, segment, root));
  base->language = 0;
  base->phone_code = 0;
  stad->handle = root;
  stad->state = SYC_STAD_LOADED;
  return 1;
}

void rule_unload_rgl(int segment, SycStad* stad, SycProcess* engine) {
  const auto* base = static_cast<const RuleBase*>(SycStaticDataAddr(engine, segment, stad->handle));
  // The phone table's offset is stored inside the root, so the table has to go first.
  if (base != nullptr && base->phones != 0) SycStaticDataFree(engine, segment, base->phones);
  SycStaticDataFree(engine, segment, stad->handle);
}

const RuleBase* rule_set_of(SycProcess* engine, int segment, const SycStad* stad) {
  if (stad == nullptr || stad->state != SYC_STAD_LOADED) return nullptr;
  return static_cast<const RuleBase*>(SycStaticDataAddr(engine, segment, stad->handle));
}
