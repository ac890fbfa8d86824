/*
 * Drives the Spanish modules from tests and turns what they send into text that can be compared.
 * The script builders recode UTF-8 to Windows-1252; run() writes a channel description around the
 * chosen modules, lets the engine work through the script and returns the recorded items in UTF-8
 * with the log. speak() takes that path with one text item and a flush, through to sierr.
 * analyse() goes round the engine and calls sierr's text analysis directly on CP437 text.
 * code_words() and phone_text() make sierr's code lists readable; both lists must end in kListEnd,
 * as no length is passed.
 */
#include "tests/sierrano/sierr/sierr_chain.h"

#include <cstring>
#include <sstream>

#include "global/lib_ucs/ucs_codepage.h"
#include "global/lib_ucs/ucs_utf8.h"
#include "global/lib_ucs/yyy_cell/hlp_record.h"

namespace sierr_test {

// Goes by way of Windows-1252. The second step works in place on a zero-terminated buffer, hence
// the added zero, and the result ends at the first zero byte.
std::string cp437(const std::string& utf8) {
  std::string text;
  ucs_utf8_to_cp1252(utf8, &text);
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  ucs_cp1252_to_cp437(buffer.data());
  return std::string(buffer.data());
}

std::string utf8(const std::string& cp437_text) {
  std::vector<char> buffer(cp437_text.begin(), cp437_text.end());
  buffer.push_back('\0');
  ucs_cp437_to_cp1252(buffer.data());
  return ucs_cp1252_to_utf8(buffer.data());
}

// Letters and marks gather in one string that is listed at kWordEnd and emptied at kWordBegin, so
// a mark standing before a word's begin code is lost. An unknown code is listed at once as its
// number in braces, ahead of the word it stands in.
std::vector<std::string> code_words(const int32_t* codes) {
  std::vector<std::string> words;
  std::string word;
  for (int i = 0; codes[i] != sierr::kListEnd; ++i) {
    const int32_t c = codes[i];
    if (c == sierr::kWordBegin) {
      word.clear();
    } else if (c == sierr::kWordEnd) {
      words.push_back(utf8(word));
    } else if (c > 0 && c <= 255) {
      word.push_back(static_cast<char>(c));
    } else if (c == sierr::kSentenceStart) {
      word += "<start>";
    } else if (c == sierr::kEllipsis) {
      word += "...";
    } else if (c >= sierr::kQuoteOpen && c <= sierr::kDashClose) {
      static const char* const kMarks[] = {"<q>", "</q>", "<d>", "</d>"};
      // Relies on the four codes being consecutive, in the order of kMarks.
      word += kMarks[c - sierr::kQuoteOpen];
    } else {
      words.push_back("{" + std::to_string(c) + "}");
    }
  }
  return words;
}

std::string phone_text(const int32_t* phones) {
  // Indexed by the phone code less 5000: 5026 is A and 5035 is A:. The range test below, 5000 to
  // 5041, covers exactly these 42 entries, so the two must change together.
  static const char* const kSymbols[] = {
      "#", "P", "B", "BB", "T", "D", "DD", "K", "G", "GG", "GV", "F", "Z", "S", "SS", "X", "CH", "R", "RR", "L", "LL",
      "Y", "M", "N", "NN", "SH", "A", "E", "I", "O", "U", "NG", "J", "W", "GH", "A:", "E:", "I:", "O:", "U:", "PA", "^"};
  std::string text;
  for (int i = 0; phones[i] != sierr::kListEnd; ++i) {
    const int32_t c = phones[i];
    std::string symbol;
    if (c == sierr::kWordBegin) {
      symbol = "[";
    } else if (c == sierr::kWordEnd) {
      symbol = "]";
    } else if (c >= sierr::kWordInitial && c <= sierr::kWordFinal) {
      symbol = "|" + std::to_string(c - 10000);
    } else if (c >= 5000 && c <= 5041) {
      symbol = kSymbols[c - 5000];
    } else if (c == sierr::kPhonePunctuation) {
      symbol = "?";
    } else {
      symbol = "{" + std::to_string(c) + "}";
    }
    text += (text.empty() ? "" : " ") + symbol;
  }
  return text;
}

Run run(const std::string& modules, const Script& script, const std::string& voice) {
  Chain chain;
  chain.modules = modules;
  chain.voice = voice;
  return run(chain, script);
}

Run run(const Chain& chain, const Script& script) {
  kvx::test::EngineBench bench(999, kVoices, false);
  std::string channels = "PROCES front\nIN\nmdl kvxfeed " + chain.modules + "\nvox " + chain.voice + "\n";
  if (!chain.options.empty()) channels += "prm " + chain.options + "\n";
  // kvxrec stands last, after any synthesis modules, so it records what the last of them sends.
  channels += "SYN\nmdl " + (chain.syn_modules.empty() ? "" : chain.syn_modules + " ") + "kvxrec\nvox " + chain.voice + "\n";
  if (!chain.syn_options.empty()) channels += "prm " + chain.syn_options + "\n";
  channels += "OUT\nmdl null\ni/o null\n";
  Run r;
  r.started = bench.Init(channels);
  if (r.started) {
    kvx::test::feed_script() = script;
    // The script and the recorded items are shared by all runs; without this, items of an earlier
    // run would show up in this one.
    kvx::test::recorded_items().clear();
    bench.ExecAndClose();
    for (const std::string& item : kvx::test::recorded_items()) r.items.push_back(ucs_cp1252_to_utf8(item));
  }
  r.log = bench.Log();
  return r;
}

ScriptItem word(const std::string& utf8) {
  std::string text;
  ucs_utf8_to_cp1252(utf8, &text);
  // The word item carries its closing zero as data, unlike the text item of speak().
  text.push_back('\0');
  return {SYC_PTM_WORD, 0, text};
}

Script words(const std::string& utf8_text) {
  Script script;
  std::istringstream in(utf8_text);
  for (std::string w; in >> w;) script.push_back(word(w));
  return script;
}

namespace {

ScriptItem helper(const std::vector<std::pair<int, std::string>>& fields) {
  LngHlpRecord record;
  HlpRecordWriter writer(&record, true);
  for (const auto& [field, utf8] : fields) {
    std::string text;
    ucs_utf8_to_cp1252(utf8, &text);
    writer.add(field, text.c_str());
  }
  const char* bytes = reinterpret_cast<const char*>(&record);
  // Only the part of the record that has been filled is sent, not the whole structure.
  return {SYC_SPA_HLP, 0, std::string(bytes, bytes + writer.item_length())};
}

}  // namespace

ScriptItem helper_word(const std::string& utf8, const std::string& xsc) {
  if (xsc.empty()) return helper({{HLP_WORD, utf8}});
  return helper({{HLP_WORD, utf8}, {HLP_XSC, xsc}});
}

ScriptItem helper_punct(const std::string& punct) {
  const bool end = punct == "." || punct == "?" || punct == "!" || punct == ";";
  if (end) return helper({{HLP_PUNCT, punct}, {HLP_EOS, "yes"}});
  return helper({{HLP_PUNCT, punct}});
}

Run speak(const std::string& utf8_text, const std::string& options, const std::string& voice) {
  std::string text;
  ucs_utf8_to_cp1252(utf8_text, &text);
  Script script = {{SYC_TXT, 0, text}, kvx::test::Flush()};
  Chain chain;
  chain.modules = "predoc ini spps";
  chain.voice = voice;
  chain.syn_modules = "sierr";
  chain.syn_options = options;
  return run(chain, script);
}

std::vector<std::string> named(const Run& run, const std::string& prefix) { return kvx::test::Named(run.items, prefix); }

std::vector<std::string> phone_names(const Run& run) {
  std::vector<std::string> names;
  for (const std::string& item : named(run, "SYC_PHO")) {
    std::istringstream in(item);
    std::string kind, count, name;
    in >> kind >> count;
    names.push_back(item);
  }
  return names;
}

std::unique_ptr<sierr::SierrAnalysis> analyse(const std::string& utf8_text, int sentence) {
  auto a = std::make_unique<sierr::SierrAnalysis>();
  a->clear();
  std::string text = cp437(utf8_text);
  std::vector<char> copy(sierr::kCopyMax, '\0');
  // The buffer starts as all zeros and at most its size less 2 is copied, so two zeros always
  // follow the text; a longer text is cut there, and the length passed on is cut the same way.
  std::memcpy(copy.data(), text.data(), std::min(text.size(), copy.size() - 2));
  sierr::sierr_analyse_text(*a, copy.data(), static_cast<int>(std::min(text.size(), copy.size() - 2)), sentence);
  return a;
}

}  // namespace sierr_test
