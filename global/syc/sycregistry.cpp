// The module registry of the engine.
#include "global/syc/sycregistry.h"

#include <iterator>

#include "ecoute/waveout/syc_wvo.h"
#include "front/winin/syc_win.h"
#include "global/appl/appl.h"
#include "global/syc/sycbib_internal.h"

namespace {

// Tasks of an absent module refuse to open.
int absent_open(SycTask* task, int32_t*, int, char**, SycProcess* engine) {
  SYC_TASK_WHERE(task);
  SycMsg(engine, 5, "Module %s non disponible dans ce moteur.\n", task->module_text);
  return 0;
}
int absent_exec(SycTask*) { return SYC_ST_FAULT; }
int absent_close(SycTask* task) {
  SycClose(task);
  return 1;
}
int absent_intr(SycTask*, int, void*) { return 0; }

const SycModuleDesc* build_registry(int* rows) {
  static const SycModuleDesc registry[] = {
      wininput_module_desc(),
      syc_absent_module("predoc"),
      syc_absent_module("ini"),
      syc_absent_module("abrev"),
      syc_absent_module("except"),
      syc_absent_module("dmor"),
      syc_absent_module("dpar"),
      syc_absent_module("spps   1.0    05/27/99 (pre-processing - spanish)"),
      syc_absent_module("dpro"),
      syc_absent_module("fppf   1.0    05/27/99 (pre-processing - french)"),
      syc_absent_module("file2sp\t  3.0\t10/01/96 (analyse linguistico-prosodique)"),
      syc_absent_module("prosodial\t  3.0\t10/01/96 (realisation de la prosodie)"),
      syc_absent_module("gppg\t1.5.1\t23/06/99 (preprocessing - allemand)"),
      syc_absent_module("sierr\t1.3.4\t14/12/95 (SIERRANO)"),
      syc_absent_module("appr\t1.0.5 26/11/96 (apparieur zezizo1)"),
      syc_absent_module("rgl 1.0.3 16/04/97 (regulateur zezizo1)"),
      syc_absent_module("tds 1.0.3 24/02/97 (trait. psola - zezizo1)"),
      waveout_module_desc(),
      syc_absent_module("volgrin 1.1.0  1er Mai 1996 "),
      syc_absent_module("rppr   1.0    11/27/99 (pre-processing - RUSSIAN)"),
      syc_absent_module("enlp   2.0     21/04/98 (parser - english)"),
      syc_absent_module("epro\t2.0\t21/04/98 (prosody - english)"),
      syc_absent_module("etag   2.0     21/04/98 (tagger - english)"),
      syc_absent_module("exsc\t2.0     21/04/98 (transcriber - english)"),
      syc_absent_module("bppb   1.0     03/02/99 (pre-processing - brazilian)"),
      syc_absent_module("bgra   1.0     08/01/99 (grammatical classification - brazilian)"),
      syc_absent_module("bfon   1.0     15/01/99 (orthographic-phonetic conversion - brazilian)"),
      syc_absent_module("bpsd   1.0     08/01/99 (prosody - brazilian)"),
      syc_absent_module("etkz   1.0     02/02/99 pre-processing - english us)"),
      syc_absent_module("ieti   2.0     21/04/98 (tagger - Italian)"),
      syc_absent_module("ipho\t2.0     21/04/98 (transcriber - italiano)"),
      syc_absent_module("ipri   2.0     21/04/98 (tagger - Italian)"),
      syc_absent_module("ippi   1.0    10/22/99 (pre-processing - ITALIAN)"),
      syc_absent_module("pppp   1.0    11/27/99 (pre-processing - POLISH)"),
      syc_absent_module("pphp\t2.0     21/04/98 (transcriber - POLISH)"),
      syc_absent_module("pprp   2.0     10/10/00 (prosoder - polish)"),
      syc_absent_module("dg2p   1.0    "),
      syc_absent_module("pnld   1.0    11/27/99 (pre-processing - DUTCH)"),
      syc_absent_module("selection 1.0 17/05/01 (selection des unites TESSARA)"),
      syc_absent_module("hnm 1.0 11/12/00 (synthese harmonique + bruit TESSARA)"),
      syc_absent_module("ddtp   1.0    "),
      syc_absent_module("ddvf   1.0    "),
      syc_absent_module("pro2pro 1.0 01/10/01 (TESSARA)"),
      syc_absent_module("ftag   1.0     21/09/01 (tagger - French)"),
      syc_null_module(),
  };
  *rows = static_cast<int>(std::size(registry));
  return registry;
}

}  // namespace

SycModuleDesc syc_module_row(const char* text, SycInitGblFn init_gbl, SycOpenFn open, SycExecFn exec,
                             SycCloseFn close, SycCloseGblFn close_gbl, SycIntrFn intr) {
  SycModuleDesc row{};
  row.init_gbl = init_gbl;
  row.open = open;
  row.exec = exec;
  row.close = close;
  row.close_gbl = close_gbl;
  row.intr = intr;
  row.text = text;
  return row;
}

SycModuleDesc syc_absent_module(const char* text) {
  return syc_module_row(text, nullptr, absent_open, absent_exec, absent_close, nullptr, absent_intr);
}

SycModuleDesc syc_null_module() {
  SycModuleDesc row{};
  row.text = "null";
  row.line_in_open = fopen_nos_in;
  row.line_in_close = fclose_nos_in;
  row.line_read_item = plain_line_read_item;
  row.line_read_data = plain_line_read_data;
  row.line_out_open = fopen_nos_out;
  row.line_out_close = fclose_nos_out;
  row.line_write_item = plain_line_write_item;
  return row;
}

const SycModuleDesc* SycRegistry() {
  int rows;
  return build_registry(&rows);
}

int SycRegistryRows() {
  int rows;
  build_registry(&rows);
  return rows;
}
