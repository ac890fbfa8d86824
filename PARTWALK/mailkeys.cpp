// Profile key names and default data-file names of the mail library.
#include "PARTWALK/mailkeys.h"

// Holds constant string tables: profile key names and the file names that go with them. All but
// the last two tables have nine rows in the order of MailLanguage, with an empty string in row 0,
// so a language number indexes them directly. The macros build most rows by joining adjacent
// string literals, hence their argument must itself be a literal. KVX_MAIL_KEYS("Date Message")
// gives "French Date Message" in row 2.
#define KVX_MAIL_KEYS(suffix)                                                                          \
  {                                                                                                    \
    "", "English " suffix, "French " suffix, "Spanish " suffix, "German " suffix, "Brazilian " suffix, \
        "Italian " suffix, "Polish " suffix, "Dutch " suffix                                           \
  }
// The dot is supplied here, so ext comes without one: "abr" gives "spanish.abr" in row 3.
#define KVX_MAIL_FILES(ext)                                                                            \
  {                                                                                                    \
    "", "english." ext, "french." ext, "spanish." ext, "german." ext, "brazilian." ext, "italian." ext, \
        "polish." ext, "dutch." ext                                                                    \
  }

// A const array has internal linkage by default in C++; extern on the definition lets other source
// files link to it.
extern const char* const Key_Abrev[9] = KVX_MAIL_KEYS("Abbreviation Filename");
extern const char* const Key_Except[9] = KVX_MAIL_KEYS("Exception Filename");
extern const char* const Key_Extens[9] = KVX_MAIL_KEYS("Extension Filename");
extern const char* const Key_Lexi[9] = KVX_MAIL_KEYS("Lexicon Filename");
// Written out because rows 6 to 8 end in "Messages", which the macro's single suffix cannot give.
extern const char* const Key_Org_Header[9] = {"",
                                              "English Header Message",
                                              "French Header Message",
                                              "Spanish Header Message",
                                              "German Header Message",
                                              "Brazilian Header Message",
                                              "Italian Header Messages",
                                              "Polish Header Messages",
                                              "Dutch Header Messages"};
extern const char* const Key_Date[9] = KVX_MAIL_KEYS("Date Message");
extern const char* const Key_Subject[9] = KVX_MAIL_KEYS("Subject Message");
extern const char* const Key_From[9] = KVX_MAIL_KEYS("Sender Message");
// Written out because row 8 begins with a small "dutch", unlike the macro's "Dutch".
extern const char* const Key_To[9] = {"",
                                      "English Receiver Message",
                                      "French Receiver Message",
                                      "Spanish Receiver Message",
                                      "German Receiver Message",
                                      "Brazilian Receiver Message",
                                      "Italian Receiver Message",
                                      "Polish Receiver Message",
                                      "dutch Receiver Message"};
extern const char* const SECT_PRON[9] = KVX_MAIL_KEYS("Pronounciation Files");
extern const char* const FichDefAbrev[9] = KVX_MAIL_FILES("abr");
extern const char* const FichDefExcept[9] = KVX_MAIL_FILES("exc");
extern const char* const FichDefExtens[9] = KVX_MAIL_FILES("ext");
extern const char* const FichDefLex[9] = KVX_MAIL_FILES("lex");
// Indexed by the number of characters less 1, not by language: index 0 is the key for 1 character.
extern const char* const Key_Pron[3] = {"1 Character Filename", "2 Characters Filename", "3 Characters Filename"};
// Runs parallel to Key_Pron, so both must keep the same order: index 2 pairs "3 Characters
// Filename" with "string.3".
extern const char* const FichDefPron[3] = {"string.1", "string.2", "string.3"};
