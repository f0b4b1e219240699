// The media host's session with the layer: its start and end, and the user's commands, what is
// awaited of them and what became of them. A list command goes to media_host_keys.cpp; play and
// skips go to the layer at once and wait for the board's word (NowPlayingWatch).

#include "media_host.h"

#include "host_ticks.h"
#include "page_planner.h"
#include "qv_media_codes.h"

#include "hxgui.h"
#include "qv_windows_seams.h"

#include <algorithm>

namespace headunit
{

namespace
{

/** Option 76: the list follows the playing item only after the host has left it alone. */
constexpr int followWhenLeftAlone = 2;
/** The outcomes of this many commands are kept. */
constexpr std::size_t keptOutcomes = 64;

} // namespace

MediaHost::MediaHost(const qvhost::LayerEntryPoints& layer, HeadUnitServices& services,
                     NotificationLog& log, int rowCount)
    : layer(layer), services(services), log(log), rowCount(std::clamp(rowCount, 1, mostRows)),
      rowBuffer(static_cast<std::size_t>(this->rowCount), emptyRow()), watch(layer)
{
    model.status = "not connected";
    model.list.title = defaultRootTitle;
    model.list.path = {defaultRootTitle};
    model.list.pageSize = this->rowCount;
}

MediaHost::~MediaHost()
{
    shutDown();
}

// ---------------------------------------------------------------------------------------------
// Start and end

void MediaHost::start()
{
    if (phase != Phase::idle)
        return;
    setHostServiceBackend(&services);
    qvwin::setDebugOutputHook([this](const std::string& text)
                              { log.addNote(text.substr(0, text.find_last_not_of('\n') + 1)); });
    window = std::make_unique<qvhost::HostWindow>([this](UINT message, WPARAM wParam, LPARAM lParam)
                                                  { onMessage(message, wParam, lParam); });

    layer.setDeviceType(0);
    layer.setListInfo(rowCount, 1);
    layer.setApplicationInfor(window->handle(), dataMessage, notifyMessage, 0);
    layer.activeDevice(deviceId, 1);
    phase = Phase::waitingForList;
    command(QV_CMD_START_SOURCE);
    // Activation set the option back to its default; the start counts as the user's last
    // action, so the list follows the playing item once it has been left alone from here on.
    command(QV_CMD_SET_OPTION_76, followWhenLeftAlone);
    stampUserAction();
    link.start(now());
    lastStartTry = now();
    trail = {TrailEntry{defaultRootTitle, rootFolder, false, {}}};
    model.list.loading = true;
    updatePath();
    updateStatus();
    startTimer(tickMs);
    ++changes;
}

void MediaHost::shutDown()
{
    if (!isRunning())
        return;
    stopTimer();
    dropAwaitedCommands("the head unit shut down");
    readingAnew = false;
    layer.ifInDiscSrc(0);
    layer.activeDevice(deviceId, 0);
    layer.disconnectDevice();
    window.reset();
    qvwin::setDebugOutputHook(nullptr);
    setHostServiceBackend(nullptr);
    phase = Phase::shutDown;
    model.list.loading = false;
    updateStatus();
    ++changes;
}

void MediaHost::noteBoardEnded(const std::string& why)
{
    boardNote = why;
    log.addNote(why);
    updateStatus();
    ++changes;
}

void MediaHost::remark(const std::string& text)
{
    setNote(text);
}

// ---------------------------------------------------------------------------------------------
// User commands

uint64_t MediaHost::perform(CommandId id)
{
    const uint64_t serial = ++commandSerial;
    if (!isRunning())
    {
        fail(serial, "the head unit is not running");
        return serial;
    }
    switch (id)
    {
    case CommandId::show:
    case CommandId::wait:
    case CommandId::help:
    case CommandId::log:
        return serial;
    case CommandId::quit:
        shutDown();
        return serial;
    default:
        break;
    }
    stampUserAction();
    model.list.note.clear();
    if (isListCommand(id))
    {
        performList(id, serial);
        ++changes;
        return serial;
    }
    record(serial, CommandOutcome{CommandOutcome::State::awaiting, {}});
    switch (id)
    {
    case CommandId::next:
        command(QV_CMD_SKIP_FORWARD);
        watch.skipped(serial, now());
        break;
    case CommandId::previous:
        command(QV_CMD_SKIP_BACKWARD);
        watch.skipped(serial, now());
        break;
    case CommandId::playPause:
        // The board's play/pause toggle.
        command(QV_CMD_SEND_CMD1_SUB4);
        watch.toggled(serial, now());
        break;
    default:
        break;
    }
    ++changes;
    return serial;
}

bool MediaHost::isListCommand(CommandId id) const
{
    switch (id)
    {
    case CommandId::cursorUp:
    case CommandId::cursorDown:
    case CommandId::open:
    case CommandId::parent:
    case CommandId::pageUp:
    case CommandId::pageDown:
    case CommandId::lastPage:
    case CommandId::showPlaying:
    case CommandId::home:
        return true;
    default:
        return false;
    }
}

void MediaHost::stampUserAction()
{
    lastActionMs = now();
    // The layer keeps the list where it is for 30 s after the stamp.
    command(QV_CMD_SET_HOST_TICK_STAMP, static_cast<int>(lastActionMs));
    followedSinceAction = false;
    followDue = false;
}

bool MediaHost::userIsBrowsing() const
{
    return now() - lastActionMs < leftAloneMs;
}

bool MediaHost::isBusy() const
{
    return readingAnew || trip.has_value() || !queued.empty() || layerMovePending ||
           watch.awaiting();
}

std::string MediaHost::awaitedEffect() const
{
    if (readingAnew)
        return "library";
    if (trip.has_value() || !queued.empty() || layerMovePending)
        return "page";
    return watch.awaitedName();
}

void MediaHost::setRows(int newCount)
{
    newCount = std::clamp(newCount, 1, mostRows);
    if (newCount == rowCount)
        return;
    rowCount = newCount;
    rowBuffer.assign(static_cast<std::size_t>(rowCount), emptyRow());
    model.list.pageSize = rowCount;
    if (!isRunning())
        return;
    layer.setListInfo(rowCount, 1);
    std::vector<uint64_t> carried;
    if (trip)
    {
        if (trip->command)
            queued.push_front(QueuedCommand{*trip->command, 0});
        carried = trip->serials;
        trip.reset();
        awaitingPage = false;
    }
    if (phase == Phase::waitingForList || emptyLibrary)
    {
        // The root is asked for again at the next tick, with the new page size.
        lastStartTry = now() - startRetryMs;
        settle(carried, CommandOutcome::State::done);
        return;
    }
    Trip t = tripToShownPlace(TripKind::resize);
    t.serials = carried;
    startTrip(t);
}

// ---------------------------------------------------------------------------------------------
// What became of the commands

CommandOutcome MediaHost::outcome(uint64_t serial) const
{
    for (const auto& [number, result] : outcomes)
        if (number == serial)
            return result;
    return CommandOutcome{};
}

void MediaHost::record(uint64_t serial, CommandOutcome result)
{
    if (serial == 0)
        return;
    for (auto& [number, kept] : outcomes)
        if (number == serial)
        {
            kept = std::move(result);
            return;
        }
    outcomes.emplace_back(serial, std::move(result));
    while (outcomes.size() > keptOutcomes)
        outcomes.pop_front();
}

void MediaHost::fail(uint64_t serial, const std::string& reason)
{
    record(serial, CommandOutcome{CommandOutcome::State::failed, reason});
}

void MediaHost::settle(const std::vector<uint64_t>& serials, CommandOutcome::State state,
                       const std::string& reason)
{
    for (uint64_t serial : serials)
        record(serial, CommandOutcome{state, reason});
}

int MediaHost::command(int code, int arg)
{
    return layer.operateCommand(code, arg);
}

} // namespace headunit
