// The abbreviation module abrev (see syc_abr.h).
#include "front/abrev/syc_abr.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/bounded.h"
#include "base/byteio.h"
#include "base/paths.h"
#include "front/abrev/word_flow.h"
#include "global/appl/resource.h"
#include "global/appl/standard.h"
#include "global/appl/vox.h"

namespace {

constexpr const char* kDefaultPath = "front/abrev/data/";

int voice_count(const SycProcess* engine) { return std::min(SycEngineVoiceCount(engine), MAX_SYC_VOX); }

// The engine key and default file of a language's table.
struct TableFile {
  int32_t language;
  int32_t country;  // 0: any
  const char* key;
  const char* name;  // null: only a resource entry names the file
};

constexpr TableFile kTableFiles[] = {
    {SYC_LNG_FRENCH, 0, "Seilune", "abb_fre.txt"},     {SYC_LNG_GERMAN, 0, "Rhendal", "abb_ger.txt"},
    {SYC_LNG_ITALIAN, 0, "Arnello", "abb_ita.txt"},    {SYC_LNG_ENGLISH, 826, "Thamwick", "abb_eng.txt"},
    {SYC_LNG_ENGLISH, 850, "ThamwickUS", "abb_usa.txt"}, {SYC_LNG_ENGLISH, 0, "Thamwick", nullptr},
    {SYC_LNG_SPANISH, 0, "Sierrano", "abb_spa.txt"},   {SYC_LNG_RUSSIAN, 0, "Russkij", "abb_rus.txt"},
    {SYC_LNG_BRAZILIAN, 0, "Cariotta", "abb_bra.txt"}, {SYC_LNG_POLISH, 0, "Vistrel", "abb_pol.txt"},
    {SYC_LNG_ARABIC, 0, "Quendal", "abb_ara.txt"},     {SYC_LNG_DUTCH, 0, "Lowmarsh", "abb_nld.txt"},
};

const TableFile* table_file(const SycVoice& voice) {
  for (const TableFile& f : kTableFiles) {
    if (f.language == voice.language && (f.country == 0 || f.country == voice.country)) return &f;
  }
  return nullptr;
}

// Writes the words and separators of an expansion to the task's output.
class TaskWriter final : public AbrevWriter {
 public:
  explicit TaskWriter(SycTask* task) : m_task(task) {}
  void word(std::string_view text) override {
    if (text.empty()) return;
    put_text_item(SYC_PTM_WORD, const_cast<char*>(text.data()), static_cast<int>(text.size()), m_task);
  }
  void separator() override {
    char blank[] = " ";
    put_text_item(SYC_PTM_SEPR, blank, 1, m_task);
  }

 private:
  SycTask* m_task;
};

}  // namespace

int AbrevCtx::InitGlobal(int32_t* /*declaration*/, int argc, char** argv, SycProcess* engine) {
  SycEngineSetFrontSwitch(engine, SycFrontSwitch::abrev_off, 0);
  for (int index = 0, option; (option = SycGetOpt(engine, argc, argv, &index)) != 0;) {
    if (option == 'h') SycEngineSetFrontSwitch(engine, SycFrontSwitch::abrev_off, 1);
  }
  SycMsg(engine, SYC_LVL_TRACE, "Module %s, Acces et chargements globaux :\n", module_short_name(engine, "abrev"));
  return 1;
}

bool AbrevCtx::Open(SycTask* t, int32_t* voices, int argc, char** argv) {
  SycProcess* engine = t->engine;
  for (int index = 0; SycGetOpt(engine, argc, argv, &index) != 0;) {
  }
  task = t;
  el_queue_init(&queue);
  if (SycEngineFrontSwitch(engine, SycFrontSwitch::abrev_off) == 0 && !load_tables(voices)) return false;
  const SycVoice* table = SycEngineVoices(engine);
  for (int i = 0; i < voice_count(engine); ++i) {
    const int32_t flag = voices != nullptr ? voices[i] : 0;
    voice_table_language[i] = table[i].language;
    voice_active[i] = flag >= 1 && flag <= 3 && vox_language_split(voice_table_language[i]);
  }
  open_voice = vox_channel_voice(engine, voices, VoxPick::last);
  select_voice(open_voice);
  prev[0] = '\0';
  cur[0] = '\0';
  state = ABREV_STATE_NONE;
  after_number = false;
  stop_held = false;
  return true;
}

// Loads the table of every language of the channel's voices that has none
// yet; false when an English voice of a country without a default file has
// no resource entry either.
bool AbrevCtx::load_tables(const int32_t* voices) {
  SycProcess* engine = task->engine;
  for (int i = 0; i < voice_count(engine) && voices != nullptr; ++i) {
    const SycVoice& voice = SycEngineVoices(engine)[i];
    if (voices[i] == 0 || voice.language < 0 || voice.language >= ABREV_LANGUAGES) continue;
    AbrevTable& table = tables[voice.language];
    const TableFile* file = table_file(voice);
    if (table.bound() || file == nullptr) continue;
    char directory[SYC_PATH_SIZE] = "";
    const char* value = rsrc_get(engine, directory, "Syc", file->key, "Abrev", "Abreviations", nullptr);
    if (value == nullptr && file->name == nullptr) {
      SycMsgWhere(task, kSource, __LINE__);
      SycMsg(engine, SYC_LVL_ATTENTION, "ABREV: pas de fichier d'abreviations pour le pays %d de la voix %s\n",
             voice.country, vox_name(engine, i));
      return false;
    }
    const std::string name = value != nullptr ? std::string(value) : std::string(kDefaultPath) + file->name;
    // The resource directory, then the engine data root where the shipped
    // tables are installed.
    const std::string root = kvx::data_root();
    SycStad* stad = SycGetStad(engine, SYC_STAD_EXEC, SYC_STAD_LOAD_FOUND, name.c_str(), directory, root.c_str(), nullptr);
    if (stad == nullptr) {
      SycMsg(engine, SYC_LVL_PERTE, "ABREV: Erreur SycGetStad du fichier %s\n", name.c_str());
      continue;
    }
    if (SycLoadStad(abrev_load, engine, SYC_STAD_EXEC, stad, 0) == 0 ||
        !table.bind(SycStaticDataView(engine, SYC_STAD_EXEC, stad), stad->handle)) {
      SycMsg(engine, SYC_LVL_PERTE, "ABREV: Erreur SycLoadStad pour le fichier %s\n", name.c_str());
      continue;
    }
    SycMsg(engine, SYC_LVL_TRACE, "%s\n", stad->path);
  }
  return true;
}

void AbrevCtx::select_voice(int32_t index) {
  const bool known = index >= 0 && index < voice_count(task->engine);
  voice = known ? index : -1;
  active = known ? voice_active[index] : 0;
}

void AbrevCtx::Step(SycTask* /*task*/) {
  SycItem item = SycGet(task);
  const auto flush = [this] {
    resolve_pending();
    if (stop_held) give_back_stop();
    after_number = false;
  };
  if (word_flow_control(task, &item, flush, [this](int32_t v) { select_voice(v); })) return;
  if (active == 0) {
    pass_on(&item);
  } else if (item.kind == SYC_PTM_WORD) {
    take_word(&item);
  } else if (item.kind == SYC_NOTIF && state == ABREV_STATE_WORD) {
    el_queue_push(&queue, task, &item);
    state = ABREV_STATE_NOTIFIED;
  } else {
    state = ABREV_STATE_NONE;
    resolve_pending();
    // Blanks and notifications between a number and its unit keep them together.
    if (item.kind != SYC_PTM_SEPR && item.kind != SYC_NOTIF) after_number = false;
    pass_on(&item);
  }
}

// Reads a word item (cut to the word buffers) and takes it.
void AbrevCtx::take_word(SycItem* item) {
  SycProcess* engine = task->engine;
  char word[ABREV_WORD_SIZE];
  const int size = SycItemSize(*item);
  const int want = std::min(size, static_cast<int>(ABREV_WORD_SIZE) - 1);
  int got = want > 0 ? SycRead(task, word, want) : 0;
  if (got < 0) {
    SycMsgWhere(task, kSource, __LINE__);
    SycMsg(engine, SYC_LVL_PERTE, "ERREUR SycRead\n");
    got = 0;
  }
  word[got] = '\0';
  if (size > want) {
    SycMsgWhere(task, kSource, __LINE__);
    SycMsg(engine, SYC_LVL_ATTENTION,
           "Erreur: l'item lu depasse la longueur maximale fixee pour un mot prephonetise, lng = %d\n", size);
    SycRelease(task, item);
  }
  take(word);
  state = ABREV_STATE_WORD;
}

// One word of look-ahead: the word read before is resolved now, with a
// lone full stop that follows a notification joined to it.
void AbrevCtx::take(const char* word) {
  kvx::bounded_copy(prev, sizeof prev, cur);
  kvx::bounded_copy(cur, sizeof cur, word);
  const int32_t language = voice >= 0 ? voice_table_language[voice] : -1;
  const AbrevTable* table =
      language >= 0 && language < ABREV_LANGUAGES && tables[language].bound() ? &tables[language] : nullptr;
  TaskWriter out(task);
  if (table == nullptr) {
    // No table for the voice's language: its words pass unchanged.
    if (prev[0] != '\0') out.word(prev);
  } else {
    if (state == ABREV_STATE_NOTIFIED && cur[0] == '.') {
      kvx::bounded_append(prev, sizeof prev, ".");
      state = ABREV_STATE_STOP;
    }
    if (std::strcmp(prev, "bidon") == 0) {
      out.word(prev);
    } else if (prev[0] != '\0') {
      if (abrev_expand(*table, prev, ABREV_DEPTH_WORD, &state, out, after_number)) stop_held = true;
      if (state == ABREV_STATE_STOP && cur[0] == '.') std::memmove(cur, cur + 1, std::strlen(cur));
    }
  }
  // The word after a held full stop decides whether the sentence ends.
  if (stop_held && cur[0] != '\0') {
    if (abrev_opens_sentence(cur, language == SYC_LNG_RUSSIAN)) {
      give_back_stop();
    } else {
      stop_held = false;
    }
  }
  if (prev[0] != '\0') after_number = abrev_is_number(prev);
  el_queue_flush(&queue, task);
}

// Resolves the word held back and writes the queue; the state starts again.
void AbrevCtx::resolve_pending() {
  take("");
  state = ABREV_STATE_NONE;
}

// The held full stop, written as a word of its own.
void AbrevCtx::give_back_stop() {
  TaskWriter out(task);
  out.word(".");
  out.separator();
  stop_held = false;
}

void AbrevCtx::pass_on(SycItem* item) {
  if (item->length != 0) SycKeep(task, item);
  SycPut(task, item);
}

int AbrevCtx::Intr(SycTask* /*task*/, int code, void* argument) {
  if (code != SYC_INT_CLEAR && code != SYC_INT_RESET) return 0;
  prev[0] = '\0';
  cur[0] = '\0';
  state = ABREV_STATE_NONE;
  after_number = false;
  stop_held = false;
  if (argument != nullptr) {
    const int32_t index = kvx::load_native<int32_t>(argument);
    if (index >= 0) select_voice(index);
  }
  el_queue_release(&queue, task);
  return 1;
}

AbrevCtx::~AbrevCtx() {
  if (task != nullptr) el_queue_release(&queue, task);
}

SycModuleDesc abrev_module_desc() { return syc::ModuleRow<AbrevCtx>("abrev"); }
