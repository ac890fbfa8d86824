// The Dutch pre-processor on an engine instance (see pnld_run.h).
#include "tests/lowmarsh/preproc/pnld_run.h"

#include <cstdio>

#include "global/lib_ucs/ucs_utf8.h"
#include "lowmarsh/preproc/pnld.h"

namespace pnld_test {

std::string cp1252(const std::string& utf8_text) {
  std::string text;
  ucs_utf8_to_cp1252(utf8_text, &text);
  return text;
}

// Control bytes (the address markers) are shown as \xNN.
std::string utf8(const std::string& cp1252_text) {
  // Control bytes are escaped before the conversion to UTF-8; the escapes are plain ASCII and come
  // through it unchanged.
  std::string shown;
  for (const char c : cp1252_text) {
    // The cast matters where char is signed: an accented letter such as 0xE9 would be negative,
    // count as below 0x20 and be escaped. Newline and tab stay as they are; byte 0x01 becomes the
    // four characters \x01.
    if (static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t') {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(c));
      shown += hex;
    } else {
      shown += c;
    }
  }
  return ucs_cp1252_to_utf8(shown);
}

kvx::test::ScriptItem word(const std::string& utf8_word) { return {SYC_PTM_WORD, 0, cp1252(utf8_word)}; }

kvx::test::ChainSetup chain(const std::string& prm, const std::string& voice) {
  return {.modules = "pnld", .voice = voice, .options = prm, .voices = kVoices};
}

Result run(const Script& script, const std::string& prm, const std::string& voice) {
  const kvx::test::ChainRun chain_run = kvx::test::RunChain(chain(prm, voice), script);
  // Only the items are converted to UTF-8 below; the log is passed on as the engine gave it.
  Result result{chain_run.started, {}, chain_run.log};
  for (const std::string& item : chain_run.items) result.items.push_back(utf8(item));
  return result;
}

std::vector<std::string> written(const Result& run) { return kvx::test::Written(run.items); }

// Opens with chain()'s defaults: no module options and the Dutch voice nl1.
PnldTask::PnldTask() : PpxTask(chain()) {}

std::string PnldTask::dump(const std::string& text) { return dump_bytes(cp1252(text) + " "); }

std::string PnldTask::dump_bytes(const std::string& buffer) { return DumpCells(buffer, pnld_run_lexer, utf8, true); }

std::vector<std::string> PnldTask::take_cells() {
  PpxContext* ctx = context();
  std::vector<std::string> out;
  // The fields are copied out as text before Clear() drops the cells, so each call gives only what
  // was scanned since the last one.
  for (int i = 0; i < ctx->cell_count; ++i) out.push_back(utf8(kvx::test::CellFields(ctx->cells[i])));
  Clear();
  return out;
}

}  // namespace pnld_test
