/*
 * Runs a text through the engine in a temporary folder and reads back what came out. The run
 * functions write the descriptors, feed the text through the bench's script and return the
 * recorded items with the log; the rest parses those item lines, or the \proso text itself, into
 * phones, units, lengths and codes to compare. The script and the recorded items are shared by the
 * whole program, so runs must follow one another and never overlap.
 */
#include "tests/tools/festvox/demo_chain.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "global/appl/phontab.h"
#include "global/appl/sycentry.h"
#include "tests/bench/bench_modules.h"

namespace kvx::festvox::test {

namespace {

// The blank-separated words of each \proso block of a text.
std::vector<std::vector<std::string>> proso_blocks(const std::string& text) {
  // The 7 skipped characters are the length of the opening "\proso{", so the next search starts
  // inside the block and the loop moves on. A block with no closing brace takes the rest of the
  // text.
  std::vector<std::vector<std::string>> blocks;
  for (size_t at = text.find("\\proso{"); at != std::string::npos; at = text.find("\\proso{", at)) {
    at += 7;
    std::istringstream words(text.substr(at, text.find('}', at) - at));
    blocks.emplace_back();
    for (std::string w; words >> w;) blocks.back().push_back(w);
  }
  return blocks;
}

// Digits only: a sign or a decimal point makes a word a name. An empty word would pass, but words
// read from a stream are never empty.
bool is_number(const std::string& word) { return word.find_first_not_of("0123456789") == std::string::npos; }

// The words of an item's text form.
std::vector<std::string> words_of(const std::string& item) {
  std::istringstream in(item);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

}  // namespace

// A file that can't be opened gives an empty string, not an error.
std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The folder must already hold voix.dsc, with voice declared in it, and the rule file that voice
// names. modules go between the feeding module and the voice, in the order given.
ChainRun run_demo_chain(const kvx::test::TempDir& dir, const std::string& voice, const std::string& text,
                        const std::string& modules) {
  // The descriptors and rule files are named from the folder, as the demo's
  // rsrc.dsc names them from demo/.
  const std::string resources = dir.write("rsrc.dsc", "Syc.Synthe.V1.DescDir: " + dir.path().string() +
                                                          "\nSyc.Synthe.V1.RglDir: " + dir.path().string() + "\n");
  const std::string channels =
      dir.write("chain.dsc", "PROCES chain\nIN\nmdl kvxfeed " + modules + "\nvox " + voice +
                                 "\nSYN\nmdl kvxrec\nOUT\nmdl null\ni/o null\n");
  std::vector<std::string> args = {"engine", "-r", resources,       "-v", dir.file("voix.dsc"), "-c", channels,
                                   "-p",     "chain", "-e", dir.file("chain.log")};
  // argv points into the strings of args, so args must not change from here until the engine has
  // been started.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  // Both are set before the engine starts: the flush follows the text, and clearing the record
  // keeps the items of an earlier run out of this one.
  kvx::test::feed_script() = {{SYC_TXT, 0, text}, {SYC_FLUSH, 0, ""}};
  kvx::test::recorded_items().clear();
  ChainRun run;
  SycProcess* engine = nullptr;
  // Starting and running are two calls on the same engine pointer. If the first fails the second
  // is skipped, and the caller gets started false, no items and whatever the log says. The log is
  // read only after the close.
  run.started = SycMainWithRegistry(static_cast<int>(args.size()), argv.data(), SYC_MAIN_INIT, &engine, nullptr,
                                    kvx::test::bench_registry(), kvx::test::bench_registry_rows()) == 0;
  if (run.started)
    SycMainWithRegistry(0, nullptr, SYC_MAIN_EXEC | SYC_MAIN_CLOSE, &engine, nullptr, kvx::test::bench_registry(),
                        kvx::test::bench_registry_rows());
  run.items = kvx::test::recorded_items();
  run.log = dir.read("chain.log");
  return run;
}

ChainRun run_names_chain(const kvx::test::TempDir& dir, const std::string& text_voice, const std::string& voice,
                         const std::string& text) {
  const std::string source = KVX_SOURCE_DIR;
  // The demo's own voice list is kept and a voice called "names" is appended to it, tying the text
  // voice's rules to the generated voice. That voice's files must already be under voices/ in the
  // folder.
  dir.write("voix.dsc", file_text(source + "/demo/voix.dsc") + "names unk - M 0 0 0 0 0 100 - " + text_voice +
                            ".rgl voices/" + voice + "/" + voice + ".dsc LIN\n");
  dir.write(text_voice + ".rgl", file_text(source + "/demo/" + text_voice + ".rgl"));
  return run_demo_chain(dir, "names", text, "predoc appr");
}

std::vector<std::string> names_matched(const kvx::test::TempDir& dir, const std::string& text_voice,
                                       const std::string& voice, const std::vector<std::string>& names) {
  // Each name gets 90 ms at a flat pitch of 100. The names N and K give "\proso{sil 100 N 100 0 90
  // 100 0 K 100 0 90 100 0 sil 100}".
  std::string text = "\\proso{sil 100";
  for (const std::string& name : names) text += " " + name + " 100 0 90 100 0";
  text += " sil 100}\n";
  const ChainRun chain = run_names_chain(dir, text_voice, voice, text);
  EXPECT_TRUE(chain.started) << chain.log;
  // The engine logs this message for a name no rule converted, which the list of phones alone
  // might not show.
  EXPECT_EQ(chain.log.find("n'a pas ete transforme"), std::string::npos) << chain.log;
  std::vector<std::string> got;
  for (const std::string& item : chain.items) {
    const std::vector<std::string> w = words_of(item);
    // The silence phone sl is dropped, so a name that becomes a pause adds nothing to the result.
    if (w.size() > 1 && w[0] == "SYC_PHO" && w[1] != "sl") got.push_back(w[1]);
  }
  return got;
}

int WrittenPhone::length() const {
  int total = 0;
  for (const auto& s : segments) total += s.first;
  return total;
}

// A phone with no segments keeps its starting pitch to the end.
int WrittenPhone::end() const { return segments.empty() ? start : segments.back().second; }

std::vector<WrittenPhone> written_phones(const std::vector<std::string>& items) {
  std::vector<WrittenPhone> out;
  for (std::string item : items) {
    for (char& c : item)
      if (c == '[' || c == ']' || c == ',') c = ' ';
    const std::vector<std::string> w = words_of(item);
    if (w.size() < 4 || w[0] != "SYC_PHO" || w[1] == "sl") continue;
    WrittenPhone p{w[1], std::stoi(w[2]), {}};
    // After the start pitch and one skipped word come groups of three: duration, pitch and a word
    // not kept. "SYC_PHO UI 100 0 30 110 0" gives the start 100 and the one segment (30, 110).
    for (size_t k = 4; k + 1 < w.size(); k += 3) p.segments.emplace_back(std::stoi(w[k]), std::stoi(w[k + 1]));
    out.push_back(p);
  }
  return out;
}

std::vector<std::string> proso_codes(const std::string& text, int language) {
  const PhoneTable inventory = phontab_inventory(language);
  std::vector<std::string> codes;
  for (const std::vector<std::string>& block : proso_blocks(text)) {
    for (size_t i = 0; i < block.size(); ++i) {
      if (block[i] == "sil") {
        // Steps over the silence's length; the loop's own step then moves to the next name.
        ++i;
        continue;
      }
      if (is_number(block[i])) continue;
      // With no inventory for the language, the word is its own code. With one, a word that
      // matches no label stays an empty code in the list, so it shows up in a comparison instead
      // of vanishing.
      std::string code = inventory.rows == nullptr ? block[i] : "";
      for (int r = 0; r < inventory.count; ++r)
        if (block[i] == inventory.rows[r].label) code = inventory.rows[r].code;
      // A one-letter code may carry a blank (Polish "a "), as a phone label
      // of one letter is padded with one.
      if (code.size() == 2 && code[1] == ' ') code.pop_back();
      codes.push_back(code);
    }
  }
  return codes;
}

int proso_ms(const std::string& text) {
  int total = 0;
  for (const std::vector<std::string>& block : proso_blocks(text)) {
    for (size_t i = 0; i < block.size();) {
      if (block[i] == "sil" && i + 1 < block.size()) {
        total += std::stoi(block[i + 1]);
        i += 2;
        continue;
      }
      size_t j = i + 1;
      while (j < block.size() && is_number(block[j])) ++j;
      // Lengths are every third number after the name. "UI 100 0 30 110 0 60 130 0" adds 30 and
      // 60, stepping over the pitches.
      for (size_t d = i + 3; d < j; d += 3) total += std::stoi(block[d]);
      i = j;
    }
  }
  return total;
}

namespace {

// A unit appr wrote: the phone it begins at, its first offset in the
// signal, and the phone after it.
struct WrittenUnit {
  std::string from;
  std::string first;
  std::string to;
};

// The units of a matched run (item text lines), each with the phones it
// joins; a unit before a pause item or a flush, or before the first phone,
// joins nothing.
// The first offset of a unit line's words ("SYC_UAC_ID  #    0  2112 / 0":
// it follows "#", which may be glued to it).
std::string unit_first(const std::vector<std::string>& w) { return w[1] == "#" && w.size() > 2 ? w[2] : w[1].substr(1); }

std::vector<WrittenUnit> written_units(const std::string& items) {
  std::vector<WrittenUnit> units;
  std::string phone;   // the last phone
  WrittenUnit pending;  // a unit written after phone, until the next one
  std::istringstream lines(items);
  for (std::string line; std::getline(lines, line);) {
    const std::vector<std::string> w = words_of(line);
    if (w.empty()) continue;
    if (w[0] == "SYC_SIL" || w[0] == "SYC_FLUSH") pending = {};
    if (w[0] == "SYC_UAC_ID" && w.size() > 1) {
      pending = {phone, unit_first(w), ""};
      continue;
    }
    if (w[0] != "SYC_PHO" || w.size() < 2) continue;
    // A unit is complete only when the next phone arrives. The items "SYC_PHO A", "SYC_UAC_ID #
    // 2112 / 0" and "SYC_PHO T" give the unit from A to T with first offset "2112".
    if (!pending.from.empty()) units.push_back({pending.from, pending.first, w[1]});
    pending = {};
    phone = w[1];
  }
  return units;
}

}  // namespace

std::vector<std::string> fallback_diphones(const std::string& items) {
  const std::vector<WrittenUnit> units = written_units(items);
  // The fallback is the unit of the silence-silence cell: the offset the
  // run gives that pair, else the head of the signal.
  std::string fallback = "0";
  for (const WrittenUnit& u : units) {
    if (u.from == "sl" && u.to == "sl") {
      fallback = u.first;
      break;
    }
  }
  std::vector<std::string> fallbacks;
  for (const WrittenUnit& u : units) {
    // If sl-sl was written at 4224, an A-T also at 4224 is reported as "A-T". Offsets are compared
    // as text, and sl-sl itself is left out since that unit is its own.
    if (u.first == fallback && !(u.from == "sl" && u.to == "sl")) fallbacks.push_back(u.from + "-" + u.to);
  }
  return fallbacks;
}

void expect_matched(const ChainRun& run, const std::vector<std::string>& codes, const voicekit::Dictionary& d) {
  // Offsets can be computed from unit numbers only when the signal is uncompressed and in one
  // part: unit 3 then starts at 3 * 2112 = 6336. Otherwise the check stops here.
  ASSERT_TRUE(!d.compressed && d.parts == 1);
  constexpr long kRecord = 2112;
  EXPECT_EQ(run.log.find("syntax error"), std::string::npos) << run.log;
  auto phone = [&](const std::string& label) {
    for (size_t i = 0; i < d.phones.size(); ++i)
      if (d.phones[i].label == label) return static_cast<int>(i);
    return -1;
  };
  std::vector<std::string> phones;
  int previous = -1;        // the phone before, in this stretch
  long unit_offset = -1;    // the offset of the unit that began at it
  for (const std::string& item : run.items) {
    const std::vector<std::string> w = words_of(item);
    if (w.empty()) continue;
    if (w[0] == "SYC_SIL" || w[0] == "SYC_FLUSH") {
      // No diphone is checked across a pause or a flush.
      previous = -1;
      continue;
    }
    if (w[0] == "SYC_UAC_ID" && w.size() > 1) {
      unit_offset = std::stol(unit_first(w));
      continue;
    }
    if (w[0] != "SYC_PHO" || w.size() < 2) continue;
    const int current = phone(w[1]);
    EXPECT_GE(current, 0) << item;
    // Phone 0 stays out of the list compared with codes but still takes part in the diphone check
    // below.
    if (current > 0) phones.push_back(w[1]);
    if (previous >= 0 && current >= 0) {
      const int unit = d.cell(previous, current);
      EXPECT_GE(unit, 0) << "no diphone " << d.phones[static_cast<size_t>(previous)].label << "-" << w[1];
      EXPECT_EQ(unit_offset, unit * kRecord)
          << "the unit before " << item << " is not that of " << d.phones[static_cast<size_t>(previous)].label << "-"
          << w[1];
    }
    previous = current;
    // -1 is the offset of no unit, so a phone that follows without a unit of its own fails the
    // check instead of passing on the previous offset.
    unit_offset = -1;
  }
  EXPECT_EQ(phones, codes);
}

}  // namespace kvx::festvox::test
