// Data sets and a channel of the word analysis tests (see
// volgrin_lexicon_fixture.h).
#include "tests/volgrin/volgrin_lexicon_fixture.h"

#include <cstring>
#include <filesystem>

#include "global/lib_ucs/ucs_utf8.h"
#include "volgrin/databuild/vdb_build.h"
#include "volgrin/volgrin_analysis.h"
#include "volgrin/volgrin_stages.h"

namespace volgrin_test {

std::string cp866(const std::string& utf8) {
  std::string text;
  ucs_utf8_to_cp866(utf8, &text);
  return text;
}

std::string TestLexicon() { return kvx::test::read_file(KVX_VOLGRIN_TEST_DATA "/lexicon_test.txt"); }

std::string BuildSet(const kvx::test::TempDir& dir, const std::string& lexicon, std::string* error) {
  std::filesystem::create_directories(dir.path() / "src");
  std::filesystem::create_directories(dir.path() / "out");
  for (const auto& entry : std::filesystem::directory_iterator(KVX_VOLGRIN_SOURCES)) {
    std::filesystem::copy_file(entry.path(), dir.path() / "src" / entry.path().filename(),
                               std::filesystem::copy_options::overwrite_existing);
  }
  dir.write("src/lexicon.txt", lexicon);
  if (!vdb::build_data_set(dir.file("src"), dir.file("out"), error)) return "";
  return dir.file("out/rsrc.dsc");
}

LexiconChannel::LexiconChannel(const std::string& lexicon) {
  const std::string resources = BuildSet(m_dir, lexicon, &m_error);
  if (resources.empty()) return;
  m_chain = std::make_unique<VolgrinChain>(ResourceFile{resources});
  m_ok = m_chain->Init();
}

void LexiconChannel::SetWords(const std::vector<std::string>& words) {
  Canal* c = canal();
  c->WordCount = static_cast<int32_t>(words.size());
  std::fill(c->WordStress.begin(), c->WordStress.end(), 0);
  for (size_t i = 0; i < words.size(); ++i) {
    char* slot = volgrin_word(c, static_cast<int>(i + 1));
    std::strncpy(slot, cp866(words[i]).c_str(), VOLGRIN_WORD - 1);
    VolgrinWordInfo& info = c->WordInfo[i + 1];
    info.NbAna = 0;
    std::strcpy(info.Punct, i + 1 == words.size() ? "." : " ");
    volgrin_set_pause(c, static_cast<int>(i + 1), i + 1 == words.size() ? "///" : "");
  }
}

void LexiconChannel::SetPause(int w, const char* mark) { volgrin_set_pause(canal(), w, mark); }

std::vector<std::string> LexiconChannel::Transcribe() {
  Canal* c = canal();
  volgrin_build_abz(c);
  c->NextLetter = 0;
  std::vector<std::string> words;
  for (int w = 1; w <= c->WordCount; ++w) {
    c->CurPar = w;
    volgrin_transcribe_word(c, w);
    std::string entries;
    for (int e = 0; e < c->AlloCount; ++e) {
      if (e > 0) entries += ' ';
      entries += utf8_of_866(c->Allo[e].Letters);
    }
    words.push_back(entries);
  }
  return words;
}

int LexiconChannel::Lookup(int w) {
  canal()->CurWord = w;
  return volgrin_lookup(canal(), volgrin_word(canal(), w));
}

std::string LexiconChannel::Word(int w) const { return utf8_of_866(volgrin_word(canal(), w)); }

}  // namespace volgrin_test
