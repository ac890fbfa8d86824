// mordata: writes the German morphology files from their readable sources.
//
//   mordata SOURCE_DIR OUT_DIR
//
// Each of the eleven sources (UTF-8) is written in DOS code page 437 under
// OUT_DIR with a resource file naming them (OUT_DIR/rsrc.dsc). A character
// the code page lacks, a line over 999 characters, a phonetic form with
// anything but the 71 labels and the marks, a category that its grammar
// does not use, or an accepting category of the word grammar that is not
// a word class refuses the build; so does any level-5 message of the
// compilers when the written files are loaded.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "global/appl/resource.h"
#include "global/lib_ucs/ucs_codepage.h"
#include "global/lib_ucs/ucs_utf8.h"
#include "global/syc/sycdata.h"
#include "zadedarar/morph/mor_global.h"
#include "zadedarar/morph/mor_labels.h"

namespace {

enum class Kind { Lexicon, Grammar };

struct MorFile {
  const char* key;
  const char* name;
  Kind kind;
  bool phonetic_second;  // the second field is a phonetic form
  bool phonetic_key;     // the key is a phoneme symbol
  const char* grammar;   // the grammar that must use its categories
};

constexpr MorFile kFiles[] = {
    {"GTwolLex", "gtwol.lex", Kind::Lexicon, false, false, "gtwol.gram"},
    {"GTwolGram", "gtwol.gram", Kind::Grammar, false, false, nullptr},
    {"PTwolLex0", "ptwol0.lex", Kind::Lexicon, true, true, "ptwol0.gram"},
    {"PTwolGram0", "ptwol0.gram", Kind::Grammar, false, false, nullptr},
    {"PTwolLex1", "ptwol1.lex", Kind::Lexicon, true, true, "ptwol1.gram"},
    {"PTwolGram1", "ptwol1.gram", Kind::Grammar, false, false, nullptr},
    {"FuncLex", "funclex.lex", Kind::Lexicon, true, false, "wordgram.gram"},
    {"MorphLex", "morphlex.lex", Kind::Lexicon, true, false, "wordgram.gram"},
    {"PropLex", "proplex.lex", Kind::Lexicon, true, false, "wordgram.gram"},
    {"ClusLex", "cluslex.lex", Kind::Lexicon, true, false, "wordgram.gram"},
    {"WordGram", "wordgram.gram", Kind::Grammar, false, false, nullptr},
};

std::string upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

// "\\xNN" in a source writes the code page 437 byte NN (bytes that have no
// character in UTF-8 sources, such as box-drawing characters).
std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' && std::isxdigit(static_cast<unsigned char>(text[i + 2])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 3]))) {
      const int value = std::stoi(text.substr(i + 2, 2), nullptr, 16);
      if (value != 0) {
        out += static_cast<char>(value);
        i += 3;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::vector<std::string> fields_of(const std::string& line) {
  std::string text = line.substr(0, line.find('#'));
  std::istringstream in(text);
  std::vector<std::string> fields;
  for (std::string f; in >> f;) fields.push_back(f);
  return fields;
}

class Builder {
 public:
  Builder(std::string source, std::string out) : m_source(std::move(source)), m_out(std::move(out)) {}

  bool Run() {
    for (const MorFile& f : kFiles) Convert(f);
    if (m_failed) return false;
    for (const MorFile& f : kFiles) CheckFile(f);
    if (m_failed) return false;
    WriteResources();
    return LoadAll();
  }

 private:
  void Fail(const std::string& where, const std::string& what) {
    std::cerr << "mordata: " << where << ": " << what << "\n";
    m_failed = true;
  }

  // The source read, converted line by line and written.
  void Convert(const MorFile& f) {
    // gtwol.lex is read from gtwol_lex.txt.
    std::string stem = f.name;
    const size_t dot = stem.rfind('.');
    if (dot != std::string::npos) stem[dot] = '_';
    const std::string source = m_source + "/" + stem + ".txt";
    std::ifstream in(source);
    if (!in) {
      Fail(source, "cannot be read");
      return;
    }
    std::ofstream out(m_out + "/" + f.name, std::ios::binary);
    std::vector<std::string>& lines = m_lines[f.name];
    int number = 0;
    for (std::string line; std::getline(in, line);) {
      ++number;
      const std::string where = source + ":" + std::to_string(number);
      std::string cp1252;
      if (!ucs_utf8_to_cp1252(line, &cp1252)) {
        Fail(where, "a character that Windows-1252 lacks");
        continue;
      }
      std::string cp437;
      for (const char c : cp1252) {
        const unsigned char b = ucs_table_cp1252_to_cp437[static_cast<unsigned char>(c)];
        if (b == 0 && c != '\0') {
          Fail(where, "a character that code page 437 lacks");
          break;
        }
        cp437 += static_cast<char>(b);
      }
      cp437 = Unescape(cp437);
      if (cp437.size() > 999) Fail(where, "a line over 999 characters");
      lines.push_back(cp437);
      m_where[f.name].push_back(where);
      out << cp437 << "\n";
    }
  }

  std::set<std::string> GrammarSymbols(const std::string& grammar, std::set<std::string>* accepting) {
    std::set<std::string> symbols;
    for (const std::string& line : m_lines[grammar]) {
      const std::vector<std::string> fields = fields_of(line);
      if (fields.size() < 3) continue;
      if (std::atoi(fields[2].c_str()) < 0) {
        if (accepting != nullptr) accepting->insert(fields[1]);
      } else {
        symbols.insert(upper(fields[1]));
      }
    }
    return symbols;
  }

  void CheckFile(const MorFile& f) {
    if (f.kind == Kind::Grammar) {
      if (std::string(f.key) != "WordGram") return;
      std::set<std::string> accepting;
      GrammarSymbols(f.name, &accepting);
      for (const std::string& c : accepting) {
        if (c != "%%" && !mor_is_word_class(c)) Fail(f.name, "accepting category '" + c + "' is not a word class");
      }
      return;
    }
    const std::set<std::string> used = GrammarSymbols(f.grammar, nullptr);
    const std::vector<std::string>& lines = m_lines[f.name];
    for (size_t i = 0; i < lines.size(); ++i) {
      const std::vector<std::string> fields = fields_of(lines[i]);
      if (fields.empty()) continue;
      const std::string& where = m_where[f.name][i];
      if (fields.size() < 3) {
        Fail(where, "fewer than three fields");
        continue;
      }
      if (used.count(upper(fields[0])) == 0) Fail(where, "category '" + fields[0] + "' unused by " + f.grammar);
      std::string why;
      const std::string second = fields[2] == "%" ? "" : fields[2];
      if (f.phonetic_second && !mor_is_phonetic(second, &why)) Fail(where, why);
      if (f.phonetic_key) {
        const std::string& key = fields[1];
        const bool symbol = (key.size() == 1 && std::string(kMorMarks).find(key[0]) != std::string::npos) ||
                            (key.size() == 3 && key[2] == '"' && mor_is_label(key.substr(0, 2)));
        if (!symbol) Fail(where, "key '" + key + "' is not a phoneme symbol");
      }
    }
  }

  void WriteResources() {
    std::ofstream out(m_out + "/rsrc.dsc");
    out << "// The German morphology files, written by mordata from zadedarar/morph/data.\n";
    for (const MorFile& f : kFiles) out << "Syc.ZadedarAR.Morph." << f.key << ": " << f.name << "\n";
  }

  // The written files loaded as dmor loads them; any level-5 message fails.
  bool LoadAll() {
    char* text = nullptr;
    size_t size = 0;
    FILE* messages = open_memstream(&text, &size);
    bool ok = false;
    {
      SycBareEngine engine("mordata", messages);
      ok = engine.get() != nullptr && SycStaticDataInit(engine.get(), nullptr, nullptr, 0, 0) == 1 &&
           rsrc_init(engine.get(), (m_out + "/rsrc.dsc").c_str()) == 1 && dmor_load_morphology(engine.get());
    }
    std::fclose(messages);
    const std::string log(text != nullptr ? text : "", size);
    std::free(text);
    if (!ok || log.find("ERREUR FATALE") != std::string::npos) {
      std::cerr << "mordata: the morphology does not load cleanly:\n" << log;
      return false;
    }
    return true;
  }

  std::string m_source;
  std::string m_out;
  std::map<std::string, std::vector<std::string>> m_lines;
  std::map<std::string, std::vector<std::string>> m_where;
  bool m_failed = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: mordata SOURCE_DIR OUT_DIR\n";
    return 2;
  }
  return Builder(argv[1], argv[2]).Run() ? 0 : 1;
}
