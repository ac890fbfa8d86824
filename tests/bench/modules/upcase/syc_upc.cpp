// upcase: the module of the design document's example, a test-only module of
// the bench: it upper-cases the ASCII letters of text items.
#include <cctype>

#include "global/syc/sykimpl.h"

namespace {

// Upper-cases the ASCII letters of text items; every other item passes on.
struct UpcaseCtx {
  static constexpr const char* kSource = "tests/bench/modules/upcase/syc_upc";
  int32_t texts = 0;  // text items seen

  bool Open(SycTask*, int32_t* /*voices*/, int /*argc*/, char** /*argv*/) { return true; }
  void Step(SycTask* task) {
    SycItem item = SycGet(task);
    if (item.kind == SYC_NULL) {
      SykStarved(task);
      return;
    }
    if (item.kind == SYC_FIN) {
      SycPutFin(task, SycItemValue(item));
      return;
    }
    if (item.length != 0) SycKeep(task, &item);  // the item's own copy of its payload
    if (item.kind == SYC_TXT) {
      ++texts;
      uint8_t* text = SycItemPayload(item);
      for (int i = 0; i < SycItemSize(item); ++i) text[i] = static_cast<uint8_t>(std::toupper(text[i]));
    }
    SycPut(task, &item);
    if (item.kind == SYC_FLUSH) SykFlushed(task);
  }
};

}  // namespace

SycModuleDesc upcase_module_desc() { return syc::ModuleRow<UpcaseCtx>("upcase   1.0   01/01/26 (example)"); }
