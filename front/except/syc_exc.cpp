// The user exception module except (see syc_exc.h).
#include "front/except/syc_exc.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "base/bounded.h"
#include "base/byteio.h"
#include "base/paths.h"
#include "front/abrev/word_flow.h"
#include "front/except/exc_code.h"
#include "global/appl/except.h"
#include "global/appl/standard.h"
#include "global/appl/vox.h"

namespace {

constexpr const char* kName = "except";
constexpr int kKeepFailureFin = 1936;

const SycVoice& voice_of(const SycProcess* engine, int voice) { return SycEngineVoices(engine)[voice]; }

// Characters split off the end of a word before the look-up.
bool is_punctuation(char c) { return c != '\0' && std::strchr("`,;:.!?\"()=|{}[]/<>+", c) != nullptr; }

int voice_count(const SycProcess* engine) { return std::min(SycEngineVoiceCount(engine), MAX_SYC_VOX); }

// The user dictionary named for a voice ("" for none).
const char* dictionary_name(const SycProcess* engine, int voice) {
  const char* name = voice_of(engine, voice).user_dict;
  return std::strcmp(name, "-") == 0 ? "" : name;
}

// The directories a dictionary is searched in: the voice directory, then
// the engine data root.
struct SearchDirs {
  std::string root = kvx::data_root();
  const char* list[3];
  explicit SearchDirs(const SycProcess* engine)
      : list{SycEngineVoiceDir(engine) != nullptr ? SycEngineVoiceDir(engine) : "", root.c_str(), nullptr} {}
};

// The access record of a voice's dictionary, or null (quiet: no message).
SycStad* locate(SycProcess* engine, int voice, bool quiet) {
  const char* name = dictionary_name(engine, voice);
  if (name[0] == '\0') return nullptr;
  const SearchDirs dirs(engine);
  SycStad* stad = SycGetStadList(engine, SYC_STAD_EXEC, SYC_STAD_LOAD_FOUND, name, dirs.list);
  if (quiet) return stad;
  if (stad == nullptr) {
    SycMsg(engine, SYC_LVL_ATTENTION, "Module %s, loadfile : impossible de trouver l'userdic %s\n", kName, name);
  } else {
    SycMsg(engine, SYC_LVL_TRACE, "\tuserdic:\t\t%s\n", stad->path);
  }
  return stad;
}

// Searches a voice's dictionary file again (the data of a record may come
// from a static-data file built elsewhere); false after reporting.
bool search_again(SycProcess* engine, int voice, char* found) {
  const SearchDirs dirs(engine);
  if (SycFindFileList(found, nullptr, dictionary_name(engine, voice), dirs.list) != 0) return true;
  SycMsg(engine, SYC_LVL_INTERVENTION, "Module %s, loadfile : impossible de trouver l'userdic %s\n", kName,
         dictionary_name(engine, voice));
  return false;
}

void put_text(SycTask* task, int16_t kind, const char* text) {
  const size_t n = std::strlen(text);
  if (n > 0) put_text_item(kind, const_cast<char*>(text), static_cast<int>(n), task);
}

// Word j (from 0) of blank-separated words, in out.
void nth_word(const char* words, int j, char* out, size_t size) {
  const char* p = words;
  for (int i = 0; i < j && *p != '\0'; ++i) {
    p = std::strchr(p, ' ');
    if (p == nullptr) {
      out[0] = '\0';
      return;
    }
    ++p;
  }
  kvx::bounded_copy_n(out, size, p, std::strcspn(p, " "));
}

}  // namespace

int ExceptCtx::InitGlobal(int32_t* declaration, int argc, char** argv, SycProcess* engine) {
  SycEngineSetFrontSwitch(engine, SycFrontSwitch::except_off, 0);
  SycEngineSetFrontSwitch(engine, SycFrontSwitch::except_heap, 0);
  for (int index = 0, option; (option = SycGetOpt(engine, argc, argv, &index)) != 0;) {
    if (option == 'H') SycEngineSetFrontSwitch(engine, SycFrontSwitch::except_heap, 1);
    if (option == 'h') SycEngineSetFrontSwitch(engine, SycFrontSwitch::except_off, 1);
  }
  if (SycEngineFrontSwitch(engine, SycFrontSwitch::except_off) != 0) return 1;
  const bool heap = SycEngineFrontSwitch(engine, SycFrontSwitch::except_heap) != 0;
  for (int i = 0; i < voice_count(engine) && declaration != nullptr; ++i) {
    if (declaration[i] == 0 || !vox_language_split(voice_of(engine, i).language)) continue;
    SycMsg(engine, SYC_LVL_TRACE, "Module %s, Acces a la voix #%d (%s):\n", kName, i + 1, vox_name(engine, i));
    SycStad* stad = locate(engine, i, false);
    if (stad != nullptr && heap && stad->state == SYC_STAD_LOADED) {
      // Loaded data (from a static-data file) are not used: the file is
      // read again at every open.
      SycUnloadStad(engine, 1, nullptr, SYC_STAD_EXEC, stad);
      char found[SYC_FIND_PATH_SIZE];
      search_again(engine, i, found);
    }
  }
  return 1;
}

bool ExceptCtx::Open(SycTask* t, int32_t* voices, int argc, char** argv) {
  SycProcess* engine = t->engine;
  const bool off = SycEngineFrontSwitch(engine, SycFrontSwitch::except_off) != 0;
  bool heap_mode = SycEngineFrontSwitch(engine, SycFrontSwitch::except_heap) != 0;
  for (int index = 0, option; (option = SycGetOpt(engine, argc, argv, &index)) != 0;) {
    if (option == 'H') heap_mode = true;
  }
  task = t;
  el_queue_init(&queue);
  open_voice = -1;
  max_words = 1;
  for (int i = 0; i < voice_count(engine); ++i) {
    const int32_t flag = voices != nullptr ? voices[i] : 0;
    voice_active[i] = 0;
    if (!vox_language_split(voice_of(engine, i).language)) continue;
    if (flag == 1) open_voice = i;
    if ((flag == 1 || flag == 2) && !off) load_dictionary(i, heap_mode);
    voice_active[i] = flag >= 1 && flag <= 3;
  }
  if (open_voice < 0) open_voice = vox_index(engine, nullptr);
  voice_language = open_voice >= 0 && open_voice < voice_count(engine) ? voice_of(engine, open_voice).language : 0;
  select_voice(open_voice);
  clear();
  return true;
}

// Loads the dictionary of a voice; the last voice that loads one supplies
// the channel's dictionary.
void ExceptCtx::load_dictionary(int voice, bool heap_mode) {
  SycProcess* engine = task->engine;
  SycStad* stad = locate(engine, voice, true);
  if (stad == nullptr) return;
  ExcDictionary dictionary;
  bool loaded = false;
  if (heap_mode) {
    char found[SYC_FIND_PATH_SIZE];
    ExcHeapStore store;
    int32_t header = 0;
    if (search_again(engine, voice, found) && exc_build(engine, found, store, &header) != 0) {
      loaded = dictionary.bind(SycStadView{store.base(), 0}, header);
      if (loaded) std::swap(heap, store);  // the bytes stay where they are
    }
  } else {
    loaded = SycLoadStad(exc_load, engine, SYC_STAD_EXEC, stad, 0) != 0 &&
             dictionary.bind(SycStaticDataView(engine, SYC_STAD_EXEC, stad), stad->handle);
  }
  if (!loaded) {
    SycMsg(engine, SYC_LVL_ATTENTION, "Module %s, Impossible de charger l'userdic %s pour la voix #%d (%s):\n", kName,
           dictionary_name(engine, voice), voice + 1, vox_name(engine, voice));
    return;
  }
  hash_table = dictionary;
  // An empty dictionary has no table: words then pass one by one.
  max_words = std::max<int32_t>(1, static_cast<int32_t>(dictionary.max_words()));
}

void ExceptCtx::select_voice(int32_t index) {
  active = index >= 0 && index < voice_count(task->engine) ? voice_active[index] : 0;
}

void ExceptCtx::clear() {
  sentence_start = 1;
  pending_count = 0;
  punct_alone = 0;
  words[0] = '\0';
  punct[0] = '\0';
  std::fill(std::begin(queued_after), std::end(queued_after), 0);
}

void ExceptCtx::Step(SycTask* /*task*/) {
  SycItem item = SycGet(task);
  if (word_flow_control(task, &item, [this] { resolve_all(); }, [this](int32_t v) { select_voice(v); })) return;
  if (item.length != 0 && SycKeep(task, &item) < 0) {
    SycMsgWhere(task, kSource, __LINE__);
    SycMsg(task->engine, SYC_LVL_PERTE, "ERREUR SycKeep\n");
    SycPutFin(task, kKeepFailureFin);
    return;
  }
  if (active == 0) {
    SycPut(task, &item);
  } else if (item.kind == SYC_PTM_WORD) {
    take_word(reinterpret_cast<const char*>(SycItemPayload(item)), SycItemSize(item));
    SycRelease(task, &item);
  } else if (item.kind == SYC_PTM_SEPR || item.kind == SYC_NOTIF) {
    if (pending_count == 0) {
      SycPut(task, &item);
    } else if (el_queue_push(&queue, task, &item) != 0) {
      ++queued_after[pending_count - 1];
    }
  } else {
    resolve_all();
    SycPut(task, &item);
  }
}

// Adds a word to the pending words, its final punctuation split off; a
// group is decided once max_words words are pending or punctuation ends
// them.
void ExceptCtx::take_word(const char* text, int length) {
  char word[EXCEPT_WORD_SIZE + 1];
  kvx::bounded_copy_n(word, sizeof word, text != nullptr ? text : "", static_cast<size_t>(std::max(length, 0)));
  if (word[0] == '\0') return;
  punct[0] = '\0';
  kvx::bounded_append(words, sizeof words, word);
  size_t end = std::strlen(words);
  while (end > 0 && is_punctuation(words[end - 1])) --end;
  kvx::bounded_copy(punct, sizeof punct, words + end);
  words[end] = '\0';
  if (end == 0) {
    // Punctuation alone, nothing pending.
    put_text(task, SYC_PTM_WORD, punct);
    punct_alone = 0;
    return;
  }
  if (words[end - 1] == ' ') {
    // Punctuation alone after pending words.
    while (end > 0 && words[end - 1] == ' ') words[--end] = '\0';
    punct_alone = 1;
  } else {
    ++pending_count;
  }
  if (pending_count >= max_words || punct[0] != '\0') {
    resolve_once();
    while (punct[0] != '\0' && pending_count > 0) resolve_once();
  }
  if (pending_count > 0) kvx::bounded_append(words, sizeof words, " ");
}

// The code of a key: as written, then (at the start of a sentence) with
// its first letter in lower case, then in lower case for "/i" entries.
const char* ExceptCtx::look_up(const char* key) const {
  if (!hash_table.bound()) return nullptr;
  const char* code = exc_lookup(hash_table, key, 0);
  char lower[EXCEPT_WORDS_SIZE];
  kvx::bounded_copy(lower, sizeof lower, key);
  if (code == nullptr && sentence_start != 0) {
    lower[0] = static_cast<char>(char_lower_iso(static_cast<unsigned char>(lower[0])));
    code = exc_lookup(hash_table, lower, 0);
  }
  if (code == nullptr) {
    for (char* c = lower; *c != '\0'; ++c) *c = static_cast<char>(char_lower_iso(static_cast<unsigned char>(*c)));
    code = exc_lookup(hash_table, lower, 1);
  }
  return code;
}

// Decides the first pending word: the longest group from it that the
// dictionary knows, else the word alone.
void ExceptCtx::resolve_once() {
  char key[EXCEPT_WORDS_SIZE];
  kvx::bounded_copy(key, sizeof key, words);
  size_t length = std::strlen(key);
  while (length > 0 && key[length - 1] == ' ') key[--length] = '\0';
  for (int n = pending_count; n > 0; --n) {
    const char* code = look_up(key);
    if (code != nullptr) {
      write_group(code, n);
      drop_words(n);
      if (pending_count == 0 && punct[0] != '\0') {
        put_text(task, SYC_PTM_SEPR, " ");
        put_text(task, SYC_PTM_WORD, punct);
        punct_alone = 0;
      }
      sentence_start = std::strchr(punct, '.') != nullptr;
      return;
    }
    // Drop the key's last word.
    char* blank = std::strrchr(key, ' ');
    if (blank == nullptr) break;
    *blank = '\0';
  }
  char word[EXCEPT_WORD_SIZE + 1];
  nth_word(words, 0, word, sizeof word);
  const bool last = pending_count == 1;
  if (last && punct_alone == 0) {
    char glued[EXCEPT_WORDS_SIZE];
    kvx::bounded_copy(glued, sizeof glued, word);
    kvx::bounded_append(glued, sizeof glued, punct);
    put_text(task, SYC_PTM_WORD, glued);
  } else {
    put_text(task, SYC_PTM_WORD, word);
  }
  write_queued(0);
  if (last && punct_alone != 0) {
    put_text(task, SYC_PTM_WORD, punct);
    punct_alone = 0;
  }
  drop_words(1);
  sentence_start = std::strchr(punct, '.') != nullptr;
}

void ExceptCtx::resolve_all() {
  while (pending_count > 0) resolve_once();
  words[0] = '\0';
}

// One SYC_EXCEPT item per word of a group found with n words, each followed
// by the items queued after it.
void ExceptCtx::write_group(const char* code, int n) {
  SycProcess* engine = task->engine;
  for (int j = 0; j < n; ++j) {
    char word[EXCEPT_WORD_SIZE + 1];
    nth_word(words, j, word, sizeof word);
    char part[EXC_LINE_SIZE];
    const bool phonetic = exc_code_part(code, j, part, sizeof part);
    char phon[EXC_PHON_SIZE] = "";
    if (phonetic) phone_string_code(engine, voice_language, part, phon, sizeof phon);
    char category[EXC_CAT_SIZE];
    exc_code_category(code, j, voice_language, category, sizeof category);
    SycItem item = exc_item_new(task, category, phon, phonetic ? "" : part, word, "");
    if (item.kind != SYC_NULL) SycPut(task, &item);
    write_queued(j);
  }
}

void ExceptCtx::write_queued(int word) {
  for (int k = 0; k < queued_after[word]; ++k) el_queue_put_first(&queue, task);
}

// Removes the first n pending words; the counters of the others move to
// the front.
void ExceptCtx::drop_words(int n) {
  const char* rest = words;
  for (int i = 0; i < n && *rest != '\0'; ++i) {
    rest += std::strcspn(rest, " ");
    rest += std::strspn(rest, " ");
  }
  std::memmove(words, rest, std::strlen(rest) + 1);
  for (int k = 0; k < EXC_MAX_WORDS; ++k) queued_after[k] = k + n < EXC_MAX_WORDS ? queued_after[k + n] : 0;
  pending_count = std::max(0, pending_count - n);
  if (pending_count == 0) words[0] = '\0';
}

int ExceptCtx::Intr(SycTask* /*task*/, int code, void* argument) {
  if (code != SYC_INT_CLEAR && code != SYC_INT_RESET) return 0;
  el_queue_release(&queue, task);
  clear();
  if (argument != nullptr) {
    const int32_t index = kvx::load_native<int32_t>(argument);
    if (index >= 0) select_voice(index);
  }
  return 1;
}

ExceptCtx::~ExceptCtx() {
  if (task != nullptr) el_queue_release(&queue, task);
}

SycModuleDesc except_module_desc() { return syc::ModuleRow<ExceptCtx>("except"); }
