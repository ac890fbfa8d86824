// The unit search over a closed buffer.
#include "tessara/selection/sel_search.h"

#include "global/appl/dicophon.h"

// Places the phonemes in context, then runs the search suited to the voice's unit type on pointers
// to targets the buffer still owns. Fewer than two phonemes succeed without a search. For
// polyphones, a failed A* pre-selection stops the Viterbi pass.
int sel_search(const SelSearch& s, std::vector<SelEntry>& buffer) {
  sel_context_pass(buffer);
  std::vector<SelTarget*> P;
  for (SelEntry& e : buffer)
    if (e.item.kind == SYC_PHO && e.target) P.push_back(e.target.get());
  const int n = static_cast<int>(P.size());
  if (n < 2) return 1;
  switch (s.voice->unit_type) {
    case DICOPHON_DIPHONE:
    case DICOPHON_CRYPTO:
      return astar_search(s, P.data(), n);
    case DICOPHON_POLYPHONE:
      if (s.voice->params.threshold != 0 && astar_search(s, P.data(), n) == 0) return 0;
      return sel_viterbi(s, P.data(), n);
    default:
      SycMsg(s.engine, SYC_LVL_ATTENTION,
             "traitement specifique aux dictionnaires de diphones, de cryptos ou de polyphones\n");
      return 0;
  }
}
