/*
 * Runs the engine through its command-line entry on files in a temporary folder and gives the
 * tests the resulting item stream as one string. The constructor writes the voice table and
 * channel description, init() writes the input and builds the arguments, and finish() executes and
 * closes the engine. Items go from the input module through the shim and the modules under test to
 * the recorder, which appends to one static string. That string is shared by all chains and
 * cleared by init(), so output() gives the latest run whichever chain is asked.
 */
#include "tests/front/abrev/front_chain.h"

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "front/abrev/syc_abr.h"
#include "front/except/syc_exc.h"
#include "global/appl/appl.h"
#include "global/appl/except.h"
#include "global/appl/sycentry.h"
#include "global/syc/sycengine.h"

namespace front_test {
namespace {

// What the recorder saw in the current run (one engine runs at a time in a
// test program).
std::string& recorded() {
  static std::string text;
  return text;
}

std::string payload_text(const SycItem& item) {
  // The item size bounds the search for the closing zero, so a payload without one is not read
  // past its end.
  const uint8_t* p = SycItemPayload(item);
  return p != nullptr ? std::string(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p),
                                                                              static_cast<size_t>(SycItemSize(item))))
                      : std::string();
}

std::string compact(SycProcess* engine, const SycItem& item) {
  switch (item.kind) {
    case SYC_PTM_WORD: return payload_text(item);
    case SYC_PTM_SEPR: return "_";
    case SYC_NOTIF: return "#" + std::to_string(SycItemValue(item));
    case SYC_EXCEPT:
      // Beginning with a std::string makes every "+" a concatenation instead of pointer
      // arithmetic.
      return std::string("E(") + exc_item_word(item) + "|" + exc_item_phon(item) + "|" + exc_item_text(item) + "|" +
             exc_item_cat(item) + ")";
    default: return item_kind_name(engine, item);
  }
}

// A test module's step: an item other than the null item and the end
// reaches handle() with its payload kept.
template <class Handle>
void step(SycTask* task, Handle handle) {
  SycItem item = SycGet(task);
  if (item.kind == SYC_NULL) {
    SykStarved(task);
  } else if (item.kind == SYC_FIN) {
    // The end is passed on here without reaching handle(), so the recorded text has no mark for
    // it.
    SycPutFin(task, SycItemValue(item));
  } else {
    // handle() takes over the kept payload: it either releases the item or passes it on with
    // SycPut.
    if (item.length != 0) SycKeep(task, &item);
    handle(task, item);
  }
}

// "notif": turns the word "@N" into a notification with the value N.
struct ShimCtx {
  static constexpr const char* kSource = "tests/front/abrev/front_chain";
  bool Open(SycTask*, int32_t*, int, char**) { return true; }
  void Step(SycTask* task) {
    step(task, [](SycTask* t, SycItem item) {
      const std::string text = item.kind == SYC_PTM_WORD ? payload_text(item) : std::string();
      // A lone "@" stays a word; "@7" gives the value 7, and "@x" gives 0 because atoi finds no
      // digits.
      if (text.size() > 1 && text[0] == '@') {
        // The release comes before the assignment, which overwrites the item that refers to the
        // kept payload.
        SycRelease(t, &item);
        item = SycItemMake(SYC_NOTIF, std::atoi(text.c_str() + 1));
      }
      SycPut(t, &item);
    });
  }
};

// "record": records every item compactly.
struct RecordCtx {
  static constexpr const char* kSource = "tests/front/abrev/front_chain";
  bool Open(SycTask*, int32_t*, int, char**) { return true; }
  void Step(SycTask* task) {
    step(task, [](SycTask* t, SycItem item) {
      std::string& out = recorded();
      if (!out.empty()) out += ' ';
      out += compact(t->engine, item);
      SycRelease(t, &item);
    });
  }
};

// Sizes the table and is the row count given to the engine, so it must change with the list of
// rows: too small does not compile, too large leaves zeroed rows at the end.
constexpr int kRows = 5;

}  // namespace

const SycModuleDesc* front_registry() {
  static const SycModuleDesc rows[kRows] = {
      syc::ModuleRow<ShimCtx>("notif"),
      abrev_module_desc(),
      except_module_desc(),
      syc::ModuleRow<RecordCtx>("record"),
      syc_null_module(),
  };
  return rows;
}

int front_registry_rows() { return kRows; }

// Gives one line per word: {"etc.", "|"} becomes "SYC_PTM_WORD {etc.}" and "SYC_PTM_SEPR { }",
// each ended by a newline.
std::string word_lines(std::initializer_list<const char*> words) {
  std::string lines;
  for (const char* w : words) {
    lines += std::string(w) == "|" ? std::string("SYC_PTM_SEPR { }\n") : "SYC_PTM_WORD {" + std::string(w) + "}\n";
  }
  return lines;
}

FrontChain::FrontChain(const std::vector<Voice>& voices, const std::string& modules, const std::string& vox) {
  std::string table;
  std::string names;
  for (const Voice& v : voices) {
    table += v.name + " " + v.language + " " + v.user_dict + " M 100 100 100 100 100 100 lu - -\n";
    names += (names.empty() ? "" : " ") + v.name;
  }
  m_dir.write("voix.dsc", table);
  // modules is pasted into the "mdl" line after the shim, so several names are parted by blanks;
  // voices fr1 and en1 give the line "vox fr1 en1" unless vox replaces it.
  m_dir.write("canaux.dsc", "PROCES test\nIN\nmdl null\ni/o plain in.txt\nSYN\nmdl notif " + modules + "\nvox " +
                                (vox.empty() ? names : vox) + "\nOUT\nmdl record\ni/o plain out.txt\n");
}

// An engine left open by init() is also executed here, not just closed; m_dir is destroyed after
// this body, so its files still exist meanwhile.
FrontChain::~FrontChain() { finish(); }

void FrontChain::set_resources(const std::string& text) { m_dir.write("rsrc.dsc", text); }

bool FrontChain::init(const std::string& input, const std::vector<std::string>& options,
                      const std::vector<std::string>& module_args) {
  recorded().clear();
  m_dir.write("in.txt", input);
  m_args = {"fronttest", "-v", m_dir.file("voix.dsc"), "-c", m_dir.file("canaux.dsc"), "-i", m_dir.file("in.txt"),
            "-e", m_dir.file("log"), "-p", "test", "-r", m_dir.file("rsrc.dsc")};
  m_args.insert(m_args.end(), options.begin(), options.end());
  if (!module_args.empty()) {
    m_args.push_back("-m");
    m_args.insert(m_args.end(), module_args.begin(), module_args.end());
  }
  // The pointers refer to the strings inside m_args, so they are collected after the last
  // insertion, which could move those strings. Both vectors are members and so last as long as the
  // engine stays open.
  m_argv.clear();
  for (std::string& a : m_args) m_argv.push_back(a.data());
  // The closing null follows the C convention for argv and is not counted in the size passed
  // below.
  m_argv.push_back(nullptr);
  const int failed = SycMainWithRegistry(static_cast<int>(m_args.size()), m_argv.data(), SYC_MAIN_INIT, &m_engine,
                                         nullptr, front_registry(), kRows);
  // With a null engine, finish() does nothing and task() returns null after a failed init.
  if (failed != 0) m_engine = nullptr;
  return failed == 0;
}

void FrontChain::finish() {
  // Lets the destructor call finish() again after run() has already closed the engine.
  if (m_engine == nullptr) return;
  SycMainWithRegistry(0, nullptr, SYC_MAIN_EXEC | SYC_MAIN_CLOSE, &m_engine, nullptr, front_registry(), kRows);
  m_engine = nullptr;
}

bool FrontChain::run(const std::string& input, const std::vector<std::string>& options,
                     const std::vector<std::string>& module_args) {
  if (!init(input, options, module_args)) return false;
  finish();
  return true;
}

std::string FrontChain::output() const { return recorded(); }

SycTask* FrontChain::task(int position) const {
  // The tasks can be reached between a successful init() and finish(); outside that span, or past
  // the last task, the result is null.
  const SycChannel* syn = m_engine != nullptr ? m_engine->sets[SYC_SET_SYN].channel : nullptr;
  return syn != nullptr && position < syn->task_count ? syn->tasks[position] : nullptr;
}

}  // namespace front_test
