// The module entries of file2sp: global options, open and close, the run
// loop, interrupts, resets and parameter pairs.
#include <cctype>
#include <cstring>

#include "base/bounded.h"
#include "global/libtarch/cell.h"
#include "seilune/file2sp/f2s_context.h"

namespace {

constexpr int kDirSize = 261;

int voice_count(SycProcess* process) { return std::min(SycEngineVoiceCount(process), MAX_SYC_VOX); }

bool french(SycProcess* process, int voice) { return SycEngineVoices(process)[voice].language == SYC_LNG_FRENCH; }

// The variant named by the first two letters of an X value, 0 when none.
uint32_t variant_of(const char* value) {
  char two[3] = {};
  for (int i = 0; i < 2 && value[i] != '\0'; ++i) two[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(value[i])));
  if (std::strcmp(two, "fr") == 0) return 1789;
  if (std::strcmp(two, "ch") == 0) return 2002;
  if (std::strcmp(two, "mx") == 0) return 1995;
  return 0;
}

}  // namespace

F2sLex f2s_lex_new(const PStr* text) {
  F2sLex lex(new PStr[F2S_PSTR_SIZE]());
  PStrCopy(lex.get(), text);
  return lex;
}

int f2s_full_typography(SycProcess* process) { return SycEngineSwitchesOf(process)->plain_typography == 0 ? 1 : 0; }

void F2sPutCodings(SycTask* task) {
  SycItem lang = SycItemMake(SYC_LANG, 1);
  SycItem pro = SycItemMake(SYC_C_PRO, 2);
  SycItem pho = SycItemMake(SYC_C_PHO, 0);
  SycPut(task, &lang);
  SycPut(task, &pro);
  SycPut(task, &pho);
}

int F2sContext::InitGlobal(int32_t* voiceUse, int argc, char** argv, SycProcess* process) {
  SycEngineSwitches* switches = SycEngineSwitchesOf(process);
  switches->plain_typography = 0;
  switches->rdm_dirs[0][0] = switches->rdm_dirs[1][0] = '\0';
  bool no_userdic = false;
  for (int index = 0, letter; (letter = SycGetOpt(process, argc, argv, &index)) != 0;) {
    const char* value = index + 1 < argc ? argv[index + 1] : nullptr;
    if (letter == 'R' || letter == 'r') {
      if (value == nullptr) continue;
      kvx::bounded_copy(switches->rdm_dirs[1], kDirSize, value);
      if (switches->rdm_dirs[0][0] == '\0') kvx::bounded_copy(switches->rdm_dirs[0], kDirSize, value);
    } else if (letter == 'a') {
      if (value != nullptr) kvx::bounded_copy(switches->rdm_dirs[0], kDirSize, value);
    } else if (letter == 'h') {
      no_userdic = true;
    } else if (letter == 'p') {
      switches->plain_typography = 1;
    }
  }
  switches->userdic_voices = 0;
  for (int i = 0; i < voice_count(process); ++i) {
    if (voiceUse == nullptr || voiceUse[i] == 0 || !french(process, i) || no_userdic) continue;
    SycMsg(process, SYC_LVL_TRACE, "Module %s, Acces a la voix #%d (%s):\n", F2S_NAME, i + 1, vox_name(process, i));
    switches->userdic_voices |= uint64_t{1} << i;
  }
  return 1;
}

bool F2sContext::Open(SycTask* t, int32_t* voiceUse, int argc, char** argv) {
  SycProcess* process = t->engine;
  task = t;
  F2sClearTexts(this);
  frenchVariant = 1789;
  for (int index = 0, letter; (letter = SycGetOpt(process, argc, argv, &index)) != 0;) {
    const char* value = index + 1 < argc ? argv[index + 1] : "";
    switch (letter) {
      case 'B': case 'b': optWordText = 1; break;
      case '2': optTwoBlankLines = 1; break;
      case 'G': case 'g':
        if (std::strcmp(value, "-") == 0) {
          traceFile = stderr;
        } else if ((traceFile = std::fopen(value, "wt")) == nullptr) {
          SycMsgWhere(t, F2S_SOURCE, 247);
          SycMsg(process, SYC_LVL_INTERVENTION, "impossible d'ouvrir %s\n", value);
          return false;
        }
        break;
      case 'L': case 'l': trace = traceL = 1; break;
      case 'P': case 'p': trace = traceP = 1; break;
      case 'T': case 't': trace = 1; break;
      case 'U': case 'u': optKeepHyphenNewline = 1; break;
      case 'X': case 'x':
        frenchVariant = variant_of(value);
        if (frenchVariant == 0) {
          SycMsgWhere(t, F2S_SOURCE, 273);
          SycMsg(process, SYC_LVL_INTERVENTION, "-x %s: Valeur d'option inconnue\n", value);
          return false;
        }
        break;
      default: break;
    }
  }
  voice = -1;
  active = 0;
  for (int i = 0; i < voice_count(process); ++i) {
    const int32_t use = voiceUse != nullptr ? voiceUse[i] : 0;
    voiceEnabled[i] = 0;
    if (!french(process, i)) {
      if (use == 1) voice = i;
      continue;
    }
    if (use == 1) {
      voice = i;
      active = 1;
    }
    if ((use == 1 || use == 2) && !F2sBindUserDic(i, &userDic, process)) return false;
    voiceEnabled[i] = use >= 1 && use <= 3 ? 1 : 0;
  }
  if (voice < 0) voice = vox_index(process, nullptr);
  if (!F2sInitContexts(process, this)) {
    SycMsgWhere(t, F2S_SOURCE, 337);
    return false;
  }
  status = 0;
  if (active) F2sPutCodings(t);
  if (!F2sLoadGlobal(this)) return false;
  for (int i = 0; i < F2S_HLP_RECORDS; ++i) {
    hlpCells[i] = cell_new();
    if (hlpCells[i] == nullptr) return false;
  }
  for (int& w : wordHlp) w = -1;
  heldCount = 0;
  hlpCount = 0;
  return true;
}

F2sContext::~F2sContext() {
  if (unknownItems != nullptr) F2sShiftContexts(this, 1);
  F2sFreeContexts(this);
  if (traceFile != nullptr && traceFile != stderr) std::fclose(traceFile);
  for (cell*& c : hlpCells) {
    if (c != nullptr) cell_free(c);
    c = nullptr;
  }
  for (int& w : wordHlp) w = -1;
  hlpCount = 0;
  for (int i = 0; i < heldCount; ++i) SycRelease(task, &heldItems[i]);
  heldCount = 0;
  if (curItem.length < 0) SycRelease(task, &curItem);
}

void F2sContext::Step(SycTask* t) {
  if (active) {
    F2sProcessInput(t, t->engine, this);
    if (status != 0 || finSeen) {
      // A received end (value 0 included) or an output failure ends the flow.
      SycPutFin(t, status);
      finSeen = 0;
    } else if (starved) {
      SykStarved(t);
    }
    return;
  }
  SycItem item = SycGet(t);
  switch (item.kind) {
    case SYC_NULL: SykStarved(t); break;
    case SYC_VOX: {
      int32_t v = SycItemValue(item);
      SycPut(t, &item);
      F2sReset(t, this, &v);
      break;
    }
    case SYC_NIP_F2S:
    case SYC_FLUSH:
    case SYC_NIP: SycPut(t, &item); break;
    case SYC_FIN: SycPutFin(t, SycItemValue(item)); break;
    default:
      if (item.length != 0 && SycKeep(t, &item) < 0) {
        SycRelease(t, &item);
        break;
      }
      SycPut(t, &item);
      break;
  }
}

int F2sContext::Intr(SycTask* t, int code, void* argument) {
  SycProcess* process = t->engine;
  if (SycEngineDebug(process) > 7) {
    SycMsgWhere(t, F2S_SOURCE, 796);
    SycMsg(process, SYC_LVL_TRACE, "Interruption requete %s\n",
           code == SYC_INT_RESET   ? "SYC_INT_RESET"
           : code == SYC_INT_CLEAR ? "SYC_INT_CLEAR"
           : code == SYC_INT_PARAM ? "SYC_INT_PARAM"
                                   : "non traitee");
  }
  if (code == SYC_INT_CLEAR) {
    F2sReset(t, this, nullptr);
    return 1;
  }
  if (code == SYC_INT_RESET) {
    int32_t none = -1;
    F2sReset(t, this, argument != nullptr ? static_cast<int32_t*>(argument) : &none);
    return 1;
  }
  if (code == SYC_INT_PARAM) return argument != nullptr ? F2sParam(process, this, static_cast<int16_t*>(argument)) : 0;
  return 0;
}

void F2sReset(SycTask* task, F2sContext* context, int32_t* voice) {
  F2sClearTexts(context);
  F2sShiftContexts(context, 1);
  for (int i = 0; i < context->heldCount; ++i) SycRelease(task, &context->heldItems[i]);
  context->heldCount = 0;
  if (voice != nullptr) {
    if (*voice < 0) *voice = context->voice;
    const int v = *voice;
    if (v >= 0 && v < MAX_SYC_VOX && context->voiceEnabled[v]) {
      if (!context->active) {
        context->active = 1;
        F2sPutCodings(task);
      }
      F2sBindUserDic(v, &context->userDic, task->engine);
    } else {
      context->active = 0;
    }
  }
  context->status = 0;
}

int F2sParam(SycProcess* process, F2sContext* context, int16_t* pair) {
  const int16_t value = pair[1];
  switch (pair[0]) {
    case 1: context->optTwoBlankLines = value != 0; break;
    case 2: context->optKeepHyphenNewline = value != 0; break;
    case 3: break;
    case 4: context->trace = value != 0 ? 1 : (context->traceP || context->traceL); break;
    case 5:
      if (value != 0) {
        context->trace = context->traceP = 1;
      } else {
        context->traceP = 0;
      }
      break;
    case 6:
      if (value != 0) {
        context->trace = context->traceL = 1;
      } else {
        context->traceL = 0;
      }
      break;
    default:
      pair[0] = pair[1] = 0;
      return 0;
  }
  if (SycEngineDebug(process) > 3) {
    SycMsgWhere(context->task, F2S_SOURCE, 925);
    SycMsg(process, SYC_LVL_ERREUR, "debug actif : %c %c %c\n", context->trace ? 'T' : ' ',
           context->traceP ? 'P' : ' ', context->traceL ? 'L' : ' ');
  }
  return 1;
}

SycModuleDesc file2sp_module_desc() { return syc::ModuleRow<F2sContext>(F2S_DESCRIPTOR); }
