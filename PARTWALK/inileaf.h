// A small reader of profile files ("[section]" headers and "key = value"
// lines) offered with the mail library. It rereads the file on every call
// and keeps no state.
#pragma once

class CInileaf {
 public:
  // Copies the value of key in section of the profile at path into result
  // (capacity size bytes, always terminated). Returns the length copied; 0
  // when the key is not found (the default is copied); -1 when the file does
  // not open (the default is copied); -2 when an argument is missing or empty,
  // or the key is longer than 255 characters (nothing is copied). A default
  // longer than the result is cut.
  int Fr_GetPrivateProfilString(const char* section, const char* key, const char* defaultText, char* result,
                                int size, const char* path);
  // The first character of text that is neither a blank nor a tab.
  char* Fr_SupBlancDebut(char* text);
  // The first occurrence of c in text, or its terminating NUL.
  char* Fr_Findchar(char* text, char c);
};
