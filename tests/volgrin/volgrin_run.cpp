// volgrin on an engine instance with a recorder (see volgrin_run.h).
#include "tests/volgrin/volgrin_run.h"

#include "global/lib_ucs/ucs_utf8.h"
#include "global/lib_ucs/yyy_cell/hlp_record.h"
#include "tests/volgrin/volgrin_fixture.h"
#include "volgrin/volgrin_analysis.h"
#include "volgrin/volgrin_stages.h"

namespace volgrin_test {

namespace {

// Drives scripted items through a module chain and keeps what reaches volgrin's sentence stage. A
// constructor settles the resource file and the chain's set-up, and an Init variant opens the
// chain and may install a static hook on the channel. During Run that hook finds its way back to
// the object through SentenceUser and appends to m_sentences, so the Init call must come before
// Run and the object must stay at its address.
constexpr const char* kVoices = "ru1 ru - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n";

ScriptItem helper(const std::string& word, const std::string& punct, const std::string& eos) {
  LngHlpRecord record{};
  HlpRecordWriter writer(&record, true);
  if (!word.empty()) writer.add(HLP_WORD, word.c_str());
  if (!punct.empty()) writer.add(HLP_PUNCT, punct.c_str());
  if (!eos.empty()) writer.add(HLP_EOS, eos.c_str());
  const auto* bytes = reinterpret_cast<const char*>(&record);
  // The item is cut to the length the writer reports, not the size of the whole record.
  return {SYC_RUS_HLP, 0, std::string(bytes, static_cast<size_t>(writer.item_length()))};
}

std::map<std::string, std::string> files_of(const std::map<std::string, std::string>& changed,
                                            const std::vector<std::string>& removed) {
  std::map<std::string, std::string> files = DataSet();
  for (const auto& [name, bytes] : changed) files[name] = bytes;
  // Removal comes after replacement, so a name given in both is absent from the set.
  for (const std::string& name : removed) files.erase(name);
  return files;
}

// volgrin is the last module under test.
int last_position(const std::string& modules) {
  int position = 0;
  // Counts blanks to get a zero-based index: "volgrin" gives 0, "rppr volgrin" gives 1. Names need
  // exactly one blank between them and none at the end, or the index misses the last module.
  for (char c : modules) position += c == ' ' ? 1 : 0;
  return position;
}

}  // namespace

kvx::test::ChainSetup chain_setup(const std::string& resources, const std::string& modules) {
  return kvx::test::ChainSetup{.modules = modules, .voice = "ru1", .args = {"-r", resources}, .voices = kVoices};
}

std::string cp1251(const std::string& utf8) {
  std::string text;
  ucs_utf8_to_cp1251(utf8, &text);
  return text;
}

std::string utf8_of_866(const std::string& cp866) { return ucs_cp866_to_utf8(cp866); }

ScriptItem helper_word(const std::string& utf8_word) { return helper(cp1251(utf8_word), "", ""); }
ScriptItem helper_punct(const std::string& punct, const std::string& eos) { return helper("", punct, eos); }
ScriptItem front_word(const std::string& utf8_word) { return {SYC_PTM_WORD, 0, cp1251(utf8_word)}; }
ScriptItem separator() { return {SYC_PTM_SEPR, 0, ""}; }
ScriptItem text(const std::string& utf8_text) { return {SYC_TXT, 0, cp1251(utf8_text)}; }

VolgrinChain::VolgrinChain(const std::map<std::string, std::string>& changed, const std::vector<std::string>& removed,
                           const std::string& modules)
    : m_resources(WriteDataSet(m_dir, files_of(changed, removed))),
      m_chain(chain_setup(m_resources, modules)),
      m_position(last_position(modules)) {}

VolgrinChain::VolgrinChain(const ResourceFile& resources, const std::string& modules)
    : m_resources(resources.path), m_chain(chain_setup(m_resources, modules)), m_position(last_position(modules)) {}

bool VolgrinChain::Init() {
  if (!m_chain.Init()) return false;
  Canal* c = canal();
  if (c == nullptr) return false;
  c->SentenceHook = Record;
  c->SentenceUser = this;
  return true;
}

bool VolgrinChain::InitDriver() { return m_chain.Init() && canal() != nullptr; }

bool VolgrinChain::InitWordRecorder() {
  if (!InitDriver()) return false;
  canal()->SentenceHook = RecordWords;
  canal()->SentenceUser = this;
  return true;
}

std::vector<std::string> VolgrinChain::Run(const Script& script) {
  std::vector<std::string> items;
  for (const std::string& item : m_chain.Run(script)) items.push_back(kvx::test::Compact(item));
  return items;
}

Canal* VolgrinChain::canal() const { return static_cast<Canal*>(m_chain.Data(m_position)); }

void VolgrinChain::Record(Canal* canal) {
  auto* self = static_cast<VolgrinChain*>(canal->SentenceUser);
  self->m_sentences.push_back({utf8_of_866(std::string(canal->SentText, static_cast<size_t>(canal->SentLen))),
                               utf8_of_866(canal->SentEnd)});
  // Pushed together with the sentence, so both lists share an index; RecordWords leaves this one
  // empty.
  self->m_settings.push_back({canal->DurScale, canal->MuteMs});
}

void VolgrinChain::RecordWords(Canal* canal) {
  // The hook stands in for the driver, so the stages have to be run here before the words are
  // read.
  volgrin_run_sentence(canal);
  if (canal->WordCount == 0) return;
  std::string words;
  // Words are numbered from 1.
  for (int w = 1; w <= canal->WordCount; ++w) {
    if (w > 1) words += ' ';
    for (const char* c = volgrin_word(canal, w); *c != '\0'; ++c) {
      // Skips a "<" that follows another, so "a<<" becomes "a<"; the empty test guards back().
      if (*c != '<' || words.empty() || words.back() != '<') words += *c;
    }
  }
  auto* self = static_cast<VolgrinChain*>(canal->SentenceUser);
  self->m_sentences.push_back({utf8_of_866(words), utf8_of_866(canal->SentEnd)});
}

}  // namespace volgrin_test
