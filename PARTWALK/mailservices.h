// Services that the application linking the mail library supplies.
//
// The mail library calls a string-tool class, a Base64 decoder and a status
// builder that it does not define itself: the application links its own, or
// the defaults of the kvx_mail_services library (PARTWALK/services). Both
// classes are created on the stack where needed and keep no state between
// calls.
//
// The list types are opaque to the library: only the services that build and
// search them know their layout.
#pragma once

#include <cstdio>
#include <ostream>

// A list of (key word, replacement text) pairs. An empty list is a null head.
struct s2tList;
// A list of words. An empty list is a null head.
struct wordList;

class CTools {
 public:
  // Writes text to out and adds its length to *count.
  void Paste(std::ostream& out, const char* text, int* count);

  // The replacement text of the pair whose key matches word, or null. It may
  // alter word: callers pass a working copy.
  unsigned char* search_s2t(unsigned char* word, s2tList* list);
  // Adds a pair (copies of both texts) to *list; 1 on success, 0 when memory
  // ran out (the list is then unchanged).
  int add_s2t(unsigned char* key, unsigned char* text, s2tList** list);
  // Adds a copy of word to *list; 1 on success, 0 when memory ran out.
  int add_word(unsigned char* word, wordList** list);
  // Nonzero when word is in the list.
  int search_word(unsigned char* word, wordList* list);
  // Free a whole list; a null list is accepted.
  void del_s2t_list(s2tList* list);
  void del_word_list(wordList* list);

  // Opens directory + separator + name with the fopen mode; null on failure.
  FILE* cfopen(const char* directory, char separator, const char* name, const char* mode);

  // Change the case of the NUL-terminated text in place.
  void toupper_string(unsigned char* s);
  void tolower_string(unsigned char* s);
  // Copies at most n bytes of src, lower-cased, stopping after the
  // terminating NUL. A copy cut at n bytes is not terminated: a caller that
  // passes the length plus one gets a terminated copy.
  void StrLowNCpy(char* dest, const char* src, int n);
  // Removes the white space around the text in place.
  void strclean(char* s);
  // Writes the text before the separator into before and the text after it
  // into after, each NUL-terminated; both buffers hold at least length bytes.
  void Split(char* s, int length, char separator, char* before, char* after);
};

class CBase64 {
 public:
  // The number of bytes the Base64 text decodes to; 0 when it decodes to
  // nothing.
  int CalcBinLenghtB64(const unsigned char* text, int length);
  // Decodes the text into out, writing no more than CalcBinLenghtB64
  // announced, stores the number of bytes written and returns 1. Any other
  // result is a failure.
  int DecodeB64(const unsigned char* text, int length, char* out, int* outLength);
};

// A nonzero status code for a data file of kind (a single bit) and index (a
// mail language number or -1). The loader ORs the codes of every file that
// did not load; 0 means that every file loaded.
int MakeStatus(int kind, int index);
