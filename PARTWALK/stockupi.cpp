// Loading of the mail library's per-language data files.
#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "PARTWALK/datafile.h"
#include "PARTWALK/stockup.h"

namespace {

constexpr char kDirSep = '/';

// A fixed text field of the record as a string, stopped at its NUL or at the
// field's end when the application left it unterminated.
template <size_t N>
std::string field(const char (&text)[N]) {
  return std::string(text, strnlen(text, N));
}

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using DataFilePtr = std::unique_ptr<FILE, FileCloser>;

class Loader {
 public:
  explicit Loader(const CMailInfo& info) : m_directory(field(info.dataDirectory)) {}

  // Opens a configured file; null for a file that is not configured
  // (nothing to load) and for one that does not open (its status bit is
  // added).
  DataFilePtr open(const std::string& name, int kind, int index) {
    if (m_directory.empty() || name.empty()) return nullptr;
    FILE* f = CTools().cfopen(m_directory.c_str(), kDirSep, name.c_str(), "rt");
    if (f == nullptr) m_status |= MakeStatus(kind, index);
    return DataFilePtr(f);
  }

  // Lexicon: the first token of every line.
  static void read_words(FILE* f, wordList** words) {
    MailDataFile in(f);
    CTools tools;
    for (;;) {
      in.skip_space();
      std::string word = in.word();
      if (word.empty()) return;
      tools.add_word(reinterpret_cast<unsigned char*>(word.data()), words);
      in.skip_line();
    }
  }

  // Pair lists: a key, white space (line ends included), the text up to the
  // line end; keep_cr keeps a carriage return before the line feed.
  static void read_pairs(FILE* f, s2tList** list, bool keep_cr) {
    MailDataFile in(f);
    CTools tools;
    for (;;) {
      in.skip_space();
      std::string key = in.word();
      if (key.empty()) return;
      in.skip_space();
      std::string text = in.text_until(keep_cr ? "\n" : "\r\n");
      if (text.empty()) return;
      tools.add_s2t(reinterpret_cast<unsigned char*>(key.data()), reinterpret_cast<unsigned char*>(text.data()),
                    list);
    }
  }

  void load_pairs(const std::string& name, int kind, int index, s2tList** list, bool keep_cr) {
    *list = nullptr;
    if (DataFilePtr f = open(name, kind, index)) read_pairs(f.get(), list, keep_cr);
  }

  static void read_separators(FILE* f, Pattern* pattern) {
    MailDataFile in(f);
    CTools tools;
    while (!in.at_end()) {
      if (in.accept('=')) {  // a line without a key
        in.skip_line();
        in.skip_space();
        continue;
      }
      std::string key = in.text_until("=");
      if (!in.accept('=')) return;
      std::string value = in.text_until("\n");
      in.skip_space();
      tools.tolower_string(reinterpret_cast<unsigned char*>(key.data()));
      tools.strclean(key.data());
      tools.tolower_string(reinterpret_cast<unsigned char*>(value.data()));
      tools.strclean(value.data());
      if (std::strcmp(key.c_str(), "charlist") == 0) {
        std::strncpy(pattern->charlist, value.c_str(), sizeof pattern->charlist - 1);
        pattern->charlist[sizeof pattern->charlist - 1] = '\0';
      } else if (std::strcmp(key.c_str(), "number") == 0) {
        long n = std::strtol(value.c_str(), nullptr, 10);
        if (n == 0) n = 3;
        pattern->number = static_cast<signed char>(n < -128 ? -128 : n > 127 ? 127 : n);
      }
    }
  }

  int status() const { return m_status; }

 private:
  std::string m_directory;
  int m_status = 0;
};

}  // namespace

int CStockupi::stockupinit(CMailInfo* info, lexList** lexicons, s2tList** smileys, s2tList* abbreviations[9],
                           s2tList* exceptions[9], s2tList* extensions[9], s2tList** addressWords,
                           Pattern* separators, unsigned char* readOptions) {
  Loader loader(*info);
  *lexicons = nullptr;
  for (int lang = 1; lang < kMailLanguageRows; ++lang) {
    const std::string lexicon = field(info->lexiconFile[lang]);
    if (strcasecmp(lexicon.c_str(), "UNUSED") == 0) continue;
    if (DataFilePtr f = loader.open(lexicon, kStatusLexicon, lang)) {
      if (auto* node = new (std::nothrow) lexList{lang, nullptr, *lexicons}) {
        Loader::read_words(f.get(), &node->words);
        *lexicons = node;
      }
    }
    loader.load_pairs(field(info->abbreviationFile[lang]), kStatusAbbreviation, lang, &abbreviations[lang], false);
    loader.load_pairs(field(info->exceptionFile[lang]), kStatusException, lang, &exceptions[lang], false);
    loader.load_pairs(field(info->extensionFile[lang]), kStatusExtension, lang, &extensions[lang], false);
  }
  *readOptions = info->readOptions;
  loader.load_pairs(field(info->smileyListFile), kStatusSmiley, -1, smileys, true);
  if (DataFilePtr f = loader.open(field(info->charlistFile), kStatusSeparator, -1)) {
    separators->charlist[0] = '\0';
    separators->number = 0;
    Loader::read_separators(f.get(), separators);
  }
  loader.load_pairs(field(info->addressWordFile), kStatusAddressWord, -1, addressWords, true);
  return loader.status();
}
