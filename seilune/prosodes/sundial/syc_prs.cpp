// The entries of prosodial: the per-voice settings made at global
// initialisation, the activation for French voices of prosody kind 2, the
// item loop that gathers words and holds the items between them, and the
// output queue drained ten items a turn.
#include <algorithm>
#include <cstring>
#include <string>

#include "base/bounded.h"
#include "base/paths.h"
#include "global/appl/dicophon.h"
#include "global/appl/resource.h"
#include "global/appl/standard.h"
#include "global/appl/vox.h"
#include "global/langkit/sentence_interrupt.h"
#include "seilune/prosodes/sundial/prosodial.h"

namespace {

constexpr const char* kSettingsBlock = "prosodial.voice-settings";
constexpr int kDirSize = 261;

// Limited to MAX_SYC_VOX because callers use the result to index tables of that size.
int voice_count(SycProcess* engine) { return std::clamp(SycEngineVoiceCount(engine), 0, MAX_SYC_VOX); }

// The options a voice gets from its sex when its descriptor says nothing.
void options_by_sex(PrsVoiceSettings* s) {
  if (s->sex == 1) {
    s->doubleConsonants = s->waToOi = 1;
  } else {
    s->schwaToEu = s->reduceVoicelessDoubles = 1;
  }
}

// Loader of the settings block: a copy of the table given as user, or,
// when global initialisation did not make one, the voice table's values
// with the options by sex.
int load_settings(SycProcess* engine, int segment, SycStad* stad, intptr_t user) {
  const int32_t offset =
      SycStaticDataCalloc(engine, segment, MAX_SYC_VOX, static_cast<int32_t>(sizeof(PrsVoiceSettings)));
  // Offset 0 means that no storage was given; the 0 returned makes settings_block give back null.
  if (offset == 0) return 0;
  auto* table = static_cast<PrsVoiceSettings*>(SycStaticDataAddr(engine, segment, offset));
  if (user != 0) {
    std::memcpy(table, reinterpret_cast<const PrsVoiceSettings*>(user), sizeof(PrsVoiceSettings) * MAX_SYC_VOX);
  } else {
    const SycVoice* voices = SycEngineVoices(engine);
    for (int i = 0; i < voice_count(engine) && voices != nullptr; ++i) {
      // Language, sex and prosody kind come from the voice; the four options start at 0 and are
      // then set by sex.
      table[i] = PrsVoiceSettings{voices[i].language, voices[i].sex, voices[i].prosody, 0, 0, 0, 0};
      options_by_sex(&table[i]);
    }
  }
  // The handle is an offset into the static data, not an address; users turn it into an address
  // with SycStaticDataAddr each time.
  stad->handle = offset;
  stad->state = SYC_STAD_LOADED;
  return 1;
}

// Finds or makes the named table of settings. InitGlobal passes the table it made; Open passes
// null and accepts the loader's default values. Null comes back when the block cannot be had.
const PrsVoiceSettings* settings_block(SycProcess* engine, const PrsVoiceSettings* made) {
  SycStad* stad = SycGetStad(engine, SYC_STAD_EXEC, SYC_STAD_LOAD_NAMED, kSettingsBlock, nullptr);
  if (stad == nullptr ||
      SycLoadStad(load_settings, engine, SYC_STAD_EXEC, stad, reinterpret_cast<intptr_t>(made)) == 0 ||
      stad->handle == 0) {
    return nullptr;
  }
  return static_cast<const PrsVoiceSettings*>(SycStaticDataAddr(engine, SYC_STAD_EXEC, stad->handle));
}

// The voice's options from its unit-dictionary descriptor (by the first
// signal file's name), else from its sex.
void voice_options(SycProcess* engine, int i, const char* extraDir, PrsVoiceSettings* s) {
  const SycVoice& voice = SycEngineVoices(engine)[i];
  // A descriptor name of "-" or an empty one means the default file name.
  const char* name = std::strcmp(voice.dict_desc, "-") == 0 || voice.dict_desc[0] == '\0' ? "dicophon.dsc"
                                                                                           : voice.dict_desc;
  const char* rsrc = rsrc_get(engine, nullptr, "Syc", "Synthe", "Td", "DescDir", nullptr);
  if (rsrc == nullptr) rsrc = rsrc_get(engine, nullptr, "Syc", "Synthe", "DescDir", nullptr);
  const char* dataDir = SycEngineVoiceDir(engine);
  // Held in a variable because the lookup below takes a pointer into it.
  const std::string fallback = kvx::data_path(DICOPHON_DEFAULT_DIR);
  SycStad* stad = SycGetStad(engine, SYC_STAD_INIT, SYC_STAD_LOAD_FOUND, name, dataDir != nullptr ? dataDir : "",
                             extraDir, "", rsrc != nullptr ? rsrc : "", fallback.c_str(), nullptr);
  const DicophonDesc* desc = nullptr;
  if (stad != nullptr) {
    SycMsg(engine, SYC_LVL_TRACE, "\tdescript. de dicophone\t%s\n", stad->path);
    if (SycLoadStad(dicophon_load_descriptor, engine, SYC_STAD_INIT, stad, 0) != 0) {
      desc = dicophon_descriptor(engine, stad);
    }
  }
  // Without a descriptor the sex decides. With one, only the file name counts: a name with neither
  // prefix leaves all four options at 0.
  if (desc == nullptr) {
    options_by_sex(s);
    return;
  }
  const char* signal = desc->signal_names[0];
  const char* slash = std::strrchr(signal, '/');
  const char* base = slash != nullptr ? slash + 1 : signal;
  if (std::strncmp(base, "vam", 3) == 0 && desc->unit_type == DICOPHON_DIPHONE) {
    s->doubleConsonants = s->waToOi = 1;
  } else if (std::strncmp(base, "zok", 3) == 0) {
    s->schwaToEu = s->reduceVoicelessDoubles = 1;
  }
}

void report_options(SycProcess* engine, int i, const PrsVoiceSettings& s) {
  const char* name = vox_name(engine, i);
  if (s.doubleConsonants) SycMsg(engine, SYC_LVL_TRACE, "\tDoublement des consonnes pour la voix #%d (%s).\n", i + 1, name);
  if (s.waToOi) SycMsg(engine, SYC_LVL_TRACE, "\t[W][A] -> [OI] pour la voix #%d (%s).\n", i + 1, name);
  if (s.schwaToEu) SycMsg(engine, SYC_LVL_TRACE, "\tRemplacement des schwa par 'eu' pour la voix #%d (%s).\n", i + 1, name);
  if (s.reduceVoicelessDoubles) {
    SycMsg(engine, SYC_LVL_TRACE, "\tReduction des consonnes sourdes doublees pour la voix #%d (%s).\n", i + 1, name);
  }
}

int16_t sgm_level(const SycItem& item) {
  // The level is the high half of the value, where Emitter::SyllableMark puts it.
  return static_cast<int16_t>((static_cast<uint32_t>(SycItemValue(item)) >> 16) & 0xFFFFu);
}

}  // namespace

int PrsContext::InitGlobal(int32_t* voiceUse, int argc, char** argv, SycProcess* engine) {
  char extraDir[kDirSize] = "";
  for (int index = 0, letter; (letter = SycGetOpt(engine, argc, argv, &index)) != 0;) {
    // When the option is given more than once, the last directory is used.
    if ((letter == 'S' || letter == 's') && index + 1 < argc) kvx::bounded_copy(extraDir, kDirSize, argv[index + 1]);
  }
  PrsVoiceSettings made[MAX_SYC_VOX] = {};
  const SycVoice* voices = SycEngineVoices(engine);
  const char* module = module_short_name(engine, PRS_DESCRIPTOR);
  bool used = false;
  for (int i = 0; i < voice_count(engine) && voices != nullptr; ++i) {
    PrsVoiceSettings& s = made[i];
    s = PrsVoiceSettings{voices[i].language, voices[i].sex, voices[i].prosody, 0, 0, 0, 0};
    // An unused voice still gets its language, sex and prosody kind in the table, but no options,
    // and its descriptor is not looked up.
    if (voiceUse == nullptr || voiceUse[i] == 0) continue;
    used = true;
    SycMsg(engine, SYC_LVL_TRACE, "Module %s, Acces a la voix #%d (%s):\n", module, i + 1, vox_name(engine, i));
    voice_options(engine, i, extraDir, &s);
    report_options(engine, i, s);
  }
  // An engine whose channels do not run the module keeps its static data
  // as it was.
  if (used) settings_block(engine, made);
  return 1;
}

PrsContext::~PrsContext() {
  // Without a task the context was never opened and has nothing to release.
  if (task == nullptr) return;
  // Must come before PrsResetWords, which sets the queue counters to 0 without releasing what is
  // queued.
  PrsDropOutput(*this);
  PrsResetWords(*this);
}

const PrsVoiceSettings& PrsContext::voiceSettings() const {
  static constexpr PrsVoiceSettings kNone{};
  // An index outside the table gives all-zero settings, so activation fails on language and
  // prosody kind and no option is on.
  return voice >= 0 && voice < MAX_SYC_VOX ? settings[static_cast<size_t>(voice)] : kNone;
}

bool PrsContext::Open(SycTask* t, int32_t* voiceUse, int /*argc*/, char** /*argv*/) {
  task = t;
  SycProcess* engine = t->engine;
  // The settings are copied into the context, so the later code does not depend on the static
  // block.
  if (const PrsVoiceSettings* table = settings_block(engine, nullptr)) {
    std::copy(table, table + MAX_SYC_VOX, settings.begin());
  }
  defaultVoice = -1;
  for (int i = 0; i < voice_count(engine); ++i) {
    const int32_t use = voiceUse != nullptr ? voiceUse[i] : 0;
    // A use of 1 makes the voice the default, the last such voice winning; 1, 2 and 3 all enable
    // it.
    if (use == 1) defaultVoice = i;
    voiceEnabled[static_cast<size_t>(i)] = use >= 1 && use <= 3 ? 1 : 0;
  }
  if (defaultVoice < 0) defaultVoice = vox_index(engine, nullptr);
  voice = defaultVoice;
  language = voiceSettings().language;
  prosodyKind = voiceSettings().prosodyKind;
  phoneCoding = 0;
  // Cleared first so that PrsCheckActive sees a change and announces its codings when the default
  // voice qualifies.
  active = 0;
  PrsCheckActive(*this);
  pendingFlag = 0;
  syllableCounter = 0;
  partText[0] = '\0';
  partLength = 0;
  partFlagPending = 0;
  PrsResetWords(*this);
  return true;
}

// Decides whether the module handles the stream with the present voice and codings, and picks the
// F0 table and rest value for the voice. It must be called after each change of these fields.
int PrsCheckActive(PrsContext& c) {
  const bool enabled = c.voice >= 0 && c.voice < MAX_SYC_VOX && c.voiceEnabled[static_cast<size_t>(c.voice)] != 0;
  if (enabled && c.language == 1 && c.prosodyKind == 2 && c.phoneCoding == 0) {
    // The output codings are announced only on the change from inactive to active, so repeated
    // calls send nothing more.
    if (c.active == 0) {
      c.active = 1;
      SycItem lang = SycItemMake(SYC_LANG, 1);
      SycItem pho = SycItemMake(SYC_C_PHO, 0);
      SycPut(c.task, &lang);
      SycPut(c.task, &pho);
    }
  } else {
    c.active = 0;
  }
  const bool female = c.female();
  c.f0Table = female ? &f0_target_female : &f0_target_male;
  c.sexConstant = female ? 10 : 5;
  c.restF0 = female ? 188 : 95;
  return c.active;
}

// Takes over the item. When the queue is full the item is released and the caller's copy blanked,
// so that it cannot be released twice.
void PrsQueueItem(PrsContext& c, SycItem* item) {
  if (c.outputCount < PRS_QUEUE) {
    c.output[static_cast<size_t>(c.outputCount++)] = *item;
    return;
  }
  SycRelease(c.task, item);
  *item = SycItem{};
  SycMsg(c.task->engine, SYC_LVL_ERREUR, "[X%d] Buffer prosodeur plein; item ignor\x82\n", 7);
}

// Returns 1 once the queue is empty, having then cleared the phrase tables, and 0 while items
// remain. With 25 items queued, calls send 10, 10 and 5, and the third returns 1. The phrase must
// be computed first, since an empty queue also clears the tables.
int PrsSendOutput(PrsContext& c) {
  for (int n = 0; n < PRS_SEND_PER_TURN && c.outputSent < c.outputCount; ++n) {
    SycPut(c.task, &c.output[static_cast<size_t>(c.outputSent++)]);
  }
  SykFlushed(c.task);
  if (c.outputSent < c.outputCount) return 0;
  PrsResetWords(c);
  return 1;
}

void PrsDropOutput(PrsContext& c) {
  // Items before outputSent have already gone to the task and are not released again.
  for (int i = c.outputSent; i < c.outputCount; ++i) SycRelease(c.task, &c.output[static_cast<size_t>(i)]);
  c.outputSent = c.outputCount = 0;
  if (c.pendingFlag) {
    SycRelease(c.task, &c.pendingItem);
    c.pendingFlag = 0;
  }
}

// Moves a word's held items to the output queue in arrival order. Words keep only a count and
// share one cursor, so they must be released in word order.
void PrsReleaseWordItems(PrsContext& c, int word) {
  if (word < 0 || word > c.lastWord) return;
  PrsWord& w = c.words[static_cast<size_t>(word)];
  for (int k = 0; k < w.heldCount && c.sentHeldItem <= c.lastHeldItem; ++k) {
    PrsQueueItem(c, &c.heldItems[static_cast<size_t>(c.sentHeldItem++)]);
  }
  // Makes a second call for the same word do nothing; the Emitter may reach a word's end by
  // several ways.
  w.heldCount = 0;
}

namespace {

// The item loop's pieces, on the context.
class Turn {
 public:
  Turn(PrsContext& c, SycItem item, bool fresh) : m_c(c), m_item(item), m_fresh(fresh) {}

  void Run();

 private:
  // Realises the pending words; false when the queue did not drain, the
  // item then waits in the context until it has.
  bool Realise();
  void SetAside();
  void Forward();
  void Drop();
  void Codings();
  void TakeItem();
  void TakeWord();
  // Reads a word; false when it was realised and the queue did not drain.
  bool AddWord(const uint8_t* payload, int n);
  bool FlushParts();
  // Keeps a payload already read as the item handled once the queue drained.
  void SetAsideBytes(const uint8_t* payload, int n);
  // The word's text into buffer (head and text), with the parts before it.
  int WordPayload(uint8_t* buffer);
  void Hold();

  PrsContext& m_c;
  SycItem m_item;
  bool m_fresh;  // just read: its payload is still on the input
};

// Called before an item that ends the phrase. If the queue does not drain, the item is set aside
// and Step runs it again later; by then the word table is empty, so this returns true at once and
// the item is handled.
bool Turn::Realise() {
  if (!m_c.active || m_c.lastWord < 0) return true;
  PrsCompute(m_c);
  if (PrsSendOutput(m_c)) return true;
  SetAside();
  return false;
}

void Turn::SetAside() {
  // A payload still on the input must be kept before the turn ends; if that fails the item is
  // released and lost.
  if (m_fresh && m_item.length != 0 && SycKeep(m_c.task, &m_item) < 0) {
    SycRelease(m_c.task, &m_item);
    return;
  }
  m_c.pendingItem = m_item;
  m_c.pendingFlag = 1;
}

void Turn::Forward() {
  if (m_fresh && m_item.length != 0 && SycKeep(m_c.task, &m_item) < 0) {
    SycRelease(m_c.task, &m_item);
    return;
  }
  SycPut(m_c.task, &m_item);
}

void Turn::Drop() {
  if (m_item.length != 0) SycRelease(m_c.task, &m_item);
}

void Turn::Codings() {
  const int32_t value = SycItemValue(m_item);
  if (m_item.kind == SYC_LANG) m_c.language = value;
  if (m_item.kind == SYC_C_PRO) m_c.prosodyKind = value;
  if (m_item.kind == SYC_C_PHO) m_c.phoneCoding = value;
  if (!m_c.active) {
    // On activation PrsCheckActive has just sent its own language and phone codings, so the
    // incoming one is not passed on.
    if (PrsCheckActive(m_c)) {
      Drop();
    } else {
      Forward();
    }
    return;
  }
  // Codings that agree with the active state change nothing and are dropped without ending the
  // phrase.
  const bool ours = (m_item.kind == SYC_LANG && value == 1) || (m_item.kind == SYC_C_PHO && value == 0) ||
                    (m_item.kind == SYC_C_PRO && value == 2);
  if (ours) {
    Drop();
    return;
  }
  // The words already gathered are still spoken here, and active is cleared only afterwards
  // because Realise does nothing when inactive.
  if (!Realise()) return;
  m_c.active = 0;
  Forward();
}

void Turn::Run() {
  switch (m_item.kind) {
    case SYC_NULL:
      SykStarved(m_c.task);
      return;
    case SYC_LANG:
    case SYC_C_PRO:
    case SYC_C_PHO:
      Codings();
      return;
    case SYC_VOX:
      if (!Realise()) return;
      // The voice item goes out before PrsCheckActive, so codings announced for the new voice
      // follow it. Pending words were realised above with the old voice's settings.
      Forward();
      m_c.voice = SycItemValue(m_item);
      m_c.language = m_c.voiceSettings().language;
      m_c.prosodyKind = m_c.voiceSettings().prosodyKind;
      m_c.phoneCoding = 0;
      PrsCheckActive(m_c);
      return;
    case SYC_FLUSH:
    case SYC_NIP:
      if (!Realise()) return;
      Forward();
      if (m_item.kind == SYC_FLUSH) SykFlushed(m_c.task);
      return;
    case SYC_FIN:
      if (!Realise()) return;
      SycPutFin(m_c.task, SycItemValue(m_item));
      return;
    case SYC_SGM:
      // Marks above level 39 end the phrase; lower ones travel with the words like other items.
      if (sgm_level(m_item) > 39) {
        if (Realise()) Forward();
        return;
      }
      TakeItem();
      return;
    default:
      TakeItem();
      return;
  }
}

void Turn::TakeItem() {
  // Before the first word there is nothing to hold an item behind, so it passes straight on.
  if (!m_c.active || (m_item.kind != SYC_PRO && m_c.lastWord < 0)) {
    Forward();
  } else if (m_item.kind == SYC_PRO) {
    TakeWord();
  } else {
    Hold();
  }
}

void Turn::Hold() {
  if (m_fresh && m_item.length != 0 && SycKeep(m_c.task, &m_item) < 0) {
    SycRelease(m_c.task, &m_item);
    return;
  }
  // The item belongs to the last word read and comes out after that word's phones.
  m_c.heldItems[static_cast<size_t>(++m_c.lastHeldItem)] = m_item;
  ++m_c.words[static_cast<size_t>(m_c.lastWord)].heldCount;
  // The last slot is taken, so the phrase is realised now, before another item can arrive. The
  // result is not needed: this item is already held, and Step sends what remains in the queue.
  if (m_c.lastHeldItem == PRS_HELD - 1) {
    PrsCompute(m_c);
    PrsSendOutput(m_c);
  }
}

int Turn::WordPayload(uint8_t* buffer) {
  int n = 0;
  if (m_fresh) {
    n = SycRead(m_c.task, buffer, PRS_TEXT);
  } else if (m_item.length != 0) {
    n = std::min(SycItemSize(m_item), PRS_TEXT);
    std::memcpy(buffer, SycItemPayload(m_item), static_cast<size_t>(n));
  }
  // The bytes are in the buffer now, so the item is given back; callers must work from the buffer.
  SycRelease(m_c.task, &m_item);
  return std::max(n, 0);
}

bool Turn::AddWord(const uint8_t* payload, int n) {
  // PrsReadWord fills the entry at lastWord, so it is advanced first and stepped back for a
  // refused word, which is reported but does not stop the phrase.
  ++m_c.lastWord;
  if (!PrsReadWord(m_c, payload, n)) {
    --m_c.lastWord;
    SycMsgWhere(m_c.task, PRS_SOURCE, 765);
    SycMsg(m_c.task->engine, SYC_LVL_ERREUR, "[X%d]mot prosodique incorrect - ignore.\n", 9);
    return true;
  }
  PrsWord& w = m_c.words[static_cast<size_t>(m_c.lastWord)];
  w.heldCount = 0;
  // A word ends the phrase when its stored pause is 2 or more. An input pause of 2 was stored as
  // 0, so 3 to 1000 end it, while 1 puts a short silence inside it.
  if (w.pause >= 2 || m_c.lastWord == PRS_HELD - 1) {
    PrsCompute(m_c);
    return PrsSendOutput(m_c) != 0;
  }
  return true;
}

bool Turn::FlushParts() {
  uint8_t parts[PRS_TEXT + 4] = {5, 0, 0, 0};  // a weak boundary, no pause
  const int length = std::max(m_c.partLength - 1, 0);  // without the last "/"
  std::memcpy(parts + 4, m_c.partText, static_cast<size_t>(length));
  // The part state is cleared before the word is added, so a word set aside afterwards is not
  // joined to the same parts again.
  m_c.partText[0] = '\0';
  m_c.partLength = 0;
  m_c.partFlagPending = 0;
  return AddWord(parts, 4 + length);
}

// Needed where the input item is already released: the bytes go into a new item, which Step treats
// as no longer fresh.
void Turn::SetAsideBytes(const uint8_t* payload, int n) {
  SycItem item = SycItemMake(SYC_PRO, 0);
  item.length = static_cast<int16_t>(n);
  if (n <= 0 || SycTake(m_c.task, &item) < 0) return;
  std::memcpy(SycItemPayload(item), payload, static_cast<size_t>(n));
  m_c.pendingItem = item;
  m_c.pendingFlag = 1;
}

void Turn::TakeWord() {
  // Realise first when this word might not fit in the phone table (every
  // character a phone, with boundaries, the vowel repair and a silence).
  const int size = std::min(SycItemSize(m_item), PRS_TEXT) + m_c.partLength;
  // Done before the payload is read, so that the item itself can still be set aside.
  if (m_c.lastWord >= 0 && m_c.lastPhone + size + 8 >= PRS_PHONES && !Realise()) return;
  uint8_t buffer[2 * PRS_TEXT + 2] = {};
  int n = WordPayload(buffer);
  const int16_t marker = n >= 4 ? static_cast<int16_t>(buffer[0] | (buffer[1] << 8)) : 0;
  // Marker -1 is a part of a word to come; without text there is nothing to keep.
  if (marker == -1 && n < 5) return;
  // Parts that the part buffer cannot take with this item are read as a
  // word of their own rather than lost.
  const int need = marker == -1 ? n - 4 + 1 : n;
  if (m_c.partFlagPending && n >= 4 && m_c.partLength + need > PRS_TEXT && !FlushParts()) {
    SetAsideBytes(buffer, n);
    return;
  }
  if (marker == -1) {
    if (m_c.partLength + need <= PRS_TEXT) {
      // Parts gather until a word with a real marker arrives. Parts AB and CD before the word EF
      // give the text AB/CD/EF, with the marker and pause of the last item.
      std::memcpy(m_c.partText + m_c.partLength, buffer + 4, static_cast<size_t>(n - 4));
      m_c.partLength += n - 4;
      m_c.partText[m_c.partLength++] = '/';
      m_c.partText[m_c.partLength] = '\0';
      m_c.partFlagPending = 1;
    }
    return;
  }
  if (m_c.partFlagPending && n >= 4) {
    // The ranges overlap, so memmove shifts the word's text before the parts are copied in front
    // of it, behind the head.
    std::memmove(buffer + 4 + m_c.partLength, buffer + 4, static_cast<size_t>(n - 4));
    std::memcpy(buffer + 4, m_c.partText, static_cast<size_t>(m_c.partLength));
    n += m_c.partLength;
  }
  m_c.partText[0] = '\0';
  m_c.partLength = 0;
  m_c.partFlagPending = 0;
  // The result can be ignored: the word is already in the tables, and Step drains the queue before
  // it reads again.
  AddWord(buffer, n);
}

}  // namespace

void PrsContext::Step(SycTask* t) {
  // Nothing new is read while output waits, so the phrase tables are not written to until the
  // queue has emptied.
  if (outputSent < outputCount && !PrsSendOutput(*this)) return;
  if (pendingFlag) {
    // Cleared before the item runs, since handling it may set another item aside.
    pendingFlag = 0;
    Turn(*this, pendingItem, false).Run();
    return;
  }
  Turn(*this, SycGet(t), true).Run();
}

int PrsContext::Intr(SycTask* t, int code, void* argument) {
  int32_t requested = -1;
  if (!sentence_interrupt_code(t, PRS_SOURCE, code, argument, &requested)) return 0;
  // The queue is dropped before the tables are reset, as in the destructor, so that queued items
  // are released.
  PrsDropOutput(*this);
  PrsResetWords(*this);
  if (code == SYC_INT_RESET) {
    if (requested < 0) {
      // A reset without a voice returns to the default one and reports the choice through the
      // argument.
      requested = defaultVoice;
      if (argument != nullptr) *static_cast<int32_t*>(argument) = requested;
    }
    voice = requested;
    language = voiceSettings().language;
    prosodyKind = voiceSettings().prosodyKind;
    phoneCoding = 0;
    // The reset changed the voice and codings, so the active state, F0 table and rest value must
    // be worked out again.
    PrsCheckActive(*this);
  }
  return 1;
}

SycModuleDesc prosodial_module_desc() { return syc::ModuleRow<PrsContext>(PRS_DESCRIPTOR); }
