#pragma once

// The simulated decoder board on the other end of the test data layer.

#include "boardsim/board_model.h"

namespace qvtest
{
class TestDataLayer;
}

namespace leaks
{

/** Carries what the layer sends to a simulated board serving the sample
    library, and the board's answers back to the layer, as the host does on
    the data message. */
class BoardLink
{
public:
    /** A board on the other end of dataLayer, which must outlive the link. */
    explicit BoardLink(qvtest::TestDataLayer& dataLayer);

    /** Exchanges packets until both sides are quiet; returns the number of
        answers the layer received. */
    int exchange();

    /** Moves the board's clock on, then exchanges. */
    int wait(uint64_t ms);

private:
    qvtest::TestDataLayer& dataLayer;
    boardsim::BoardModel board;
};

} // namespace leaks
