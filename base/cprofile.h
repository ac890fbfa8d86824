// Reader of ini-style configuration files: section headers in square
// brackets and lines of a key, an equals sign and a value.
//
// Nothing is cached: every call opens the file, scans it and closes it.
// Lines whose first non-blank character is one of ! # / : ; \ are comments.
// A key is the text up to the equals sign, blanks included, compared without
// regard to case; only the first section of a name is searched.
#pragma once

class CProfile {
 public:
  // Results of GetString (a positive result is the length of the value).
  enum {
    PROFILE_NOT_FOUND = 0,      // section or key missing, or empty value
    PROFILE_NO_FILE_NAME = -1,  // no file name known (or one too long)
    PROFILE_NO_SUCH_FILE = -2,
    PROFILE_CANNOT_OPEN = -3,
    PROFILE_BAD_SECTION_OR_KEY = -4,  // null or empty
    PROFILE_NO_OUTPUT = -5,           // out null or size below 1
  };
  static constexpr int kMaxFileName = 255;

  CProfile();
  explicit CProfile(const char* file);
  virtual ~CProfile();

  // Copies the value of key in section into out (at most size - 1
  // characters and a NUL). A non-null file first becomes the object's file
  // name. With preferLocal, a file of the same name in the current
  // directory, when there is one, replaces it for this and later calls.
  // Whenever the result is 0 or negative and both defaultValue and out are
  // given, out receives defaultValue (bounded by size).
  int GetString(const char* section, const char* key, const char* defaultValue, char* out, int size,
                const char* file = nullptr, bool preferLocal = true);

  // The value as a number (hexadecimal after "0x" or "0X", else signed
  // decimal), or defaultValue when there is none. status receives the result
  // of the underlying GetString.
  int GetInt(const char* section, const char* key, int defaultValue, int& status, const char* file = nullptr,
             bool preferLocal = true);

  // s advanced past blanks and tabs.
  static char* SkipSpaces(char* s);
  static const char* SkipSpaces(const char* s);

  // Copies at most min(len, size - 1) characters of src, stopping at its
  // NUL, each lower-cased, and terminates dst. -1 when len or size is not
  // positive, 1 when all len characters fitted, 0 when the copy was cut.
  static int StrLowNCpy(char* dst, const char* src, int len, int size);

 private:
  void SetFileName(const char* file);
  void PreferLocalCopy();
  int Scan(const char* section, const char* key, char* out, int size) const;

  char m_fileName[kMaxFileName + 1];
};
