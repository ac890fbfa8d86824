// Engine set-up turns: the engines of a process set up one at a time.
//
// An engine's set-up (its data loaded, its memory touched for the first
// time, its modules opened) is batch work that competes with the channels
// already speaking. Thousands of channels opened at once would otherwise
// set up side by side and fill every processor's run queue, and the texts
// of the speaking channels would wait behind them. A set-up that holds its
// turn longer than the wait limit does not stop the others: the next engine
// then sets up without a turn.
#pragma once

#include <chrono>

namespace kvx {

// How long an engine waits for its turn before it sets up anyway.
inline constexpr std::chrono::milliseconds kSetUpTurnWait{250};

// Waits for the set-up turn for at most WAIT; true when the caller has it
// (and must give it back with GiveSetUpTurn).
bool TakeSetUpTurn(std::chrono::milliseconds wait = kSetUpTurnWait);
void GiveSetUpTurn();
// Whether an engine holds the turn now.
bool SetUpTurnTaken();

}  // namespace kvx
