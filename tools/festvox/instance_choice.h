// The unit of a diphone: among its instances not set aside, the one
// nearest the instances' medians of the first phone's duration, the second
// phone's duration, the F0 at the boundary and the energy, each measured
// in median absolute deviations (robust units). When every instance is set
// aside, the least deviant cuttable one, flagged. The first cuttable
// instance is the plain choice the join figures compare with.
#pragma once

#include <vector>

#include "tools/festvox/instances.h"

namespace kvx::festvox {

enum class ChoiceRule { Median, First };

struct Chosen {
  int index = -1;        // into the instances; -1 when none can be cut
  bool flagged = false;  // every instance was set aside
};

Chosen choose_instance(const std::vector<Instance>& instances, ChoiceRule rule);

}  // namespace kvx::festvox
