#include "board_link.h"

#include "boardsim/content_tree.h"
#include "boardsim/sample_library.h"
#include "qv_media_protocol_layer.h"
#include "qv_wire.h"
#include "qvtest/test_data_layer.h"

namespace leaks
{
namespace
{
/** Rounds of requests and answers per exchange; the board is quiet long before. */
constexpr int maxRounds = 64;
/** Simulated time per round, enough for the board's held-back frames. */
constexpr uint64_t roundMs = 50;
} // namespace

BoardLink::BoardLink(qvtest::TestDataLayer& layer)
    : dataLayer(layer),
      board(boardsim::ContentTree(boardsim::SampleLibrary::build()), boardsim::BoardConfig{})
{
}

int BoardLink::exchange()
{
    int answers = 0;
    for (int round = 0; round < maxRounds; ++round)
    {
        const std::vector<qvtest::TestDataLayer::SentPacket> sent = dataLayer.sent();
        dataLayer.clearSent();
        for (const qvtest::TestDataLayer::SentPacket& packet : sent)
        {
            qvwire::Frame frame;
            if (qvwire::encodeFrame(packet.bytes.data(), packet.bytes.size(), frame))
                board.receive(frame.bytes.data(), frame.size);
        }
        board.advanceBy(roundMs);
        const std::vector<std::vector<uint8_t>> frames = board.takeFrames();
        if (sent.empty() && frames.empty())
            break;
        for (const std::vector<uint8_t>& frame : frames)
        {
            QV_ReceiveDataFromUart(dataLayer.queueReceived(frame), static_cast<int>(frame.size()));
            ++answers;
        }
    }
    return answers;
}

int BoardLink::wait(uint64_t ms)
{
    board.advanceBy(ms);
    return exchange();
}

} // namespace leaks
