// An engine instance running one pre-processing module (see ppx_bench.h).
#include "tests/global/lib_ucs/syc_ppx/ppx_bench.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "global/appl/appl.h"
#include "global/appl/except.h"
#include "global/lib_ucs/syc_ppx/ppx_module.h"
#include "front/predoc/syc_ppd.h"
#include "front/pretrait/syc_ptm.h"
#include "global/appl/sycentry.h"
#include "global/syc/sycengine.h"
#include "tests/global/lib_ucs/syc_ppx/tst_scanner.h"
#include "tests/bench/temp_dir.h"

namespace ppx_test {

namespace {

// Builds a channel of feeder, module under test and recorder from a voice table and a channel file
// in a temporary directory, and runs it through the engine's entry point. run() sets feed() and
// clears recorded() before execute(); feed_step() then writes from the one and rec_step() fills
// the other, and run() moves the result out. run_plain() uses neither, as its engine reads and
// writes plain files. The shared state points into the caller's script and options, so one run has
// to end before the next begins.
constexpr int kBatch = 400;  // items the feeder writes per turn

// The pointers are borrowed from the caller of run(); they stay valid because the engine runs to
// its end inside that call.
struct Feed {
  const std::vector<Item>* script = nullptr;
  const Options* options = nullptr;
  size_t next = 0;
  // Latched, because next stays at or above the threshold afterwards and the interrupt would
  // otherwise fire again on the following turn.
  bool interrupted = false;
};

// Process-wide state of the current run (tests run one engine at a time).
Feed& feed() {
  static Feed f;
  return f;
}
struct Recorded {
  std::vector<std::string> items;
  size_t count = 0;
};
Recorded& recorded() {
  static Recorded r;
  return r;
}

// The French readings that keep their lower case in web words.
bool keeps_web_case(const char* word_and_blank) {
  // The argument includes the blank after the word, so the compared texts need it too.
  return std::strcmp(word_and_blank, "point ") == 0 || std::strcmp(word_and_blank, "arobase ") == 0;
}
const PpxHooks kFrenchHooks = {tst_run_lexer, nullptr, keeps_web_case};

// Fillers for entries of a module row in which the feeder and the recorder have nothing to do;
// row() puts them in both.
int no_init(int32_t*, int, char**, SycProcess*) { return 1; }
int no_close_gbl() { return 1; }
int no_intr(SycTask*, int, void*) { return 0; }
int close_task(SycTask* task) {
  SycClose(task);
  return 1;
}
int open_task(SycTask* task, int32_t*, int, char**, SycProcess*) { return SycOpen(task, 8, 0) != nullptr; }

// Relies on module_set() listing the module under test first in the SYN set, and on init having
// built the channel.
SycTask* module_task(SycProcess* engine) { return engine->sets[SYC_SET_SYN].channel->tasks[0]; }

// Writes the next batch of the script, then the end of the input; fires
// the run's interrupt once the module has read the items before it.
void feed_step(SycTask* task) {
  Feed& f = feed();
  const Options& o = *f.options;
  // Stands before the end-of-script test so that a threshold equal to the script's length still
  // fires. Zero or a negative value turns the interrupt off, and a threshold beyond the script is
  // not reached.
  if (!f.interrupted && o.interrupt_after > 0 && f.next >= static_cast<size_t>(o.interrupt_after)) {
    SycTask* target = module_task(task->engine);
    // The options are const and the hook takes a plain pointer, so it gets a local copy.
    int32_t voice = o.interrupt_voice;
    target->module->intr(target, o.interrupt_code, &voice);
    f.interrupted = true;
  }
  if (f.next >= f.script->size()) {
    SycPutFin(task, SYC_FIN_STREAM);
    return;
  }
  size_t end = std::min(f.script->size(), f.next + kBatch);
  // Ends the batch exactly at the threshold: with interrupt_after 2 the first turn writes items 0
  // and 1, and the next turn fires the interrupt before it writes item 2.
  if (!f.interrupted && o.interrupt_after > 0) end = std::min(end, static_cast<size_t>(o.interrupt_after));
  for (; f.next < end; ++f.next) {
    const Item& s = (*f.script)[f.next];
    // A payload takes the place of the value, which is not sent with it. Its length is narrowed to
    // 16 bits, so a scripted payload must stay within 32767 bytes.
    SycItem item = s.payload.empty()
                       ? SycItemMake(s.kind, s.value)
                       : SycItemWithPayload(s.kind, static_cast<int16_t>(s.payload.size()), s.payload.data());
    SycPut(task, &item);
  }
  SykFlushed(task);
}

int feed_exec(SycTask* task) {
  return syc::RunTurn(task, "feed", [task] { feed_step(task); });
}

int feed_open(SycTask* task, int32_t*, int, char**, SycProcess*) {
  // Opens like open_task(), but the result of setting the input method becomes the result of the
  // whole open.
  if (SycOpen(task, 8, 0) == nullptr) return 0;
  return SycSetInputMethod(task, 0);
}

// "KIND rest": the kind name without its padding.
std::string compact(const char* line) {
  // Closes up the blanks after the kind: "SYC_SIL     10 ms" becomes "SYC_SIL 10 ms", and a kind
  // followed by blanks alone loses them. Blanks after the rest stay, which is why the tests expect
  // "SYC_FIN STREAM " with one at its end.
  std::string text(line);
  const size_t name_end = text.find(' ');
  if (name_end == std::string::npos) return text;
  const size_t rest = text.find_first_not_of(' ', name_end);
  return rest == std::string::npos ? text.substr(0, name_end) : text.substr(0, name_end) + " " + text.substr(rest);
}

// Keeps the text form of an item (or counts it) and drops it.
void rec_step(SycTask* task) {
  SycItem item = SycGet(task);
  // Nothing is waiting: report it and end the turn without counting an item.
  if (item.kind == SYC_NULL) {
    SykStarved(task);
    return;
  }
  // An item with a payload is held until compact() has copied its text into a string; the release
  // has to come after that.
  if (item.length != 0) SycKeep(task, &item);
  ++recorded().count;
  if (feed().options->keep_items) recorded().items.push_back(compact(item_to_text(task->engine, item, 1, 1)));
  SycRelease(task, &item);
  // The FIN has been counted and kept by now, so it closes Result.items; its value is passed on as
  // it came.
  if (item.kind == SYC_FIN) SycPutFin(task, SycItemValue(item));
}

int rec_exec(SycTask* task) {
  return syc::RunTurn(task, "rec", [task] { rec_step(task); });
}

SycModuleDesc row(const char* text, SycOpenFn open, SycExecFn exec) {
  return syc_module_row(text, no_init, open, exec, close_task, no_close_gbl, no_intr);
}

const SycModuleDesc* build(int* rows) {
  // Built on the first call and shared after that, so registry() and registry_rows() describe the
  // same table. The row count includes the closing null row.
  static const SycModuleDesc table[] = {
      row("feed", feed_open, feed_exec),
      predoc_module_desc(),
      ini_module_desc(),
      ppx_module_row<ppx_tstp, tst_hooks>(),
      ppx_module_row<ppx_nohk, ppx_no_hooks>(),
      ppx_module_row<ppx_spps, tst_hooks>(),
      ppx_module_row<ppx_ippi, tst_hooks>(),
      ppx_module_row<ppx_pppp, tst_hooks>(),
      ppx_module_row<ppx_rppr, tst_hooks>(),
      ppx_module_row<ppx_gppg, tst_hooks>(),
      ppx_module_row<ppx_etkz, tst_hooks>(),
      ppx_module_row<ppx_bppb, tst_hooks>(),
      ppx_module_row<ppx_fppf, kFrenchHooks>(),
      ppx_module_row<ppx_pnld, tst_hooks>(),
      row("rec", open_task, rec_exec),
      syc_null_module(),
  };
  *rows = static_cast<int>(std::size(table));
  return table;
}

// The position of a line is the voice number that SYC_VOX items and interrupts use: fr1 is 0, de1
// is 1, du1 is 8. The loop tests depend on this order, so add a voice at the end.
const char* const kVoices =
    "fr1 fr - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n"
    "de1 de - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n"
    "it1 it - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n"
    "en1 en - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n"
    "es1 es - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n"
    "ru1 ru - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n"
    "br1 br - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n"
    "pl1 pl - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n"
    "du1 du - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n";

}  // namespace

Item word(const std::string& text) { return Item{SYC_PTM_WORD, 0, text}; }
// The payload stays empty so that feed_step() sends the duration as the item's value.
Item sil(int ms) { return Item{SYC_SIL, ms, ""}; }
Item flush() { return Item{SYC_FLUSH, 0, ""}; }
Item reading_switch(int subcode, int argument) {
  // Subcode in the upper 16 bits, argument in the lower: subcode 9 with 0x23 gives 0x00090023. The
  // argument must lie in 0 to 0xFFFF, or its upper bits run into the subcode.
  return Item{SYC_SWITCH_TXT, static_cast<int32_t>((static_cast<uint32_t>(subcode) << 16) | argument), ""};
}

Item except(const std::string& category, const std::string& phon, const std::string& text, const std::string& word) {
  // Starts as zero bytes, so a field shorter than its room ends in a zero and an empty one reads
  // as "". Each replace overwrites as many bytes as it inserts and keeps the record's size,
  // provided the text fits its field.
  std::string payload(EXC_ITEM_SIZE, '\0');
  payload.replace(EXC_CAT_OFFSET, category.size(), category);
  payload.replace(EXC_PHON_OFFSET, phon.size(), phon);
  payload.replace(EXC_TEXT_OFFSET, text.size(), text);
  payload.replace(EXC_WORD_OFFSET, word.size(), word);
  return Item{SYC_EXCEPT, 0, payload};
}

std::vector<Item> words(const std::string& text) {
  std::vector<Item> out;
  std::istringstream in(text);
  // Splits at white space alone: "oui ?" gives two items, "bonjour," stays one.
  for (std::string w; in >> w;) out.push_back(word(w));
  return out;
}

namespace {

// Runs an engine on the test registry with the channel description given
// and the run's arguments after the standard ones; the log goes to result.
void execute(const kvx::test::TempDir& dir, const std::string& channels, std::vector<std::string> extra,
             const Options& options, Result* result) {
  dir.write("voix.dsc", kVoices);
  std::vector<std::string> args = {"engine", "-v", dir.file("voix.dsc"), "-c", dir.write("canaux.dsc", channels),
                                   "-e", dir.file("engine.log")};
  args.insert(args.end(), extra.begin(), extra.end());
  // The global options go last, behind -m: args of "-p" end the command line with "-m -p".
  if (!options.args.empty()) {
    args.push_back("-m");
    args.insert(args.end(), options.args.begin(), options.args.end());
  }
  // argv points into the strings of args, so args must not change from here on. The closing null
  // is not part of the count.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  SycProcess* engine = nullptr;
  // Init is a call of its own so that before_exec can reach the module's task before the first
  // item moves. Zero means success; after a failure there is nothing to run or close.
  result->started = SycMainWithRegistry(static_cast<int>(args.size()), argv.data(), SYC_MAIN_INIT, &engine, nullptr,
                                        registry(), registry_rows()) == 0;
  if (result->started) {
    if (options.before_exec != nullptr) options.before_exec(module_task(engine));
    SycMainWithRegistry(0, nullptr, SYC_MAIN_EXEC | SYC_MAIN_CLOSE, &engine, nullptr, registry(), registry_rows());
  }
  // Read on both paths, because the messages of a failed start are what a test prints.
  result->log = dir.read("engine.log");
}

// The SYN set: the module on the run's voice, with its options.
std::string module_set(const Options& options) {
  std::string set = "SYN\nmdl " + options.module + "\nvox " + options.voice + "\n";
  if (!options.prm.empty()) set += "prm " + options.prm + "\n";
  return set;
}

}  // namespace

Result run(const std::vector<Item>& script, const Options& options) {
  const kvx::test::TempDir dir;
  const std::string vox = "vox " + options.voice + "\n";
  const std::string channels =
      "PROCES ppx\nIN\nmdl feed\n" + vox + module_set(options) + "OUT\nmdl rec\ni/o null\n" + vox;
  // A fresh Feed also resets the position and the interrupt latch; with the old ones the feeder
  // would start where the last script ended.
  feed() = Feed{&script, &options, 0, false};
  recorded() = Recorded{};
  Result result;
  execute(dir, channels, {}, options, &result);
  result.items = std::move(recorded().items);
  result.item_count = recorded().count;
  return result;
}

Result run_plain(const std::string& input, const std::string& in_modules, const Options& options) {
  const kvx::test::TempDir dir;
  const std::string vox = "vox " + options.voice + "\n";
  const std::string channels = "PROCES ppx\nIN\nmdl " + in_modules + "\ni/o plain\n" + vox + module_set(options) +
                               "OUT\nmdl null\ni/o plain\n" + vox;
  Result result;
  // The input file is written while the arguments are put together, hence before the engine
  // starts.
  execute(dir, channels, {"-i", dir.write("in.txt", input), "-o", dir.file("out.txt")}, options, &result);
  std::istringstream lines(dir.read("out.txt"));
  for (std::string line; std::getline(lines, line);) result.items.push_back(line);
  result.item_count = result.items.size();
  return result;
}

std::vector<std::string> records(const Result& result) {
  std::vector<std::string> out;
  for (const std::string& item : result.items) {
    const size_t brace = item.find('{');
    const std::string kind = item.substr(0, item.find(' '));
    // A helper kind is SYC_LNGST or ends in _HLP: "SYC_FRA_HLP {word=a:}" yields "{word=a:}". An
    // instance that sends twice gives its SYC_YYY_HLP copy here as well.
    const bool helper = kind == "SYC_LNGST" || (kind.size() > 4 && kind.compare(kind.size() - 4, 4, "_HLP") == 0);
    if (helper && brace != std::string::npos) {
      out.push_back(item.substr(brace));
    }
  }
  return out;
}

std::vector<std::string> starting(const Result& result, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& item : result.items) {
    // Matches at position 0 alone; an empty prefix takes the whole run.
    if (item.rfind(prefix, 0) == 0) out.push_back(item);
  }
  return out;
}

const SycModuleDesc* registry() {
  int rows;
  return build(&rows);
}

int registry_rows() {
  int rows;
  build(&rows);
  return rows;
}

}  // namespace ppx_test
