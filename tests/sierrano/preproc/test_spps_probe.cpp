/*
 * Prints the start flag, items and log of one read, taking text and options from SPPS_PROBE and
 * SPPS_PRM; it checks nothing.
 */
#include <gtest/gtest.h>
#include <cstdlib>
#include <iostream>
#include "tests/sierrano/preproc/spps_run.h"
using namespace spps_test;
TEST(Probe, Print) {
  const char* text = std::getenv("SPPS_PROBE");
  const char* prm = std::getenv("SPPS_PRM");
  Result r = read(text ? text : "Hola, mundo. 3 casas y 1 casa.", prm ? prm : "");
  std::cout << "started=" << r.started << "\n";
  for (auto& l : r.items) std::cout << l << "\n";
  std::cout << "LOG:\n" << r.log << "\n";
}
