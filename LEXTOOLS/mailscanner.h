// Common part of the mail library's flex scanner classes.
//
// Each scanner is a flex C++ scanner with its own prefix ("acc", "lang",
// "body", "mbx"), which names the generated class (accFlexLexer ...), and a
// derived class (the flex yyclass) that runs the rules. Include the scanner's
// own header, which includes <FlexLexer.h> for its prefix, before this one.
#pragma once

#include <ostream>
#include <stdexcept>

// Thrown when flex reports a fatal error (it cannot enlarge its buffer): the
// scan ends there instead of the process.
class MailScanError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

template <class FlexBase>
class MailScanner : public FlexBase {
 public:
  using FlexBase::FlexBase;

 protected:
  void LexerError(const char* msg) override { throw MailScanError(msg); }
};

// An output stream that drops everything: the sink of scanners whose
// unmatched input the callers do not want.
class MailNullStream : public std::ostream {
 public:
  MailNullStream() : std::ostream(nullptr) {}
};
