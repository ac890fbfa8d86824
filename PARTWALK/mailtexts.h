// Per-language texts of the mail reader, its date reading and the facade's
// default phrases. Every table has nine rows indexed by mail language
// number; row 0 is the empty text.
#pragma once

// Default phrases that an application may put into CMailInfo.
extern const char* const SubjectIntroduction[9];   // "About: " ...
extern const char* const SenderIntroduction[9];    // "From: " ...
extern const char* const ReceiverIntroduction[9];  // "To: " ...
extern const char* const DateIntroduction[9];      // "Sent: " ...
extern const char* const OrgMailIntroduction[9];   // CR LF "You wrote :" CR LF ...
extern const char* const InvalidTextPart[9];       // not used by the library

// Texts of missing header fields and unreadable parts.
extern const char* const NoHeaderSubjet[9];
extern const char* const NoHeaderFrom[9];
extern const char* const NoHeaderTo[9];
extern const char* const InvalidDate[9];
extern const char* const UnknownPart[9];
extern const char* const UnknownSignal[9];
extern const char* const UnknownImage[9];
extern const char* const ApplicationMessage[9];  // one %s: the application name
// Attachment report formats (their arguments differ by language).
extern const char* const PiecesJointes[9];

// Date words.
extern const char* const PreWeek[9];    // before a weekday
extern const char* const PreTime[9];    // before the time
extern const char* const PreDate[9];    // before the day number
extern const char* const Today[9];
extern const char* const Yesterday[9];

struct MailApplicationType {
  const char* ending;  // ".doc"
  const char* name;    // "Word"
};
extern const MailApplicationType ApplicationType[11];

struct MailZoneOffset {
  const char* name;  // "EST"
  int hours;         // -5
};
extern const MailZoneOffset Code2diff[8];
