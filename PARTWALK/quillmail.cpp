// The mail library's facade.
#include "PARTWALK/quillmail.h"

#include "LEXTOOLS/glyphfix.h"
#include "LEXTOOLS/pagecomb.h"
#include "PARTWALK/addrflow.h"
#include "PARTWALK/stockup.h"
#include "common/TONGUEPICK/tonguepick.h"

// Owns the loaded word lists and lends them to short-lived worker objects, one per call. Init
// fills the lists, the stream methods pass them on, and the destructor releases them. Until Init
// has run, the lists are null and status is -1.
CQuillMail::CQuillMail() = default;

CQuillMail::~CQuillMail() { Release(); }

void CQuillMail::Release() {
  CStockupc().stockupclose(lexicons, smileyList, abbreviationLists, exceptionLists, extensionLists, addressWordList);
  // Cleared so that a later Release, from Init or the destructor, does not hand over the same
  // lists again.
  lexicons = nullptr;
  smileyList = nullptr;
  addressWordList = nullptr;
}

int CQuillMail::Init(CMailInfo* info) {
  // Must come first, because loading overwrites the list heads.
  Release();
  status = CStockupi().stockupinit(info, &lexicons, &smileyList, abbreviationLists, exceptionLists, extensionLists,
                                   &addressWordList, &separators, &readOptions);
  return status;
}

int CQuillMail::StreamPagecomb(int& count, int language, CMailInfo* info, std::istream& in, std::ostream& out) {
  return CPagecomb().StreamPagecomb(language, smileyList, abbreviationLists, exceptionLists, extensionLists,
                                    addressWordList, &separators, info, count, in, out);
}

int CQuillMail::StreamReadMailbox(int language, std::istream& in, std::ostream& out) {
  // The leading :: is needed: without it the name finds this method, not the free function.
  return ::StreamReadMailbox(language, addressWordList, in, out);
}

int CQuillMail::StreamDecodeacc(std::istream& in, std::ostream& out) { return CGlyphfix().StreamDecodeacc(in, out); }

int CQuillMail::StreamTonguepick(std::istream& in, unsigned long candidates) {
  return CTonguepick().StreamTonguepick(lexicons, in, candidates);
}
