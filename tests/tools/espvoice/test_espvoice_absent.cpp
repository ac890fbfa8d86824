// Stands in for the voice cutter's tests in a build without libespeak-ng
// or libsoxr.
#include <gtest/gtest.h>

TEST(Espvoice, NeedsTheSynthesiser) {
  GTEST_SKIP() << "tools/espvoice is not built: install libespeak-ng-dev, espeak-ng-data and libsoxr-dev "
                  "(scripts/voices.sh does when it can)";
}
