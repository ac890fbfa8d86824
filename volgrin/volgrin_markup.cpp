// volgrin's in-text commands: "{Pause=...}", "{Pitch=...}", "{Time=...}",
// "{RVMute=...}", "{RVPass=...}", "{Band=...}", and the labels that set
// several values at once ("{RVLabel=name Pause=2,Time=}" defines one,
// "{RVLabel:name}" applies it). Each command is applied and removed from
// the text. The values come from clients: they are read as finite numbers
// and held to what their use allows.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "volgrin/volgrin.h"

namespace {

// The keys by their index in a label.
enum Key : int {
  kPause,
  kPitch,
  kTime,
  kMute,
  kPass,
  kBand,
  kLabelDefine,
  kLabelApply,
  kPlace1,
  kPlace2,
  kPlace3,
  kRgrup,
};
constexpr const char* kKeys[VOLGRIN_KEYS] = {"Pause=",   "Pitch=",   "Time=",   "RVMute=", "RVPass=", "Band=",
                                             "RVLabel=", "RVLabel:", "Place1=", "Place2=", "Place3=", "Rgrup="};
// The order in which a text is searched for commands.
constexpr Key kSearchOrder[] = {kLabelDefine, kLabelApply, kPause, kPitch, kTime, kMute, kPass, kBand};

// The parameters of ProsoPar the commands change.
constexpr int kP7 = 7, kP12 = 12, kP17 = 17, kP22 = 22, kP28 = 28, kP29 = 29;

// Limits of the values.
constexpr double kMaxScale = 100.0;
constexpr double kMinPitch = 1.0, kMaxPitch = 1000.0;
constexpr double kMaxMuteMs = 60000.0;
constexpr double kMaxSkip = 1000.0;

// The decimal number at text (leading blanks skipped); 0 when there is none
// or it is not finite.
double number_at(const char* text) {
  while (*text == ' ' || *text == '\t') ++text;
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  return end == text || !std::isfinite(value) ? 0.0 : value;
}

double held(double value, double low, double high) { return std::clamp(value, low, high); }

float* proso(Canal* canal, int index) { return canal->ProsoPar != nullptr ? &canal->ProsoPar[index] : nullptr; }

// A value given by a client, held to the scale; a saved default as it is.
void set_proso(Canal* canal, int index, double value) {
  if (float* p = proso(canal, index)) *p = static_cast<float>(held(value, 0.0, kMaxScale));
}
void restore_proso(Canal* canal, int index, double value) {
  if (float* p = proso(canal, index)) *p = static_cast<float>(value);
}
double proso_value(Canal* canal, int index) {
  const float* p = proso(canal, index);
  return p != nullptr ? *p : 0.0;
}

void set_pitch(Canal* canal, double value) {
  if (canal->Globals != nullptr) canal->Globals->StartPitch = static_cast<int32_t>(held(value, kMinPitch, kMaxPitch));
}

// Step 1: a default still 0 follows its value.
void save_defaults(Canal* canal) {
  if (canal->DefDurScale == 0) canal->DefDurScale = canal->DurScale;
  if (canal->DefPitch == 0 && canal->Globals != nullptr) canal->DefPitch = canal->Globals->StartPitch;
  if (canal->DefTime == 0) canal->DefTime = proso_value(canal, kP29);
  if (canal->DefMuteMs == 0) canal->DefMuteMs = canal->MuteMs;
  if (canal->DefBand == 0) canal->DefBand = proso_value(canal, kP28);
  if (canal->DefRgrup == 0) canal->DefRgrup = proso_value(canal, kP22);
  if (canal->DefPlace1 == 0) {
    canal->DefPlace1 = proso_value(canal, kP7);
    canal->DefPlace2 = proso_value(canal, kP12);
    canal->DefPlace3 = proso_value(canal, kP17);
  }
}

// One command of the keys "Pause=" to "Band=" with its value text.
void apply_command(Canal* canal, Key key, const char* value_text) {
  const double value = number_at(value_text);
  switch (key) {
    case kPause: canal->DurScale = value != 0 ? held(value, 0.0, kMaxScale) : canal->DefDurScale; break;
    case kPitch:
      // A value of a whole part 0 restores the default; any other, however
      // large, is held to the pitch range.
      if (std::trunc(value) != 0) {
        set_pitch(canal, value);
      } else if (canal->Globals != nullptr) {
        canal->Globals->StartPitch = canal->DefPitch;
      }
      break;
    case kTime:
      set_proso(canal, kP29, value);
      if (proso_value(canal, kP29) == 0) restore_proso(canal, kP29, canal->DefTime);
      break;
    case kMute: canal->MuteMs = value != 0 ? held(value, 0.0, kMaxMuteMs) : canal->DefMuteMs; break;
    case kPass: canal->SkipCount = static_cast<int32_t>(held(std::trunc(value), 0.0, kMaxSkip)); break;
    case kBand:
      if (value_text[0] == '}') {
        restore_proso(canal, kP28, canal->DefBand);
      } else {
        set_proso(canal, kP28, value);
      }
      break;
    default: break;
  }
}

// Removes the command around the key at `at`: from the character before
// the key up to its "}" (to the end of the text when it has none).
void remove_command(char* text, size_t at) {
  const size_t from = at > 0 ? at - 1 : 0;
  const char* close = std::strchr(text + at, '}');
  const size_t to = close != nullptr ? static_cast<size_t>(close - text) + 1 : std::strlen(text);
  std::memmove(text + from, text + to, std::strlen(text + to) + 1);
}

VolgrinLabel* labels(Canal* canal) { return canal->Labels.get(); }

}  // namespace

int volgrin_markup(Canal* canal, char* text) {
  if (text == nullptr) return 0;
  save_defaults(canal);
  for (;;) {
    Key found = kPause;
    const char* at = nullptr;
    for (Key key : kSearchOrder) {
      at = std::strstr(text, kKeys[key]);
      if (at != nullptr) {
        found = key;
        break;
      }
    }
    if (at == nullptr) return 1;
    const char* after = at + std::strlen(kKeys[found]);
    if (found == kLabelDefine || found == kLabelApply) {
      if (found == kLabelDefine) {
        volgrin_label_define(canal, after);
      } else {
        volgrin_label_apply(canal, after);
      }
      text[0] = '\0';
      return 1;
    }
    apply_command(canal, found, after);
    remove_command(text, static_cast<size_t>(at - text));
  }
}

int volgrin_label_find(const Canal* canal, const char* name) {
  if (!canal->Labels) return -1;
  for (int i = 0; i < VOLGRIN_LABELS; ++i) {
    if (std::strcmp(canal->Labels[i].Name, name) == 0) return i;
  }
  return -1;
}

int volgrin_label_free(const Canal* canal) { return volgrin_label_find(canal, ""); }

int volgrin_label_define(Canal* canal, const char* definition) {
  if (!canal->Labels) {
    canal->Labels.reset(new (std::nothrow) VolgrinLabel[VOLGRIN_LABELS]());
    if (!canal->Labels) return 1;
  }
  const char* blank = std::strchr(definition, ' ');
  if (blank == nullptr) return 0;
  const size_t name_length = static_cast<size_t>(blank - definition);
  // An empty name or one beyond the name field is not stored.
  if (name_length == 0 || name_length >= VOLGRIN_LABEL_NAME) return 1;
  char name[VOLGRIN_LABEL_NAME];
  std::memcpy(name, definition, name_length);
  name[name_length] = '\0';
  int index = volgrin_label_find(canal, name);
  if (index < 0) index = volgrin_label_free(canal);
  if (index < 0) return 1;
  VolgrinLabel& label = labels(canal)[index];
  std::memcpy(label.Name, name, name_length + 1);
  std::string elements(blank + 1);
  const size_t close = elements.find('}');
  if (close != std::string::npos) elements.erase(close);
  for (size_t from = 0; from <= elements.size();) {
    const size_t comma = elements.find(',', from);
    const std::string element = elements.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    for (int key = 0; key < VOLGRIN_KEYS; ++key) {
      if (element.find(kKeys[key]) == std::string::npos) continue;
      const size_t length = std::strlen(kKeys[key]);
      const bool valued = element.size() > length;
      label.Value[key] = valued ? number_at(element.c_str() + length) : 0.0;
      label.State[key] = valued ? 2 : 1;
    }
    if (comma == std::string::npos || comma + 1 >= elements.size()) break;
    from = comma + 1;
  }
  return 1;
}

void volgrin_label_apply(Canal* canal, const char* name_text) {
  std::string name(name_text);
  const size_t close = name.find('}');
  if (close != std::string::npos) name.erase(close);
  const int index = volgrin_label_find(canal, name.c_str());
  if (index < 0 || name.empty()) return;
  const VolgrinLabel& label = labels(canal)[index];
  for (int key = 0; key < VOLGRIN_KEYS; ++key) {
    const double value = label.Value[key];
    if (label.State[key] == 2) {
      switch (key) {
        case kPause: canal->DurScale = held(value, 0.0, kMaxScale); break;
        case kPitch: set_pitch(canal, std::trunc(value)); break;
        case kTime: set_proso(canal, kP29, value); break;
        case kMute: canal->MuteMs = held(value, 0.0, kMaxMuteMs); break;
        case kPass: canal->SkipCount = static_cast<int32_t>(held(std::trunc(value), 0.0, kMaxSkip)); break;
        case kBand: set_proso(canal, kP28, value); break;
        case kPlace1: set_proso(canal, kP7, value); break;
        case kPlace2: set_proso(canal, kP12, value); break;
        case kPlace3: set_proso(canal, kP17, value); break;
        case kRgrup: set_proso(canal, kP22, value); break;
        default: break;
      }
    } else if (label.State[key] == 1) {
      switch (key) {
        case kPause: canal->DurScale = canal->DefDurScale; break;
        case kPitch:
          if (canal->Globals != nullptr) canal->Globals->StartPitch = canal->DefPitch;
          break;
        case kTime: restore_proso(canal, kP29, canal->DefTime); break;
        case kMute: canal->MuteMs = canal->DefMuteMs; break;
        case kBand: restore_proso(canal, kP28, canal->DefBand); break;
        case kPlace1: restore_proso(canal, kP7, canal->DefPlace1); break;
        case kPlace2: restore_proso(canal, kP12, canal->DefPlace2); break;
        case kPlace3: restore_proso(canal, kP17, canal->DefPlace3); break;
        case kRgrup: restore_proso(canal, kP22, canal->DefRgrup); break;
        default: break;
      }
    }
  }
}
