/*
 * Runs the layer against a simulated board and writes a replayable script of the session as it
 * goes. A host step appends its opcode and arguments, calls the layer, then runs an exchange that
 * passes data between layer and board. Frames from the board come back through deliver, which
 * appends them to the same script before the layer sees them. The script's order is therefore the
 * order of events.
 */
#include "board_session_trace.h"

#include "session_script.h"

#include "board_exchange.h"

#include "boardsim/content_tree.h"
#include "boardsim/sample_library.h"
#include "device/ipod_device.h"
#include "device/timer_ids.h"
#include "exports/device_selection.h"
#include "qv_media_protocol_layer.h"
#include "qvtest/test_data_layer.h"

#include <algorithm>

namespace qvfuzz
{
namespace
{
constexpr UINT dataMessage = 0x0400 + 1;
constexpr UINT notifyMessage = 0x0400 + 2;

void op(ScriptWriter& out, SessionOp code)
{
    out.byte(static_cast<uint8_t>(code));
}

} // namespace

BoardSessionTrace::BoardSessionTrace(qvtest::TestDataLayer& layer, HWND window, int32_t rows)
    : dataLayer(layer),
      board(boardsim::ContentTree(boardsim::SampleLibrary::build()), boardsim::BoardConfig{})
{
    dataLayer.reset();
    // The script's start-up: rows (below 0xF0 taken modulo 41), report flag, activation.
    out.byte(static_cast<uint8_t>(rows)).byte(1).byte(1);
    QV_SetDeviceType(0);
    QV_SetListInfo(rows, 1);
    // The application info is set only while the layer reports none. Otherwise an existing device
    // is pointed at this window and these message ids directly.
    if (qvlayer::applicationInfoSet == 0)
    {
        QV_SetApplicationInfor(window, dataMessage, notifyMessage, 0);
    }
    else if (qvlayer::currentDevice != nullptr)
    {
        QV_OpenSerial(u"COM5:");
        qvlayer::currentDevice->hostWindow = window;
        qvlayer::currentDevice->dataMessageId = dataMessage;
        qvlayer::currentDevice->notifyMessageId = notifyMessage;
    }
    QV_ActiveDevice(1, 1);
    exchange();
}

BoardSessionTrace::~BoardSessionTrace()
{
    QV_DisconnectDevice();
}

void BoardSessionTrace::operate(int32_t code, int32_t arg)
{
    // Written before the layer is called, because the exchange below appends the board's answers,
    // which must follow the step that caused them.
    op(out, SessionOp::operate);
    out.byte(static_cast<uint8_t>(code));
    writeArgument(out, arg);
    QV_OperateCommand(code, arg);
    exchange();
}

void BoardSessionTrace::setUpdateStart(int32_t id, int32_t isFolder)
{
    op(out, SessionOp::setUpdateStart);
    writeArgument(out, id);
    writeArgument(out, isFolder);
    QV_SetUpdateStartID(id, isFolder);
    exchange();
}

void BoardSessionTrace::timerTick(uint8_t timerIndex)
{
    static constexpr int ids[] = {qvlayer::timers::skipDebounce, qvlayer::timers::textPush,
                                  qvlayer::timers::rowRetry,     qvlayer::timers::playRetry,
                                  qvlayer::timers::countdown,    qvlayer::timers::recordPoll};
    op(out, SessionOp::timerTick);
    out.byte(timerIndex);
    // The script keeps the raw index while the table wraps it: 8 gives 8 % 6 = 2, the row retry
    // timer. Without a device instance the step is still recorded.
    if (qvlayer::ipodInstance != nullptr)
        qvlayer::ipodInstance->timerTick(ids[timerIndex % 6]);
    exchange();
}

void BoardSessionTrace::readList()
{
    // Only recorded: the layer is not called here and no exchange follows.
    op(out, SessionOp::readList);
}

void BoardSessionTrace::readCaption(uint8_t id)
{
    op(out, SessionOp::readCaption);
    out.byte(id).byte(1);
}

void BoardSessionTrace::wait(uint64_t ms)
{
    // The wait adds no step of its own; only frames the board sends as a result reach the script.
    board.advanceBy(ms);
    exchange();
}

void BoardSessionTrace::exchange()
{
    boardtest::exchangeWithBoard(dataLayer, board,
                                 [this](const std::vector<uint8_t>& frame) { deliver(frame); });
}

void BoardSessionTrace::deliver(const std::vector<uint8_t>& frame)
{
    op(out, SessionOp::receiveRaw);
    writeArgument(out, static_cast<int32_t>(frame.size()));
    // A block's count is one byte, so a longer frame continues in a second block, announced by a
    // 1. A 300-byte frame becomes size 300, a block of 255, the 1 and a block of 45.
    const size_t first = std::min<size_t>(frame.size(), 255);
    out.block(
        std::vector<uint8_t>(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(first)));
    if (frame.size() > first)
        out.byte(1).block(
            std::vector<uint8_t>(frame.begin() + static_cast<std::ptrdiff_t>(first), frame.end()));
    else
        out.byte(0);
    const int handle = dataLayer.queueReceived(frame);
    QV_ReceiveDataFromUart(handle, static_cast<int>(frame.size()));
}

} // namespace qvfuzz
