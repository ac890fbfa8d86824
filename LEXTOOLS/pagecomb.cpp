// Body reader: the plain text of a mail body as speakable text.
#include "LEXTOOLS/pagecomb.h"

#include <cstring>
#include <string>

#include "LEXTOOLS/normaddr.h"
#include "LEXTOOLS/normdate.h"
#include "LEXTOOLS/normlist.h"
#include "LEXTOOLS/normsuffix.h"
#include "LEXTOOLS/normword.h"
#include "LEXTOOLS/prosescan.h"
#include "LEXTOOLS/s2tlookup.h"
#include "base/bounded.h"

namespace {

// Phrases by mail language (row 0 when no language is set); ISO 8859-2 for
// Polish, ISO 8859-1 for the rest.
const char* const insert_answer[9] = {
    "",
    "\r\nAnswer :\r\n",
    "\r\nR\xE9ponse :\r\n",
    "\r\nRespuesta :\r\n",
    "\r\nAntwort :\r\n",
    "\r\nResposta :\r\n",
    "\r\nRisposta :\r\n",
    "\r\nOdpowied\xBC :\r\n",
    "\r\nAntwoord : \r\n",
};

const char* const replace_replyto[9] = {
    "Re:",
    "Reply to the message about :",
    "R\xE9ponse au message au sujet de :",
    "Respuesta al mensaje titulado :",
    "Antwort auf die Meldung betreffend :",
    "Assunto da mensagem respondida :",
    "Risposta al messaggio a proposito di :",
    "Odpowied\xBC na wiadomo\xB6\xE6 o tytule :",
    "Beantwoord het berricht over : ",
};

// An octal escape stands where the next letter is a hexadecimal digit, which a \x escape would
// swallow, as before the "a" in "r\351achemin".
const char* const replace_forward[9] = {
    "Fw:",
    "Forwarded message about :",
    "Message r\351achemin\xE9 au sujet de :",
    "Redirecci\xF3n del mensaje titulado :",
    "Weitergeleitete Meldung betreffend :",
    "Assunto da Mensagem encaminhada :",
    "Messaggio ritrasferito a proposito di :",
    "Przes\263ana wiadomo\xB6\xE6 o tytule :",
    "Doorgestuurd bericht over:",
};

const char* const replace_date[9] = {
    "  Sent:",
    ". Sent : ",
    ". Envoy\xE9 : ",
    ". Enviado : ",
    ". Gesendet : ",
    ". Enviada : ",
    ". Spedito : ",
    "  Wys\263ano : ",
    " verzonden : ",
};

// Each entry takes exactly three strings in the order weekday, date, time, as the call below
// passes them, so a translation cannot reorder them or add a fourth. English gives "On Monday, the
// 5/3/2001, at 8:05."
const char* const format_date[9] = {
    "%s %s %s.\n",
    "On %s, the %s, at %s.\n",
    "%s, le %s, \xE0 %s.\n",
    "%s, el %s, a %s.\n",
    "%s, den %s, um %s.\n",
    "%s, %s, \xE0s %s.\n",
    "%s %s alle %s.\n",
    "%s, %s o godz. %s.\n",
    "%s,%s om %s.\n",
};

const char* const replace_from[9] = {
    "  From:",
    ". From :",
    ". De la part de :",
    ". De parte de :",
    ". Von :",
    ". De :",
    ". Da :",
    "  Od :",
    " Van :",
};

const char* const replace_to[9] = {
    "  To:",
    ". To :",
    ". A l'attention de :",
    ". A la atenci\xF3n de :",
    ". An :",
    ". Para :",
    ". A :",
    "  Do :",
    " Aan: ",
};

const char* const replace_subject[9] = {
    "  Subject:",
    ". Subject : ",
    ". Sujet : ",
    ". Asunto : ",
    ". Betref : ",
    ". Assunto : ",
    ". Oggetto : ",
    "  Temat :",
    " Onderwerp : ",
};

const char* const replace_copy[9] = {
    "  Cc:",
    ". Copy to :",
    ". Copie \xE0 l'attention de :",
    ". Copia a la atenci\xF3n de :",
    ". Kopie an :",
    ". C\xF3pia para :",
    ". Copia per :",
    "  Kopia do :",
    ". Kopi\xEBren naar :",
};

const char* const replace_orga[9] = {
    "  Organization:",
    ". Organization : ",
    ". Organisation : ",
    ". Organizaci\xF3n : ",
    ". Organization : ",
    ". Empresa : ",
    ". Organizzazione : ",
    "  Organizacja : ",
    ". Organisati\xE9 : ",
};

// normaddr_run is given no size and writes up to its own CNormaddr::kResultSize, also 256, so this
// value must not become smaller than that one.
constexpr size_t kResultSize = 256;   // results of the normalisers
constexpr size_t kSymbolCopy = 1023;  // characters of a symbol run looked at
// Pasted for a smiley that the list does not hold.
const char* const kUnknownSmiley = "\\pause{100ms} smiley \\pause{100ms}";

// A fixed text field of the configuration record, stopped at its end when
// the application left it unterminated.
template <size_t N>
std::string field(const char (&text)[N]) {
  return std::string(text, strnlen(text, N));
}

// True when a symbol run is a separator line: count charlist characters in a
// row, from the start, up to the separator count.
bool is_separator(const std::string& run, const Pattern& pattern) {
  // Zero switches the check off, and a negative number makes every symbol run a separator,
  // whatever its characters.
  if (pattern.number == 0) return false;
  if (pattern.number < 0) return true;
  if (pattern.charlist[0] == '\0') return false;
  const size_t n = run.size() < kSymbolCopy ? run.size() : kSymbolCopy;
  int inRow = 0;
  for (size_t i = 0; i < n && inRow < pattern.number; ++i) {
    // A character outside charlist starts the count again: with number 3 and charlist "-=", the
    // run "--*-=-" counts 1, 2, 0, 1, 2, 3 and is a separator.
    inRow = std::memchr(pattern.charlist, run[i], strnlen(pattern.charlist, sizeof pattern.charlist)) != nullptr
                ? inRow + 1
                : 0;
  }
  return inRow >= pattern.number;
}

}  // namespace

// Runs the scanner to its end and hands each token to the normaliser or phrase table for its kind.
// Two flags carry over between tokens: quoted means that a quote has been seen since the last
// answer line, skipping that tokens are being dropped. Returns 0, or the kind of item found when
// the edition code is "KEB"; count gets the number of characters pasted.
int CPagecomb::StreamPagecomb(int language, s2tList* smileys, s2tList* abbreviations[9], s2tList* exceptions[9],
                              s2tList* extensions[9], s2tList* addressWords, Pattern* separators, CMailInfo* info,
                              int& count, std::istream& in, std::ostream& out) {
  const int row = mail_row(language);
  CTools tools;
  bool quoted = false;
  bool skipping = false;
  int result = 0;
  int written = 0;
  // The field may lack a NUL, so its length is taken within bounds first, and memcmp runs only
  // when exactly three characters are there.
  const bool keb = strnlen(info->editionCode, sizeof info->editionCode) == 3 &&
                   std::memcmp(info->editionCode, "KEB", 3) == 0;
  auto paste = [&](const char* text) { tools.Paste(out, text, &written); };

  bodydFlexLexer scanner(in, out);
  try {
    for (int token; (token = scanner.yylex()) != kBodyEnd;) {
      const std::string text(scanner.YYText(), static_cast<size_t>(scanner.YYLeng()));
      if (token == kBodyQuote) {
        // When quoted text is skipped, everything from here to the next answer line is dropped.
        // Otherwise the introduction is pasted once, at the first quote token, and not again until
        // an answer line clears quoted.
        skipping = info->skipQuotedText != 0;
        if (!quoted && info->skipQuotedText == 0) paste(field(info->quoteIntroduction[row]).c_str());
        quoted = true;
      } else if (token == kBodyAnswer) {
        // This comes before the test below, so the answer line itself is already handled.
        skipping = false;  // quoted text ends at the answer line
      }
      // A quote token only changes the flags; its own text is not pasted.
      if (!skipping && token != kBodyQuote) {
        char buf[kResultSize];
        switch (token) {
          case kBodyAddress:
            CNormaddr().normaddr_run(language, text.c_str(), buf, addressWords);
            paste(buf);
            break;
          case kBodyNumericDate:
            // A text shaped like a date that is none, such as 32/1/2001, is dropped and pastes
            // nothing.
            if (CNormdate().date_to_string(text.c_str(), language, buf, sizeof buf) == 0) paste(buf);
            break;
          case kBodySmiley: {
            const char* listed = s2t_lookup(smileys, text);
            paste(listed != nullptr ? listed : kUnknownSmiley);
            break;
          }
          case kBodyAnswer:
            // quoted is set in skipping mode too, so the phrase also marks the end of a quote that
            // was left out.
            if (quoted) paste(insert_answer[row]);
            paste(text.c_str());
            quoted = false;
            break;
          case kBodyWord:
            // The normaliser pastes to out itself and so takes the counter directly, unlike the
            // cases that fill buf.
            CNormword().TraiterMot(text.c_str(), language, abbreviations, exceptions, &written, out);
            break;
          case kBodyFileName:
            CNormsuffix().TraiterFichierExt(text.c_str(), language, extensions, &written, out);
            break;
          case kBodyReply:
            paste(replace_replyto[row]);
            break;
          case kBodyForward:
            paste(replace_forward[row]);
            break;
          case kBodyForwardEnd:
            break;
          case kBodyDateHeader:
            paste(replace_date[row]);
            break;
          case kBodyFromHeader:
            paste(replace_from[row]);
            break;
          case kBodyToHeader:
            paste(replace_to[row]);
            break;
          case kBodySubjectHeader:
            paste(replace_subject[row]);
            break;
          case kBodyCopyHeader:
            paste(replace_copy[row]);
            break;
          case kBodyOrgHeader:
            paste(replace_orga[row]);
            break;
          case kBodyDateWeekday:
          case kBodyDateNoWeekday: {
            date_time dt;
            if (CNormdate().normdate_run(token == kBodyDateWeekday ? 0 : 1, language, text.c_str(), &dt) != 0) {
              // A date that cannot be parsed leaves dt unset; the blanks give the format below
              // valid strings.
              std::strcpy(dt.weekday, " ");
              std::strcpy(dt.date, " ");
              std::strcpy(dt.time, " ");
            }
            // bounded_appendf adds to what is there, so buf must start empty.
            buf[0] = '\0';
            kvx::bounded_appendf(buf, sizeof buf, format_date[row], dt.weekday, dt.date, dt.time);
            paste(buf);
            break;
          }
          case kBodyClock:
            if (CNormdate().heure_to_string(text.c_str(), language, buf, sizeof buf) == 0) paste(buf);
            break;
          case kBodyListItem:
            CNormlist().normlist_run(text.c_str(), language, buf, sizeof buf);
            paste(buf);
            break;
          case kBodySymbols:
            if (!is_separator(text, *separators)) paste(text.c_str());
            break;
          case kBodyItemType:
            paste(text.c_str());
            break;
          case kBodyNote:
          case kBodyAppointment:
          case kBodyTask:
          case kBodyPhone:
            paste(text.c_str());
            // When a body holds several of these tokens, the last one decides. Inside a skipped
            // quote they do not get here and leave result alone.
            if (keb) {
              result = token == kBodyNote ? kItemNote
                       : token == kBodyAppointment ? kItemAppointment
                       : token == kBodyTask ? kItemTask
                                            : kItemPhone;
            }
            break;
          default:
            // Kinds without a case are copied by length, and counted by hand because Paste is not
            // used.
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
            written += static_cast<int>(text.size());
            break;
        }
      }
      // A fixed-size output fails once a write does not fit; reading on would only raise the count
      // with nothing written.
      if (!out) break;
    }
  } catch (const MailScanError&) {
    // the scanner could not go on: what was read so far stands
  }
  // Set after the catch, so the caller also gets the count of a scan that broke off.
  count = written;
  return result;
}
