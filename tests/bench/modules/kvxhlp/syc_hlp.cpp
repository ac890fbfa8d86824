// kvxhlp: turns text items of the form "hlp key=value:key=value" into
// Italian helper items (SYC_ITA_HLP) with those helper keys, so that the
// tests of the Italian modules can script tagged and transcribed words on
// plain item lines; a value "N*text" stands for N copies of text (longer
// than a plain line holds). Every other item passes on (see
// bench_modules.h).
#include <cstring>
#include <string>

#include "global/lib_ucs/yyy_cell/yyy_cell.h"
#include "tests/bench/bench_modules.h"

namespace {

// The helper key of a name ("word" for Lng_HLP_word), or null.
const char* helper_key(const std::string& name) {
  for (int k = 0; k < LNG_HLP_KEY_COUNT; ++k)
    if ("Lng_HLP_" + name == yyy_hlp_keys[k]) return yyy_hlp_keys[k];
  return nullptr;
}

// "N*text": N copies of text (N up to 999); any other value as it stands.
std::string expand(const std::string& value) {
  const size_t star = value.find('*');
  if (star == std::string::npos || star == 0 || star > 3 ||
      value.find_first_not_of("0123456789") != star)
    return value;
  std::string copies;
  for (int n = std::stoi(value.substr(0, star)); n > 0; --n) copies += value.substr(star + 1);
  return copies;
}

struct HlpCtx {
  static constexpr const char* kSource = "tests/bench/modules/kvxhlp/syc_hlp";

  ~HlpCtx() { cell_free(fields); }
  bool Open(SycTask*, int32_t*, int, char**) {
    fields = cell_new();
    return fields != nullptr;
  }

  void Step(SycTask* task) {
    SycItem item = SycGet(task);
    if (item.kind == SYC_NULL) {
      SykStarved(task);
      return;
    }
    if (item.length != 0) SycKeep(task, &item);
    const int size = SycItemSize(item);
    const char* text = item.length != 0 ? reinterpret_cast<const char*>(SycItemPayload(item)) : "";
    if (item.kind != SYC_TXT || size < 4 || std::strncmp(text, "hlp ", 4) != 0) {
      kvx::test::pass_on(task, &item);
      return;
    }
    cell_clear(fields);
    std::string pairs(text + 4, strnlen(text + 4, static_cast<size_t>(size - 4)));
    while (!pairs.empty() && (pairs.back() == '\n' || pairs.back() == ' ')) pairs.pop_back();
    for (size_t at = 0; at < pairs.size();) {
      size_t end = pairs.find(':', at);
      if (end == std::string::npos) end = pairs.size();
      const std::string pair = pairs.substr(at, end - at);
      const size_t eq = pair.find('=');
      if (const char* key = eq != std::string::npos ? helper_key(pair.substr(0, eq)) : nullptr)
        cell_pset(key, expand(pair.substr(eq + 1)).c_str(), fields);
      at = end + 1;
    }
    SycRelease(task, &item);
    yyy_hlp_put(task, fields, SYC_ITA_HLP);
  }

  cell* fields = nullptr;
};

}  // namespace

SycModuleDesc kvxhlp_module_desc() { return syc::ModuleRow<HlpCtx>("kvxhlp 1.0 (test - helper items)"); }
