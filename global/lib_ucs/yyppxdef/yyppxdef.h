// The glue between the pre-processing runtime and a language's flex
// scanner.
//
// A language's scanner is a flex C++ scanner (%option c++ 8bit noyywrap
// nodefault, its own prefix) whose scanning subclass derives from
// PpxScanner<its flex class> and adds one scanning function that takes the
// task's PpxContext. Its header:
//
//     #pragma once
//     #ifndef PPX_IN_tst_yy_SCANNER  // set by tst.l, where flex declared the class
//     #define PPX_FLEX_BASE tst_yyFlexLexer
//     #include "global/lib_ucs/yyppxdef/flex_base.h"
//     #endif
//     #include "global/lib_ucs/yyppxdef/yyppxdef.h"
//     class Subtst_yyFlexLexer : public PpxScanner<tst_yyFlexLexer> {
//      public:
//       using PpxScanner::PpxScanner;
//       int scan(PpxContext* ctx);
//     };
//     int tst_run_lexer(PpxContext* context);  // ppx_drive_scanner<Subtst_yyFlexLexer>
//
// and the first section of its .l file:
//
//     %option c++ 8bit noyywrap nodefault prefix="tst_yy" yyclass="Subtst_yyFlexLexer"
//     %{
//     #define PPX_IN_tst_yy_SCANNER
//     #include "tst_scanner.h"
//     #undef YY_DECL
//     #define YY_DECL int Subtst_yyFlexLexer::scan(PpxContext* ctx)
//     #define YY_USER_ACTION PPX_USER_ACTION
//     %}
//
// The scanning function writes output cells through the token senders
// (hlp_senders.h) and returns 0 at the end of its input. PPX_USER_ACTION
// notes where each token lies and stops the scan once the cells have run
// out; LexerError (flex's fatal errors, "flex scanner jammed" for a byte no
// rule matches) reports its text at level 2 and ends the scan. A scan that
// stopped early is taken up again by the runtime: the token where it
// stopped goes out as "_TOO_COMPLEX_", and the words after it are scanned
// again ahead of the next words. Scanners never write anything themselves:
// ECHO and the output stream do nothing.
#pragma once

#include <istream>
#include <streambuf>
#include <string>

#include "global/lib_ucs/syc_ppx/hlp_senders.h"
#include "global/lib_ucs/syc_ppx/ppx_context.h"

// Runtime side of the glue (yyppxdef.cpp).

// Before a scan: after_abbreviation cleared, align_new set, nothing noted.
void ppx_begin_scan(PpxContext* context);
// At the start of each token (PPX_USER_ACTION): notes where it lies; true
// when the cells ran out and the scan must stop.
bool ppx_note_token(PpxContext* context, int at, int length);
// After a scan that returned result (0: all read) or was aborted: empties
// the word buffer, or, when the scan stopped early, reports it, sends the
// token where it stopped as "_TOO_COMPLEX_" and notes where the next round
// resumes.
void ppx_end_scan(PpxContext* context, int result, bool aborted);

// Thrown by LexerError to end a scan.
struct PpxScanAborted {};

// A read-only stream over the word buffer.
class PpxWordStream : public std::streambuf {
 public:
  PpxWordStream(const char* data, size_t size) { reset(data, size); }
  // Reads size bytes of data from their start.
  void reset(const char* data, size_t size) {
    char* p = const_cast<char*>(data);
    setg(p, p, p + size);
  }
};

template <class FlexBase>
class PpxScanner : public FlexBase {
 public:
  PpxScanner(std::istream* in, SycProcess* engine) : FlexBase(in, nullptr), m_engine(engine) {}

  // Reports the text as it stands at level 2 and ends the scan; never
  // returns into flex.
  void LexerError(const char* message) override {
    SycMsg(m_engine, SYC_LVL_ATTENTION, "%s", message);
    throw PpxScanAborted{};
  }

  // Reads a new input from its start as a new scanner would (start
  // condition INITIAL), keeping flex's buffer: for a scanner kept for many
  // short inputs.
  void ppx_restart(std::istream& in) {
    this->yyrestart(in);
    this->yy_start = 1;  // BEGIN(INITIAL)
    m_delivered = 0;
  }

  // What follows a scan that stopped early, or the end of a complete one.
  void yyppx_too_complex(PpxContext* context, int result, bool aborted) { ppx_end_scan(context, result, aborted); }

  // The offset in the word buffer of a text in flex's current buffer, given
  // the buffer's start and the characters it holds.
  int ppx_offset(const char* text, const char* buffer, int chars) const {
    return m_delivered - chars + static_cast<int>(text - buffer);
  }

 protected:
  int LexerInput(char* buffer, int max_size) override {
    const int n = FlexBase::LexerInput(buffer, max_size);
    if (n > 0) m_delivered += n;
    return n;
  }
  void LexerOutput(const char*, int) override {}

 private:
  SycProcess* m_engine;
  int m_delivered = 0;  // bytes flex has read from the word buffer
};

// Runs a scanner over the word buffer (words_len + 2 bytes: the text and
// its two NULs): the body of a language's xxx_run_lexer. Returns 0.
template <class Scanner>
int ppx_drive_scanner(PpxContext* context) {
  ppx_begin_scan(context);
  PpxWordStream buffer(context->words, static_cast<size_t>(context->words_len) + 2);
  std::istream in(&buffer);
  Scanner scanner(&in, context->task->engine);
  int result = 0;
  bool aborted = false;
  try {
    result = scanner.scan(context);
  } catch (const PpxScanAborted&) {
    aborted = true;
  }
  scanner.yyppx_too_complex(context, result, aborted);
  return 0;
}

// A word scanner a task keeps for all its words, with the stream it reads:
// one flex buffer for the task and nothing made per word. Scanner is a
// PpxScanner with read_word(context), which reads one word from the start
// of its input and returns the characters it consumed.
template <class Scanner>
class PpxWordReader {
 public:
  explicit PpxWordReader(SycProcess* engine) : m_stream(nullptr, 0), m_in(&m_stream), m_scanner(&m_in, engine) {}
  // Reads the word (and its terminating NUL) from its start.
  int read(PpxContext* context, const char* word) {
    m_stream.reset(word, std::char_traits<char>::length(word) + 1);
    m_scanner.ppx_restart(m_in);
    return m_scanner.read_word(context);
  }

 private:
  PpxWordStream m_stream;
  std::istream m_in;
  Scanner m_scanner;
};

// The scanner's YY_USER_ACTION (expanded inside its scanning function).
#define PPX_USER_ACTION                                                                                           \
  if (ppx_note_token(ctx, this->ppx_offset(yytext, YY_CURRENT_BUFFER_LVALUE->yy_ch_buf, yy_n_chars), yyleng)) \
    return ctx->cell_count;

// Scanners never echo (only the generated files see this).
#ifdef FLEX_SCANNER
#undef ECHO
#define ECHO
#endif
