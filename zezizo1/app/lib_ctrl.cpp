// The rule base's first group, "TOUT": every dictionary phone.
#include <numeric>

#include "zezizo1/app/analyser.h"

namespace {

// Returns 0, the failure result of rule_base_init, so an error can be reported and returned in one
// statement.
int fail(SycProcess* engine, int line, const char* what) {
  SycMsg(engine, SYC_LVL_ATTENTION, " erreur dans le fichier %s ligne %d\n", RULE_SOURCE_LIB_CTRL, line);
  SycMsg(engine, SYC_LVL_ATTENTION, "%s", what);
  return 0;
}

}  // namespace

int rule_base_init(SycProcess* engine, int segment, int32_t base, const DicophonPhones* phones) {
  const int32_t group_link = SycStaticDataCalloc(engine, segment, 1, sizeof(RuleGroup));
  auto* group = static_cast<RuleGroup*>(SycStaticDataAddr(engine, segment, group_link));
  if (group == nullptr) return fail(engine, __LINE__, " allocation de memoire pour les groupes impossible\n");
  group->name = SycStaticDataStrdup(engine, segment, "TOUT");
  if (group->name == 0)
    return fail(engine, __LINE__, " allocation de memoire pour les libelles des groupes impossible\n");
  // A negative count is taken as 0 and one above DICOPHON_MAX_PHONES is cut to that limit.
  const int count = phones->count < 0 ? 0 : (phones->count > DICOPHON_MAX_PHONES ? DICOPHON_MAX_PHONES : phones->count);
  // With no phones nothing is allocated and the link stays 0, so the null address that follows is
  // an error only when count is above 0.
  const int32_t members = count > 0 ? SycStaticDataCalloc(engine, segment, static_cast<size_t>(count), sizeof(int32_t)) : 0;
  auto* member = static_cast<int32_t*>(SycStaticDataAddr(engine, segment, members));
  if (count > 0 && member == nullptr)
    return fail(engine, __LINE__, " allocation de memoire pour les phonemes impossible\n");
  // Members are the indices 0 to count - 1 in ascending order, which the binary search in
  // rule_group_has depends on.
  if (member != nullptr) std::iota(member, member + count, 0);
  group->count = count;
  group->members = members;
  // The group is linked into the rule base last, so a failure above leaves the base's group list
  // as it was.
  static_cast<RuleBase*>(SycStaticDataAddr(engine, segment, base))->groups = group_link;
  return 1;
}
