/*
 * Turns scripts into engine items, runs them through an engine instance and collects what arrives
 * at the end of its channel. Parsing yields a vector of items; prepare_folder writes the voices
 * and the table, resource and channel files the engine starts from; feed_step then writes the
 * items in and rec_step takes the results out. The module callbacks are plain functions, so they
 * share the run's state through the statics behind feed() and recorded(). Each run therefore goes
 * begin_run, engine execution, end_run, and two runs must not overlap. The golden functions
 * compare the recorded text with files.
 */
#include "tests/tessara/support/us_bench.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <list>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "base/byteio.h"
#include "global/appl/appl.h"
#include "global/appl/sycentry.h"
#include "global/lib_ucs/yyy_cell/yyy_cell.h"
#include "global/lib_ucs/yyy_cell/yyy_ml.h"
#include "global/syc/sycengine.h"
#include "global/syc/sycitemtext.h"
#include "tessara/hnm/syc_hnm.h"
#include "tessara/pro2pro/syc_p2p.h"
#include "tessara/selection/syc_sel.h"
#include "tools/usvoice/writer.h"

namespace us_test {

namespace {

constexpr size_t kBatch = 200;  // items the feeder writes per turn

// State of the running script. Both pointers are borrowed from the caller of begin_run, so the
// script and the options must outlive the engine's execution. next is the index of the first item
// not yet written.
struct Feed {
  const std::vector<Item>* script = nullptr;
  const Options* options = nullptr;
  int32_t interrupt_result = 0;
  int32_t interrupt_voice = 0;
  size_t next = 0;
  bool interrupted = false;
};
Feed& feed() {
  static Feed f;
  return f;
}
struct Recorded {
  std::vector<std::string> items;
  std::vector<RawItem> raw;
  size_t count = 0;
};
Recorded& recorded() {
  static Recorded r;
  return r;
}

int no_init(int32_t*, int, char**, SycProcess*) { return 1; }
int no_close_gbl() { return 1; }
int no_intr(SycTask*, int, void*) { return 0; }
int close_task(SycTask* task) {
  SycClose(task);
  return 1;
}
int open_task(SycTask* task, int32_t*, int, char**, SycProcess*) { return SycOpen(task, 8, 0) != nullptr; }

// The position counts the SYN set's tasks from 0 and must name one that exists.
SycTask* syn_task(SycProcess* engine, int position) { return engine->sets[SYC_SET_SYN].channel->tasks[position]; }

// One turn: fires the interrupt if it is due, then writes either the next batch or, once the
// script is used up, the FIN. With 500 items and interrupt_after 250, the turns write items 0-199
// and 200-249; the third fires the interrupt and writes 250-449, the fourth writes 450-499 and the
// fifth the FIN.
void feed_step(SycTask* task) {
  Feed& f = feed();
  const Options& o = *f.options;
  // Tested before the end of the script, so an interrupt_after equal to the script's size still
  // fires, just ahead of the FIN; a larger one never does. 0 fires before the first item.
  if (!f.interrupted && o.interrupt_after >= 0 && f.next >= static_cast<size_t>(o.interrupt_after)) {
    SycTask* target = syn_task(task->engine, o.interrupt_task);
    // The interrupt gets the address of a local copy, since the options are const; whatever the
    // word holds after the call goes into the result.
    int32_t voice = o.interrupt_voice;
    f.interrupt_result = target->module->intr(target, o.interrupt_code, &voice);
    f.interrupt_voice = voice;
    f.interrupted = true;
  }
  if (f.next >= f.script->size()) {
    SycPutFin(task, SYC_FIN_STREAM);
    return;
  }
  size_t end = std::min(f.script->size(), f.next + kBatch);
  // Cuts the batch at the interrupt point. Without this the interrupt would wait for the end of a
  // full batch and come after too many items.
  if (!f.interrupted && o.interrupt_after >= 0) end = std::min(end, static_cast<size_t>(o.interrupt_after));
  for (; f.next < end; ++f.next) {
    const Item& s = (*f.script)[f.next];
    // vox_index needs the running engine, so a VOX item carries its voice name up to this point
    // and its value field is ignored.
    const int32_t value = s.kind == SYC_VOX ? vox_index(task->engine, s.voice.c_str()) : s.value;
    // An empty payload makes a plain value item: a CTRL line without words goes out as its kind
    // with value 0. When there is a payload, the item's value is not used.
    SycItem item = s.payload.empty()
                       ? SycItemMake(s.kind, value)
                       : SycItemWithPayload(s.kind, static_cast<int16_t>(s.payload.size()), s.payload.data());
    SycPut(task, &item);
  }
  SykFlushed(task);
}

int feed_exec(SycTask* task) {
  return syc::RunTurn(task, "feed", [task] { feed_step(task); });
}

int feed_open(SycTask* task, int32_t*, int, char**, SycProcess*) {
  if (SycOpen(task, 8, 0) == nullptr) return 0;
  return SycSetInputMethod(task, 0);
}

// Reduces the blanks after the item's name to one and drops trailing ones, so column widths do not
// reach the golden files: "SIL    50  " becomes "SIL 50". Blanks inside the rest stay as they are.
std::string compact(const char* line) {
  std::string text(line);
  const size_t name_end = text.find(' ');
  if (name_end == std::string::npos) return text;
  const size_t rest = text.find_first_not_of(' ', name_end);
  std::string out = rest == std::string::npos ? text.substr(0, name_end) : text.substr(0, name_end) + " " + text.substr(rest);
  // With nothing but blanks, find_last_not_of gives npos, and npos + 1 wraps to 0, which erases
  // the whole string.
  out.erase(out.find_last_not_of(' ') + 1);
  return out;
}

void rec_step(SycTask* task) {
  SycItem item = SycGet(task);
  if (item.kind == SYC_NULL) {
    SykStarved(task);
    return;
  }
  // The raw copy and the text form below both read the payload, so it is kept here and released
  // only after they are made.
  if (item.length != 0) SycKeep(task, &item);
  // Counts each item taken, the FIN included, whatever the keep options say.
  ++recorded().count;
  if (feed().options->keep_raw) {
    const uint8_t* payload = item.length != 0 && item.value != 0 ? SycItemPayload(item) : nullptr;
    recorded().raw.push_back(RawItem{item.kind, item.length != 0 ? 0 : SycItemValue(item),
                                     payload != nullptr ? std::string(reinterpret_cast<const char*>(payload),
                                                                      static_cast<size_t>(SycItemSize(item)))
                                                        : std::string()});
  }
  if (feed().options->keep_items) {
    const char* text = item_to_text(task->engine, item, 1, 1);
    // Layer records keep their indentation, which tells the layers apart.
    recorded().items.push_back(item.kind == SYC_MULTI_LAYER ? std::string("ML") + text : compact(text));
  }
  SycRelease(task, &item);
  // The FIN is recorded like any other item and then passed on with its own value.
  if (item.kind == SYC_FIN) SycPutFin(task, SycItemValue(item));
}

int rec_exec(SycTask* task) {
  return syc::RunTurn(task, "rec", [task] { rec_step(task); });
}

SycModuleDesc row(const char* text, SycOpenFn open, SycExecFn exec) {
  return syc_module_row(text, no_init, open, exec, close_task, no_close_gbl, no_intr);
}

const SycModuleDesc* build(int* rows) {
  // Built on the first call and shared by later ones, so registry() and registry_rows() describe
  // the same table. The row count of 6 includes the closing null module.
  static const SycModuleDesc table[] = {
      row("feed", feed_open, feed_exec), pro2pro_module_desc(), selection_module_desc(), hnm_module_desc(),
      row("rec", open_task, rec_exec),
      syc_null_module(),
  };
  *rows = static_cast<int>(std::size(table));
  return table;
}

// Text tokens: "_" stands for a blank.
std::string unescaped(std::string s) {
  for (char& c : s)
    if (c == '_') c = ' ';
  return s;
}

// Base 0 lets the prefix choose the base: "16", "0x10" and "020" all give 16. The whole word must
// be used up, so "12ms" is refused instead of being read as 12. Callers narrow the result to their
// field's width by a cast.
long number(const std::string& word) {
  size_t used = 0;
  const long v = std::stol(word, &used, 0);
  if (used != word.size()) throw std::invalid_argument("not a number: " + word);
  return v;
}

std::string helper_payload(const std::vector<std::string>& words) {
  // The position of a name here is its index in values, and the call to yyy_hlp_build passes the
  // values in that order; the two must change together.
  static const char* const kFields[] = {"word", "synchro", "punct", "eos", "tag", "xsc", "bracket", "comment"};
  std::string values[HLP_FIELD_COUNT];
  int proso = 0, ucase = 0, uctag = 0;
  for (size_t k = 1; k < words.size(); ++k) {
    // Splits at the first '=', so a value may itself contain one. A key given twice keeps its last
    // value, and a field left out stays an empty string or 0.
    const size_t eq = words[k].find('=');
    if (eq == std::string::npos) throw std::invalid_argument("HLP field without '=': " + words[k]);
    const std::string key = words[k].substr(0, eq);
    const std::string value = unescaped(words[k].substr(eq + 1));
    bool known = false;
    for (int f = 0; f < HLP_FIELD_COUNT; ++f) {
      if (key == kFields[f]) {
        values[f] = value;
        known = true;
      }
    }
    if (key == "proso") proso = static_cast<int>(number(value)), known = true;
    if (key == "ucase") ucase = static_cast<int>(number(value)), known = true;
    if (key == "uctag") uctag = static_cast<int>(number(value)), known = true;
    if (!known) throw std::invalid_argument("unknown HLP field " + key);
  }
  LngHlpRecord record{};
  const int length = yyy_hlp_build(&record, 0, values[0].c_str(), values[1].c_str(), values[2].c_str(),
                                   values[3].c_str(), values[4].c_str(), values[5].c_str(), values[6].c_str(),
                                   values[7].c_str(), proso, ucase, uctag);
  // Only the length reported by the builder is taken, not the whole record.
  return std::string(reinterpret_cast<const char*>(&record), static_cast<size_t>(length));
}

std::string layer_payload(const std::vector<std::string>& words) {
  if (words.size() < 3) throw std::invalid_argument("ML needs its two flag bytes");
  // Zeroed as a whole, so data[0], which the text skips, and the fields not set here are 0 in the
  // payload.
  SycMultiLayer record{};
  record.flags_a = static_cast<uint8_t>(std::stoul(words[1], nullptr, 16));
  record.flags_b = static_cast<uint8_t>(std::stoul(words[2], nullptr, 16));
  std::string text;
  // The words are joined again with single blanks, so runs of blanks in the script line do not
  // survive.
  for (size_t k = 3; k < words.size(); ++k) text += (k > 3 ? " " : "") + words[k];
  std::memcpy(record.data + 1, text.data(), text.size());
  // The payload is the front of the record and grows with the text: "a b" has 3 bytes and gives
  // 25.
  return std::string(reinterpret_cast<const char*>(&record), text.size() + 22);
}

// A word record: its text, chunk (prosody) number and tag byte.
std::string word_payload(const std::vector<std::string>& words) {
  // The text is a single word and is taken as written: unlike in HLP values, "_" stays "_". A
  // missing chunk number or tag becomes 0.
  if (words.size() < 2) throw std::invalid_argument("WORD needs its text");
  SycMultiLayer record{};
  record.word = 1;
  record.chunk = static_cast<int16_t>(words.size() > 2 ? number(words[2]) : 0);
  record.uctag = static_cast<uint8_t>(words.size() > 3 ? number(words[3]) : 0);
  std::memcpy(record.data + 1, words[1].data(), words[1].size());
  return std::string(reinterpret_cast<const char*>(&record), words[1].size() + 22);
}

// Reads "PHO aa 80 5 : 50 1 2" as name "aa", a 80, b 5 and one point {50, 1, 2}. In "PHO aa 80 :
// 50 1 2" the ":" comes where b would be, so b is 0.
Item phoneme(const std::vector<std::string>& w) {
  if (w.size() < 3) throw std::invalid_argument("PHO needs a name and a value");
  size_t k = 3;
  int b = 0;
  if (k < w.size() && w[k] != ":") b = static_cast<int>(number(w[k++]));
  std::vector<std::array<int, 3>> points;
  while (k < w.size()) {
    // Each group must be a ":" followed by three numbers; the size test keeps the three reads
    // below inside the line.
    if (w[k] != ":" || k + 3 >= w.size()) throw std::invalid_argument("bad PHO points");
    points.push_back({static_cast<int>(number(w[k + 1])), static_cast<int>(number(w[k + 2])),
                      static_cast<int>(number(w[k + 3]))});
    k += 4;
  }
  return Item{SYC_PHO, 0, pho_payload(w[1], static_cast<int>(number(w[2])), b, points), ""};
}

// SYC_UAC_ID: phoneme count, part and record positions (132 bytes).
std::string uac_payload(const std::vector<std::string>& w) {
  std::string p(132, '\0');
  auto* d = reinterpret_cast<uint8_t*>(p.data());
  // Words 1 and 2 fill 16-bit slots at offsets 0 and 2, and the rest 32-bit slots from offset 4.
  // Word 34 lands at 4 + 4 * 31 = 128 and ends the 132 bytes, so further words are ignored. Slots
  // not given stay 0.
  for (size_t k = 1; k < w.size() && k < 35; ++k) {
    const long v = number(w[k]);
    if (k <= 2)
      kvx::store_native<int16_t>(d + 2 * (k - 1), static_cast<int16_t>(v));
    else
      kvx::store_native<int32_t>(d + 4 + 4 * (k - 3), static_cast<int32_t>(v));
  }
  return p;
}

// SYC_UAC_ID2: first and last phoneme, part, description position (8 bytes).
std::string uac2_payload(const std::vector<std::string>& w) {
  if (w.size() < 5) throw std::invalid_argument("UAC2 needs first, last, part and position");
  std::string p(8, '\0');
  auto* d = reinterpret_cast<uint8_t*>(p.data());
  // The three numbers take bytes 0 to 2; byte 3 stays 0 and the position starts at offset 4.
  for (size_t k = 0; k < 3; ++k) d[k] = static_cast<uint8_t>(number(w[k + 1]));
  kvx::store_native<int32_t>(d + 4, static_cast<int32_t>(number(w[4])));
  return p;
}

// u16 words (SYC_CTRL_HNM): the count first, as given.
std::string words_payload(const std::vector<std::string>& w) {
  std::string p;
  for (size_t k = 1; k < w.size(); ++k) {
    // Each number is cut to 16 bits and appended in the machine's byte order. The leading count is
    // not checked against the words that follow, so a script can state a wrong one.
    const auto v = static_cast<uint16_t>(number(w[k]));
    p.append(reinterpret_cast<const char*>(&v), 2);
  }
  return p;
}

}  // namespace

std::string pho_payload(const std::string& name, int a, int b, const std::vector<std::array<int, 3>>& points) {
  // A fixed header followed by one fixed-size entry per point; the point count goes into the first
  // two bytes.
  std::string p(SYC_PHO_HEADER_SIZE + SYC_PHO_POINT_SIZE * points.size(), '\0');
  auto* d = reinterpret_cast<uint8_t*>(p.data());
  kvx::store_native<int16_t>(d, static_cast<int16_t>(points.size()));
  // The name takes exactly two bytes: "a" is padded to "a " and characters after the second are
  // dropped.
  d[2] = static_cast<uint8_t>(name.size() > 0 ? name[0] : ' ');
  d[3] = static_cast<uint8_t>(name.size() > 1 ? name[1] : ' ');
  kvx::store_native<int16_t>(d + 4, static_cast<int16_t>(a));
  kvx::store_native<int16_t>(d + 6, static_cast<int16_t>(b));
  for (size_t k = 0; k < points.size(); ++k) {
    uint8_t* q = d + SYC_PHO_HEADER_SIZE + SYC_PHO_POINT_SIZE * k;
    q[0] = static_cast<uint8_t>(points[k][0]);
    // The second number of a point is stored as a signed byte, so -5 becomes the byte 251; the
    // first is stored unsigned.
    q[1] = static_cast<uint8_t>(static_cast<int8_t>(points[k][1]));
    kvx::store_native<int16_t>(q + 2, static_cast<int16_t>(points[k][2]));
  }
  return p;
}

std::vector<Item> parse_script(const std::string& text) {
  std::vector<Item> out;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string word; in >> word;) w.push_back(word);
    // Skips blank lines and comments. "#" counts only at the start of the first word; later in a
    // line it is ordinary text.
    if (w.empty() || w[0][0] == '#') continue;
    const std::string& k = w[0];
    // A number left out reads as 0. SGM and PARAM pack two of these into one value, masking the
    // second to 16 bits so that a negative one cannot spill into the first: "SGM 3 5" gives 3 *
    // 65536 + 5 = 196613.
    auto value = [&](size_t i) { return i < w.size() ? static_cast<int32_t>(number(w[i])) : 0; };
    if (k == "PHO") out.push_back(phoneme(w));
    else if (k == "SIL") out.push_back({SYC_SIL, value(1), "", ""});
    else if (k == "FLUSH") out.push_back({SYC_FLUSH, 0, "", ""});
    else if (k == "NIP") out.push_back({SYC_NIP, 0, "", ""});
    else if (k == "NOP") out.push_back({SYC_NOP, 0, "", ""});
    else if (k == "STRESS") out.push_back({SYC_STRESS, value(1), "", ""});
    else if (k == "VOX") out.push_back({SYC_VOX, 0, "", w.size() > 1 ? w[1] : ""});
    else if (k == "SGM") out.push_back({SYC_SGM, static_cast<int32_t>((static_cast<uint32_t>(value(1)) << 16) | (value(2) & 0xFFFF)), "", ""});
    else if (k == "HLP") out.push_back({SYC_YYY_HLP, 0, helper_payload(w), ""});
    else if (k == "ML") out.push_back({SYC_MULTI_LAYER, 0, layer_payload(w), ""});
    else if (k == "WORD") out.push_back({SYC_MULTI_LAYER, 0, word_payload(w), ""});
    else if (k == "PRESEL") out.push_back({SYC_PRE_SELECT, value(1), "", ""});
    else if (k == "SELECT") out.push_back({SYC_SELECT, value(1), "", ""});
    else if (k == "ITEM") out.push_back({static_cast<int16_t>(value(1)), value(2), "", ""});
    else if (k == "UAC") out.push_back({SYC_UAC_ID, 0, uac_payload(w), ""});
    else if (k == "UAC2") out.push_back({SYC_UAC_ID2, 0, uac2_payload(w), ""});
    else if (k == "CTRL") out.push_back({SYC_CTRL_HNM, 0, words_payload(w), ""});
    else if (k == "PARAM") out.push_back({SYC_PARAM, static_cast<int32_t>((static_cast<uint32_t>(value(1)) << 16) | (value(2) & 0xFFFF)), "", ""});
    else if (k == "COST") {
      // Each number becomes one payload byte, in the order given.
      std::string bytes;
      for (size_t i = 1; i < w.size(); ++i) bytes += static_cast<char>(number(w[i]));
      out.push_back({SYC_COST_FCT, 0, bytes, ""});
    } else {
      // An unknown name stops the parse, so a misspelt line cannot silently shorten a test.
      throw std::invalid_argument("unknown script line: " + line);
    }
  }
  return out;
}

kvx::usvoice::Description description(const std::string& file) {
  kvx::usvoice::Description d;
  std::string error;
  if (!kvx::usvoice::read_description(std::string(KVX_USVOICE_DIR) + "/" + file, &d, &error))
    throw std::runtime_error(error);
  return d;
}

namespace {

// Writes the voices, the voice table, the resources and the channel
// description of a run into dir; the engine's command line.
std::vector<std::string> prepare_folder(const kvx::test::TempDir& dir, const std::vector<Voice>& voices,
                                        const Options& options) {
  std::string table;
  std::string names;
  for (const Voice& v : voices) {
    // The description is read afresh for each voice, so an edit changes this copy alone. The edit
    // runs after the dictionary name is set and may replace it; the table row below uses the name
    // that results.
    kvx::usvoice::Description d = description(v.description);
    if (!v.dictionary.empty()) d.name = v.dictionary;
    if (v.edit) v.edit(d);
    std::string error;
    if (!kvx::usvoice::write_voice(d, dir.path().string(), &error)) throw std::runtime_error(error);
    table += v.name + " fr - M " + v.prosody + " lu " + v.rules + " " + d.name + ".dsc " + v.coding + "\n";
    names += (names.empty() ? "" : " ") + v.name;
  }
  // Runs once the voices exist, so it can alter their files. The three .dsc files below are
  // written afterwards and would replace any it made under the same names.
  if (options.prepare) options.prepare(dir);
  dir.write("voix.dsc", table);
  dir.write("rsrc.dsc", "Syc.Synthe.V2.DescDir: " + dir.path().string() + "\n");
  // Without an explicit vox line, the voices are listed in the order of the vector, and all three
  // sets of the channel get the same line.
  const std::string vox = "vox " + (options.vox.empty() ? names : options.vox) + "\n";
  std::string syn = "SYN\nmdl " + options.modules + "\n" + vox;
  if (!options.prm.empty()) {
    std::string prm = options.prm;
    // Each pass searches from the start again, which ends because the folder's path replaces the
    // mark; the path must not contain "{dir}" itself.
    for (size_t at = prm.find("{dir}"); at != std::string::npos; at = prm.find("{dir}"))
      prm.replace(at, 5, dir.path().string());
    syn += "prm " + prm + "\n";
  }
  // The channel has three sets: IN with the feeder, SYN with the modules under test, OUT with the
  // recorder and no real output.
  dir.write("canaux.dsc", "PROCES us\nIN\nmdl feed\n" + vox + syn + "OUT\nmdl rec\ni/o null\n" + vox);
  return {"engine", "-r", dir.file("rsrc.dsc"), "-v", dir.file("voix.dsc"),
          "-c", dir.file("canaux.dsc"), "-e", dir.file("engine.log")};
}

// The pointers lead into the strings of args, which must stay alive and unchanged while argv is
// used. The closing null is not part of the argument count, so callers pass args.size().
std::vector<char*> argv_of(std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return argv;
}

// Sets the feeder and the recorder up for a script.
void begin_run(const std::vector<Item>& script, const Options& options) {
  // Stores addresses, not copies, and resets the position and the interrupt state left by the run
  // before.
  feed() = Feed{&script, &options, 0, 0, 0, false};
  recorded() = Recorded{};
}

// What the recorder and the feeder saw, and the log.
Result end_run(bool started, const kvx::test::TempDir& dir) {
  Result result;
  result.started = started;
  // Read from the run's folder, so end_run must be called while the TempDir still exists.
  result.log = dir.read("engine.log");
  // Moved out rather than copied, so end_run can be called only once for each begin_run.
  result.items = std::move(recorded().items);
  result.raw = std::move(recorded().raw);
  result.item_count = recorded().count;
  result.folder = dir.path().string();
  result.interrupt_result = feed().interrupt_result;
  result.interrupt_voice = feed().interrupt_voice;
  return result;
}

// The voices and the engine of one setup, kept for many scripts: the tasks
// are opened afresh after each (SycReopenTasks), so each script runs as it
// would on a new engine.
class ReusedEngine {
 public:
  ReusedEngine(const std::vector<Voice>& voices, const Options& options)
      : m_args(prepare_folder(m_dir, voices, options)), m_argv(argv_of(m_args)) {
    m_started = SycInitReusable(static_cast<int>(m_args.size()), m_argv.data(), &m_engine, nullptr, registry(),
                                registry_rows()) == 0;
  }
  // Tests the engine pointer rather than m_started, so an engine whose tasks could not be reopened
  // is still closed.
  ~ReusedEngine() {
    if (m_engine != nullptr) {
      SycMainWithRegistry(0, nullptr, SYC_MAIN_CLOSE, &m_engine, nullptr, registry(), registry_rows());
    }
  }
  // A copy would hold argv pointers into the other object's strings and close the same engine a
  // second time.
  ReusedEngine(const ReusedEngine&) = delete;
  ReusedEngine& operator=(const ReusedEngine&) = delete;

  // Only the script's own options take effect here, such as the interrupt and the keep flags. The
  // modules, voices and prm were fixed when the engine was made, and run_reused matches them by
  // key.
  Result Run(const std::vector<Item>& script, const Options& options) {
    begin_run(script, options);
    if (m_started) SycMainWithRegistry(0, nullptr, SYC_MAIN_EXEC, &m_engine, nullptr, registry(), registry_rows());
    Result result = end_run(m_started, m_dir);
    if (m_started) {
      SycProcess* engine = m_engine;
      // The log was copied into the result above, so it can be emptied for the next script.
      // Flushing first keeps buffered text from landing in the file after the cut, and rewinding
      // makes the next message start at offset 0.
      if (engine->msg != nullptr && engine->msg_owned) {
        std::fflush(engine->msg);
        if (ftruncate(fileno(engine->msg), 0) == 0) std::rewind(engine->msg);
      }
      // If reopening fails, this result stands, but later scripts on this engine are not executed
      // and report started as false.
      m_started = SycReopenTasks(&m_engine) == 0;
    }
    return result;
  }

 private:
  // The order of the members matters: the folder must exist before m_args is made from it, and
  // m_args before m_argv points into it. The folder is also destroyed last, after the destructor
  // has closed the engine.
  kvx::test::TempDir m_dir;
  std::vector<std::string> m_args;
  std::vector<char*> m_argv;
  SycProcess* m_engine = nullptr;
  bool m_started = false;
};

// What tells two setups of run_reused apart.
std::string setup_key(const std::vector<Voice>& voices, const Options& options) {
  // Holds what goes into the folder and the command line. The interrupt and keep options are left
  // out, as they are read anew in each run; the order of the voices counts.
  std::string key = options.modules + '\n' + options.vox + '\n' + options.prm + '\n';
  for (const Voice& v : voices) {
    key += v.name + ' ' + v.description + ' ' + v.coding + ' ' + v.rules + ' ' + v.dictionary + ' ' + v.prosody + '\n';
  }
  return key;
}

}  // namespace

Result run(const std::vector<Voice>& voices, const std::vector<Item>& script, Options options) {
  // Outlives the engine, which is closed by the second call below, and end_run, which still reads
  // the log from it.
  const kvx::test::TempDir dir;
  std::vector<std::string> args = prepare_folder(dir, voices, options);
  std::vector<char*> argv = argv_of(args);
  begin_run(script, options);
  SycProcess* engine = nullptr;
  const bool started = SycMainWithRegistry(static_cast<int>(args.size()), argv.data(), SYC_MAIN_INIT, &engine,
                                           nullptr, registry(), registry_rows()) == 0;
  // After a failed start nothing is executed, and the result has no items but does carry the log.
  if (started)
    SycMainWithRegistry(0, nullptr, SYC_MAIN_EXEC | SYC_MAIN_CLOSE, &engine, nullptr, registry(), registry_rows());
  return end_run(started, dir);
}

Result run_reused(const std::vector<Voice>& voices, const std::vector<Item>& script, const Options& options) {
  for (const Voice& v : voices) {
    // A std::function cannot be compared, so an edit could not be part of the key, and two
    // different voices would share one engine. The same holds for prepare.
    if (v.edit) throw std::invalid_argument("run_reused: a voice edited before writing is not kept");
  }
  if (options.prepare) throw std::invalid_argument("run_reused: a prepared folder is not kept");
  // A few setups (the voices an input chooses among) are kept, the one used
  // last first.
  constexpr size_t kMostEngines = 8;
  static std::list<std::pair<std::string, std::unique_ptr<ReusedEngine>>> engines;
  const std::string key = setup_key(voices, options);
  auto found = std::find_if(engines.begin(), engines.end(), [&](const auto& e) { return e.first == key; });
  if (found != engines.end()) {
    // Relinks the entry at the front without moving the engine, which keeps the list in order of
    // last use.
    engines.splice(engines.begin(), engines, found);
  } else {
    // The last entry is the one unused for longest; removing it closes its engine and deletes its
    // folder. This comes before the new engine is made, so at most eight exist at a time.
    if (engines.size() >= kMostEngines) engines.pop_back();
    engines.emplace_front(key, std::make_unique<ReusedEngine>(voices, options));
  }
  return engines.front().second->Run(script, options);
}

Result run(const std::vector<Voice>& voices, const std::string& script, Options options) {
  // The parsed script is a temporary that lives until the inner run returns, long enough for the
  // pointer the feeder holds.
  return run(voices, parse_script(script), std::move(options));
}

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

std::vector<std::string> starting(const Result& r, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& item : r.items)
    if (item.rfind(prefix, 0) == 0) out.push_back(item);
  return out;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string golden_difference(const std::string& path, const std::string& text) {
  // Any value counts, even an empty one; only an unset variable leads to a comparison.
  if (std::getenv("KVX_UPDATE_GOLDEN") != nullptr) {
    std::ofstream(path, std::ios::binary) << text;
    return "";
  }
  const std::string expected = read_file(path);
  // The texts are compared byte for byte; the loop below only finds the first line to report.
  if (expected == text) return "";
  std::istringstream want(expected), got(text);
  std::string a, b;
  for (int line = 1;; ++line) {
    const bool more_a = static_cast<bool>(std::getline(want, a));
    const bool more_b = static_cast<bool>(std::getline(got, b));
    if (!more_a && !more_b) break;
    if (!more_a || !more_b || a != b)
      return path + ":" + std::to_string(line) + ": expected \"" + (more_a ? a : "<end>") + "\", got \"" +
             (more_b ? b : "<end>") + "\"\n--- whole output:\n" + text;
  }
  // Reached when the lines all agree but the bytes do not, as with "a" against "a" plus a final
  // newline.
  return path + ": differs";
}

std::string golden_run(const std::string& folder, const std::string& name, const std::vector<Voice>& voices,
                       Options options, Result* out) {
  const std::string base = folder + "/" + name;
  *out = run(voices, read_file(base + ".txt"), std::move(options));
  // Tested before the comparison, because a failed start leaves no items, and in update mode the
  // golden file would be overwritten with empty text. The result is already in *out, so the caller
  // can still read the log.
  if (!out->started) return name + ": the engine did not start";
  return golden_difference(base + ".golden", joined(out->items));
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

}  // namespace us_test
