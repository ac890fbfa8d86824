// The module kit: the parts every module writes the same way.
//
//   syc::RunTurn      the standard item loop of an exec entry (SykGo
//                     verdicts: an item step, a pass downstream, the end of
//                     the turn, an unknown verdict reported and ended);
//   syc::OpenContext  the task's own data as a C++ object built in the
//   syc::ContextOf    block SycOpen allocates, found again with SycData and
//   syc::CloseContext destroyed before SycClose;
//   syc::ModuleRow    a whole registry row for a context type that has the
//                     members below, with the six entries generated.
//
// A context type M for ModuleRow:
//   static constexpr const char* kSource     origin of the kit's messages
//   bool Open(SycTask*, int32_t* voices, int argc, char** argv)
//                                            false refuses the open (after
//                                            reporting why)
//   void Step(SycTask*)                      one SYK_GO_ITEM step of a turn
// and optionally
//   static constexpr int kRoles              SycOpen roles (default 0)
//   static int InitGlobal(int32_t* declaration, int argc, char** argv,
//                         SycProcess*)       global init (default: 1)
//   int Intr(SycTask*, int code, void* argument)
//                                            interrupts (default: not taken)
// M is value-initialised in the task's own data before Open and destroyed
// at close (or after a refused Open); it may own resources (unique_ptr,
// vectors) and free them in its destructor. docs/design.md shows a whole
// module built this way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

#include "global/syc/sycmodule.h"
#include "global/syc/sycmsg.h"

namespace syc {

// The SycPutFin code of a turn that met a verdict it does not know.
inline constexpr int kUnknownVerdictFin = 48;

// Runs one turn of a task by the standard loop: step() for every item
// verdict, SykPass for a pass verdict, and the result of SykEnd at the end
// of the turn. An unknown verdict is reported (level 4, origin: source and
// the caller's line) and ends the task's flow with SycPutFin(48). The line
// comes from __builtin_LINE, which every compiler of the tree has (the fuzz
// build's clang lacks std::source_location with the system's library).
template <class Step>
int RunTurn(SycTask* task, const char* source, Step&& step, int line = __builtin_LINE()) {
  SycProcess* engine = task->engine;
  for (;;) {
    const int verdict = SykGo(engine, task);
    if (verdict == SYK_GO_ITEM) {
      step();
    } else if (verdict == SYK_GO_PASS) {
      SykPass(task);
    } else if (verdict == SYK_GO_END) {
      return SykEnd(task);
    } else {
      SycMsgWhere(task, source, line);
      SycMsg(engine, SYC_LVL_PERTE, "Unknown SykGo return value \n");
      SycPutFin(task, kUnknownVerdictFin);
    }
  }
}

// The task's own data as a Ctx: allocated by SycOpen (with the given roles)
// and value-initialised. Null when SycOpen failed (it reported why).
template <class Ctx>
Ctx* OpenContext(SycTask* task, int roles) {
  static_assert(alignof(Ctx) <= alignof(std::max_align_t), "SycOpen blocks are malloc-aligned");
  void* block = SycOpen(task, static_cast<int>(sizeof(Ctx)), roles);
  return block != nullptr ? ::new (block) Ctx() : nullptr;
}

// The task's own data built by OpenContext, or null.
template <class Ctx>
Ctx* ContextOf(SycTask* task) {
  return static_cast<Ctx*>(SycData(task));
}

// Destroys the task's Ctx (when there is one) and frees its block. 1.
template <class Ctx>
int CloseContext(SycTask* task) {
  if (Ctx* ctx = ContextOf<Ctx>(task)) ctx->~Ctx();
  SycClose(task);
  return 1;
}

namespace detail {

template <class M>
struct Entries {
  static int InitGlobal(int32_t* declaration, int argc, char** argv, SycProcess* engine) {
    if constexpr (requires { M::InitGlobal(declaration, argc, argv, engine); }) {
      return M::InitGlobal(declaration, argc, argv, engine);
    } else {
      return 1;
    }
  }
  static constexpr int Roles() {
    if constexpr (requires { M::kRoles; }) {
      return M::kRoles;
    } else {
      return 0;
    }
  }
  static int Open(SycTask* task, int32_t* voices, int argc, char** argv, SycProcess*) {
    M* ctx = OpenContext<M>(task, Roles());
    if (ctx == nullptr) return 0;
    if (!ctx->Open(task, voices, argc, argv)) {
      CloseContext<M>(task);
      return 0;
    }
    return 1;
  }
  static int Exec(SycTask* task) {
    M* ctx = ContextOf<M>(task);
    return RunTurn(task, M::kSource, [&] { ctx->Step(task); });
  }
  static int Close(SycTask* task) { return CloseContext<M>(task); }
  static int CloseGlobal() { return 1; }
  static int Intr(SycTask* task, int code, void* argument) {
    M* ctx = ContextOf<M>(task);
    if constexpr (requires { ctx->Intr(task, code, argument); }) {
      return ctx != nullptr ? ctx->Intr(task, code, argument) : 0;
    } else {
      return 0;
    }
  }
};

}  // namespace detail

// The registry row of a module whose task context is M, with the given
// descriptor text.
template <class M>
SycModuleDesc ModuleRow(const char* text) {
  using E = detail::Entries<M>;
  return syc_module_row(text, E::InitGlobal, E::Open, E::Exec, E::Close, E::CloseGlobal, E::Intr);
}

}  // namespace syc
