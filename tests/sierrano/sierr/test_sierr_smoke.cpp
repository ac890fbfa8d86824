/*
 * Runs one short Spanish text through the chain and prints its items and log, unchecked.
 */
#include <gtest/gtest.h>

#include "tests/sierrano/sierr/sierr_chain.h"

TEST(SierrSmoke, Hola) {
  const sierr_test::Run r = sierr_test::speak("Hola. Son 3 casas, Juan.");
  for (const auto& i : r.items) std::printf("%s\n", i.c_str());
  std::printf("%s\n", r.log.c_str());
}
