// A dpro task context on a bare engine, for the tests of dpro's steps:
// its prosody coder and inventory, an empty sentence record; the results
// it writes stay in its buffer until it goes.
#pragma once

#include <memory>

#include "tests/bench/test_engine.h"
#include "zadedarar/proso/dpro.h"

namespace dpro_test {

struct Context {
  kvx::test::TestEngine engine;
  DproContext ctx;
  Context() {
    ctx.task = engine.task(SYC_ITF_NULL, SYC_ITF_NULL);
    ctx.coder.reset(pso_coder_new(engine.get()));
    ctx.inventory = ctx.coder->inventory;
    ctx.sentence.reset(new PsoSentence);
  }
  ~Context() { ctx.buffer.Drop(ctx.task); }
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;
};

}  // namespace dpro_test
