// The tag-name table of the French analysis: for each category number
// 0..255 the class number (Lng_HLP_uctag) and the short name written into
// rebuilt helper records. A category above 255 is named "X " with class 0.
#pragma once

struct F2sTagName {
  int uctag;
  const char* name;
};

const F2sTagName& f2s_tag_name(int category);
