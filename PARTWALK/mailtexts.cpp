// Per-language texts of the mail reader and the facade. Row index = mail
// language number; ISO 8859-2 for Polish (row 7), ISO 8859-1 for the rest.
#include "PARTWALK/mailtexts.h"

// Constant phrase tables from which the mail reader builds what it says about a message. One
// language number picks the same row in each table, in the order English, French, Spanish, German,
// Portuguese, Italian, Polish, Dutch, so rows must never be reordered in one table alone. ReadDate
// and ReadLocalTime join the date words at the end with weekday and month names, and GetMinuteDiff
// searches the zone table. A table left one row short still compiles, but its last entry is then a
// null pointer. Row 0 is an empty string, so it can be written like the others.
extern const char* const SubjectIntroduction[9] = {
    "",
    "About: ",
    "A propos de: ",
    "Titulado: ",
    "Betrifft: ",
    "Sobre: ",
    "A proposito di: ",
    "Temat: ",
    "Onderwerp: ",
};

// Rows 1 to 8 end in a colon and a blank, so a value can follow directly without a separator of
// its own.
extern const char* const SenderIntroduction[9] = {
    "",
    "From: ",
    "De la part de: ",
    "De parte de: ",
    "Von: ",
    "De: ",
    "Da: ",
    "Od: ",
    "Van: ",
};

extern const char* const ReceiverIntroduction[9] = {
    "",
    "To: ",
    "A l'attention de: ",
    "A la atenci\xF3n de: ",
    "An: ",
    "Para: ",
    "A: ",
    "Do: ",
    "Aan: ",
};

// The mix of hex and octal escapes matters when a text is edited. A hex escape takes in every hex
// digit that follows, while an octal one stops after three digits. In the Polish row the next
// letter is "a", so \xB3 would run on into it and \263 is written instead. Hex is used only where
// the next character is not 0-9, a-f or A-F, as in "Envoy\xE9:".
extern const char* const DateIntroduction[9] = {
    "",
    "Sent: ",
    "Envoy\xE9: ",
    "Enviado: ",
    "Gesendet: ",
    "Enviada: ",
    "Spedito: ",
    "Wys\263ano: ",
    "Verzonden: ",
};

// The CR LF at both ends puts the phrase on a line of its own, whatever text stands before and
// after it.
extern const char* const OrgMailIntroduction[9] = {
    "",
    "\r\nYou wrote :\r\n",
    "\r\nVous avez \351crit :\r\n",
    "\r\nUsted escribi\xF3 :\r\n",
    "\r\nSie haben geschrieben :\r\n",
    "\r\nVoc\xEA escreveu :\r\n",
    "\r\nHa scritto :\r\n",
    "\r\nTy napisa\263es :\r\n",
    "\r\n U neeft geschreven : \r\n",
};

extern const char* const InvalidTextPart[9] = {
    "",
    "This text mail-part cannot be read.",
    "Cette partie texte ne peut pas \xEAtre restitu\351e. ",
    "Aqu\xED, el mensaje tiene una parte texto que no se puede escuchar. ",
    "An dieser Stelle beinhaltet diese Nachricht einen Text Teil der nicht lesbar ist. ",
    "Esta parte de texto da mensagem n\xE3o pode ser lida : ",
    "Questa parte testo non puo' essere letta : ",
    "Ta cz\xEA\xB6\xE6 tekstowa wiadomo\266ci nie mo\277e by\xE6 odczytana :",
    "Dit tekst-bericht gedeelte kan niet geleren  worden.",
};

extern const char* const NoHeaderSubjet[9] = {
    "",
    "This message contains no subject.",
    "Ce message ne contient pas de sujet.",
    "Este mensaje no tiene t\xEDtulo.",
    "Ohne Betreff",
    "Esta mensagem n\xE3o cont\xE9m assunto.",
    "Questo messagio \xE9 senza oggetto.",
    "Wiadomo\xB6\xE6 nie posiada tytu\xB3u.",
    "Dit bericht bevat geen onderwerp.",
};

extern const char* const NoHeaderFrom[9] = {
    "",
    "The sender of this message is not specified.",
    "L'exp\351diteur de ce message n'est pas sp\351cifi\xE9.",
    "El remitente de este mensaje no est\xE1 precisado.",
    "Der Sender dieser Nachricht ist nicht definiert.",
    "O remetente desta mensagem n\xE3o est\xE1 especificado.",
    "Il mittente del messagio non \xE9 specificato.",
    "Nadawca wiadomo\266ci nie jest podany.",
    "De afzender van  dit bericht is niet gespecificieerd.",
};

extern const char* const NoHeaderTo[9] = {
    "",
    "The destination of this message is not specified.",
    "Le destinataire de ce message n'est pas sp\351cifi\xE9.",
    "El destinatario de este mensaje no est\xE1 precisado.",
    "Der Empf\xE4nger dieser Nachricht ist nicht definiert.",
    "O destina\xE7\xE3o desta mensagem n\xE3o est\xE1 especificado.",
    "Il destinatario del messagio non \xE9 specificato.",
    "Nadawca wiadomo\266ci nie jest podany.",
    "De persoon, aan wie deze boodschap gericht is, is niet vermeld.",
};

extern const char* const InvalidDate[9] = {
    "",
    "This message contains no date.",
    "Ce message ne contient pas de date.",
    "Este mensaje no tiene fecha.",
    "Diese Nachricht beinhaltet kein Datum.",
    "Esta mensagem n\xE3o cont\xE9m data.",
    "Questo messaggio \xE9 senza data.",
    "Wiadomo\xB6\xE6 nie posiada daty.",
    "Dit bericht bevat geen datum.",
};

// These texts hold no % and can be written as they are, unlike ApplicationMessage, which is a
// printf format.
extern const char* const UnknownPart[9] = {
    "",
    "This mail-part cannot be read : ",
    "Cette partie ne peut pas \xEAtre restitu\351e : ",
    "Aqu\xED, el mensaje tiene una parte que no se puede escuchar : ",
    "An dieser Stelle beinhaltet diese Nachricht einen Teil der nicht lesbar ist : ",
    "Esta parte da mensagem n\xE3o pode ser lida : ",
    "Questo messaggio non puo' essere letto: ",
    "Ta cz\xEA\xB6\xE6 wiadomo\266ci nie mo\277e by\xE6 odczytana :",
    "Dit gedeelde van de e-mail kan niet gelezen worden",
};

extern const char* const UnknownSignal[9] = {
    "",
    "This audio mail-part cannot be read : ",
    "Cette partie audio ne peut pas \xEAtre restitu\351e : ",
    "Aqu\xED, el mensaje tiene una parte audio que no se puede escuchar : ",
    "An dieser Stelle beinhaltet diese Nachricht einen Audio Teil der nicht lesbar ist : ",
    "Esta parte de audio da mensagem n\xE3o pode ser lida : ",
    "Questa parte audio non puo' essere letta: ",
    "Ta cz\xEA\xB6\xE6 d\xBCwi\xEAkowa wiadomo\266ci nie mo\277e by\xE6 odczytana :",
    "Dit audio deel v. het bericht kan niet geleren worden.",
};

extern const char* const UnknownImage[9] = {
    "",
    "This image mail-part cannot be read : ",
    "Cette partie image ne peut pas \xEAtre restitu\351e : ",
    "Aqu\xED, el mensaje tiene una parte imagen que no se puede escuchar : ",
    "An dieser Stelle beinhaltet diese Nachricht einen Bild Teil der nicht lesbar ist : ",
    "Esta parte de imagem da mensgem n\xE3o pode ser lida : ",
    "Questa parte immagine non puo' essere letta : ",
    "Ta cz\xEA\xB6\xE6 graficzna wiadomo\266ci nie mo\277e by\xE6 odczytana :",
    "Dit beeldgedeelte v.het  bericht kan niet geleren worden :",
};

// Rows 1 to 8 hold exactly one %s, so the same argument list fits each of them. A translation must
// keep that count, and a literal percent sign would have to be doubled.
extern const char* const ApplicationMessage[9] = {
    "",
    "This %s document cannot be read : ",
    "Ce document %s ne peut pas \xEAtre restitu\xE9 : ",
    "Aqu\xED, el mensaje tiene un documento %s que no se puede escuchar : ",
    "An dieser Stelle beinhaltet diese Nachricht einen %s Dokument das nicht lesbar ist : ",
    "O documento %s n\xE3o pode ser lido : ",
    "Questo documento %s non puo' essere letta : /0",
    "Dokument %s nie mo\277e by\xE6 odczytany.",
    "Dit %s document kan niet geleren worden.",
};

// The argument list has to be chosen by row. English takes an int and one string, Spanish an int
// and two strings, French and Italian three strings, German and Polish two strings, and Dutch a
// single int. Passing an int where the row has %s is undefined behaviour, so a changed row needs
// its caller changed too.
extern const char* const PiecesJointes[9] = {
    "",
    "This mail contains %d attached file%s ",
    "Ce message contient %s pi\350ce%s jointe%s ",
    "Este mensaje tiene %d documento%s adjunto%s ",
    "Diese Nachtricht beinhaltet %s beigefl\xFCgte Datei%s ",
    "Esta mensagem cont\xE9m %d arquivo%s anexad ",
    "Questo messagio contiene %s document%s allegat%s ",
    "Ta wiadomo\xB6\xE6 zawiera %s za\xB3\xB1sznik%s ",
    "Dit bericht bevat %d b\xFF agen ",
};

// ReadDate writes this alone before the weekday for a date two to six days back, giving "on " and
// the weekday in English. Its general full date starts with it too.
extern const char* const PreWeek[9] = {
    "",
    "on ",
    " ",
    "el ",
    "am ",
    "em ",
    " ",
    " ",
    " ",
};

// ReadLocalTime puts this between the date and the hour, so the blanks at both ends keep the words
// apart.
extern const char* const PreTime[9] = {
    "",
    " at ",
    " \xE0 ",
    " a ",
    " um ",
    " a ",
    " a ",
    " o godz. ",
    " om ",
};

// Only the general case of ReadDate reads this table. Its German and French cases spell out "den "
// and "le " themselves, so a change to those rows does not reach their full dates.
extern const char* const PreDate[9] = {
    "",
    "the ",
    "le ",
    " ",
    "den ",
    " ",
    " ",
    " ",
    " ",
};

// Stands for the whole date: ReadDate writes it and returns, with no weekday or month.
extern const char* const Today[9] = {
    "",
    " today ",
    " aujourd'hui ",
    " hoy ",
    " Heute ",
    " hoje ",
    " Oggi ",
    " Dzi\xB6 ",
    " vandaag ",
};

extern const char* const Yesterday[9] = {
    "",
    " yesterday ",
    " hier ",
    " ayer ",
    " Gestern ",
    " ontem ",
    " ieri ",
    " Wczoraj ",
    "gisteren ",
};

// Several endings may share one name. The endings are in lower case with their dot, so an exact
// comparison needs a lower-cased file name. The bound 11 is repeated in the header and both must
// change together.
extern const MailApplicationType ApplicationType[11] = {
    {".doc", "Word"},          {".exl", "Excel"},  {".wpf", "WordPerfect"}, {".wri", "WordPad"},
    {".xls", "Excel"},         {".mdb", "Access"}, {".mde", "Access"},      {".mda", "Access"},
    {".ppt", "Powerpoint"},    {".pps", "Powerpoint"}, {".pdf", "Adobe Acrobat"},
};

// Hours to add to UTC to get the zone's time. GetMinuteDiff compares names exactly, so "est" is
// not found, and multiplies by 60: EST gives -300, which Get_UTC subtracts, turning 12:00 into
// 17:00.
extern const MailZoneOffset Code2diff[8] = {
    {"EST", -5}, {"EDT", -4}, {"CST", -6}, {"CDT", -5}, {"MST", -7}, {"MDT", -6}, {"PST", -8}, {"PDT", -7},
};
