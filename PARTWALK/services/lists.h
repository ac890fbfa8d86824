// Layout of the default services' lists: singly linked nodes that own copies
// of their texts. New entries go to the front, so a key listed twice finds
// the entry added last.
#pragma once

struct s2tList {
  unsigned char* key;
  unsigned char* text;
  s2tList* next;
};

struct wordList {
  unsigned char* word;
  wordList* next;
};
