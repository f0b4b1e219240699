/*
 * Joins the test data layer to a simulated board in the same process: exchange() lets the shared
 * exchange loop carry packets between them, and wait() first moves the board's clock.
 */
#include "board_link.h"

#include "board_exchange.h"

#include "boardsim/content_tree.h"
#include "boardsim/sample_library.h"
#include "qv_media_protocol_layer.h"
#include "qvtest/test_data_layer.h"

namespace leaks
{

BoardLink::BoardLink(qvtest::TestDataLayer& layer)
    : dataLayer(layer),
      board(boardsim::ContentTree(boardsim::SampleLibrary::build()), boardsim::BoardConfig{})
{
}

int BoardLink::exchange()
{
    return boardtest::exchangeWithBoard(dataLayer, board,
                                        [this](const std::vector<uint8_t>& frame) {
                                            // The layer is handed what queueReceived() returns,
                                            // with the frame's own length.
                                            QV_ReceiveDataFromUart(dataLayer.queueReceived(frame),
                                                                   static_cast<int>(frame.size()));
                                        });
}

int BoardLink::wait(uint64_t ms)
{
    // The clock moves first, so that the exchange sees the board at its new time.
    board.advanceBy(ms);
    return exchange();
}

} // namespace leaks
