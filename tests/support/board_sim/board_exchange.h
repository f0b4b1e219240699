#pragma once

// The layer and the simulated board talking in simulated time, without a serial line: what
// the layer sent through the test data layer goes to the board as frames, and what the board
// answers goes back by the caller's way (into the layer, or into a script that replays it).

#include "boardsim/board_model.h"
#include "qvtest/test_data_layer.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace boardtest
{

/** Rounds of requests and answers in one exchange; the board is quiet long before. */
constexpr int exchangeRounds = 64;
/** Simulated time per round, enough for the board's held-back frames. */
constexpr uint64_t exchangeRoundMs = 50;

/** Hands the packets the layer has sent to the board, framed, lets exchangeRoundMs pass and
    gives each frame the board answers to deliver; again, until a round where neither side
    said anything, or exchangeRounds rounds. Returns the number of frames delivered. */
int exchangeWithBoard(qvtest::TestDataLayer& dataLayer, boardsim::BoardModel& board,
                      const std::function<void(const std::vector<uint8_t>&)>& deliver);

} // namespace boardtest
