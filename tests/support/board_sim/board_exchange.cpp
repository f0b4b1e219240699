/*
 * Runs the layer and the board in lockstep rounds: sent packets are framed for the board,
 * simulated time passes, and its frames go to the callback.
 */
#include "board_exchange.h"

#include "qvwire/frame.h"

namespace boardtest
{

int exchangeWithBoard(qvtest::TestDataLayer& dataLayer, boardsim::BoardModel& board,
                      const std::function<void(const std::vector<uint8_t>&)>& deliver)
{
    int delivered = 0;
    for (int round = 0; round < exchangeRounds; ++round)
    {
        // Copied and cleared before delivery, so packets sent in response to a frame wait for the
        // next round.
        const std::vector<qvtest::TestDataLayer::SentPacket> sent = dataLayer.sent();
        dataLayer.clearSent();
        for (const qvtest::TestDataLayer::SentPacket& packet : sent)
        {
            qvwire::Frame frame;
            if (qvwire::encodeFrame(packet.bytes.data(), packet.bytes.size(), frame))
                board.receive(frame.bytes.data(), frame.size);
        }
        board.advanceBy(exchangeRoundMs);
        const std::vector<std::vector<uint8_t>> frames = board.takeFrames();
        // Checked only after time has advanced, so held-back frames can still appear in a round
        // without packets.
        if (sent.empty() && frames.empty())
            break;
        for (const std::vector<uint8_t>& frame : frames)
        {
            deliver(frame);
            ++delivered;
        }
    }
    return delivered;
}

} // namespace boardtest
