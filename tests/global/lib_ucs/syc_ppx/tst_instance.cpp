// The test instance of the pre-processing runtime: French voices, records
// of kind SYC_LNGST, the common sizes.
#include "tests/global/lib_ucs/syc_ppx/tst_scanner.h"

const PpxInstance ppx_tstp = [] {
  PpxInstance instance = ppx_ippi;
  instance.descriptor = "tstp   1.0    01/01/26 (pre-processing - test)";
  instance.language = 1;
  instance.helper_kind = SYC_LNGST;
  instance.max_word = 32;
  instance.read_error_status = 2000;
  instance.silent_comments = nullptr;
  return instance;
}();

// A module whose language has no scanner yet.
const PpxInstance ppx_nohk = [] {
  PpxInstance instance = ppx_tstp;
  instance.descriptor = "nohk   1.0    01/01/26 (pre-processing - no hooks)";
  return instance;
}();
