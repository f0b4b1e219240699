/*
 * Acts as the board's side of the serial dialogue, driven by incoming bytes and by a clock that
 * its caller moves. receive cuts the bytes into frames and a table picks the handler, which
 * changes the play state, list mode or settings and builds answers. Answers go through send, where
 * the fault injector may drop, damage or delay them, into a queue. advanceTo moves the clock and
 * runs the play ticks and resends that fell due. takeFrames then hands out what is due at that
 * clock, so it belongs after receive and advanceTo.
 */
#include "boardsim/board_model.h"

#include <algorithm>
#include <utility>

namespace boardsim
{

// The table is searched from the top and the first match wins. A packet that is identified but has
// no row here is ignored without an answer.
const BoardModel::HandlerRow BoardModel::handlers[] = {
    {HostPacket::Cmd1Sub1Packet, &BoardModel::onPlay},
    {HostPacket::Cmd5Sub1Packet, &BoardModel::onPlay},
    {HostPacket::Cmd1Sub2Packet, &BoardModel::onPause},
    {HostPacket::Cmd5Sub2Packet, &BoardModel::onPause},
    {HostPacket::Cmd1Sub4Packet, &BoardModel::onToggle},
    {HostPacket::Cmd1Sub3Packet, &BoardModel::onStop},
    {HostPacket::SkipBackwardOnePacket, &BoardModel::onSkip},
    {HostPacket::SkipForwardOnePacket, &BoardModel::onSkip},
    {HostPacket::SkipBackwardManyPacket, &BoardModel::onSkip},
    {HostPacket::SkipForwardManyPacket, &BoardModel::onSkip},
    {HostPacket::PlayFilePacket, &BoardModel::onPlayFile},
    {HostPacket::Cmd39Packet, &BoardModel::onPlayingTitle},
    {HostPacket::FolderRecordsRequestPacket, &BoardModel::onFolderRecords},
    {HostPacket::QueuedFolderRequestPacket, &BoardModel::onQueuedFolder},
    {HostPacket::FileRecordsRequestPacket, &BoardModel::onFileRecords},
    {HostPacket::FolderListRequestPacket, &BoardModel::onFolderListRequest},
    {HostPacket::FolderListAckPacket, &BoardModel::onAck},
    {HostPacket::QueuedFolderAckPacket, &BoardModel::onAck},
    {HostPacket::Cmd97Packet, &BoardModel::onFlatList},
    {HostPacket::Cmd67Sub1Packet, &BoardModel::onActivateState},
    {HostPacket::Cmd66Packet, &BoardModel::onActivateItem},
    {HostPacket::SetSettingPacket, &BoardModel::onSetSetting},
    {HostPacket::GetSettingPacket, &BoardModel::onGetSetting},
    {HostPacket::GetAllSettingsPacket, &BoardModel::onGetAllSettings},
    {HostPacket::Group5QueryPacket, &BoardModel::onGroup5Query},
};

BoardModel::BoardModel(ContentTree tree, const BoardConfig& config, std::ostream* trace)
    : content(std::move(tree)), config(config), trace(trace), faults(config.faults)
{
    // File numbers start at 1. With an empty library nothing is selected, which is why the methods
    // below check the playing file for null.
    if (content.fileTotal() > 0)
        playState.select(1, clockMs);
}

void BoardModel::receive(const uint8_t* data, std::size_t size)
{
    // Frames are gathered first and handled after feed has returned, so no handler runs inside the
    // decoder's callback and all frames of this input are traced before any of their answers.
    std::vector<std::vector<uint8_t>> frames;
    // Set for each call: the model may have been copied since the last one.
    decoder.setDamageSink([this](const uint8_t* bytes, std::size_t size, qvwire::Damage why)
                          { trace.hostDamage(clockMs, bytes, size, why); });
    decoder.feed(data, size,
                 [this, &frames](const uint8_t* frame, std::size_t frameSize)
                 {
                     frames.emplace_back(frame, frame + frameSize);
                     trace.hostFrame(clockMs, frames.back());
                 });
    // The sink holds this object's address. Left in place, it would go along into a copy of the
    // model and report damage to the wrong object.
    decoder.setDamageSink({});
    trace.endOfInput();
    for (const std::vector<uint8_t>& frame : frames)
        handleFrame(frame);
}

void BoardModel::handleFrame(const std::vector<uint8_t>& frame)
{
    const HostPacketView packet(frame);
    // An unidentified frame gets no answer; receive has already traced it.
    if (!packet.known())
        return;
    for (const HandlerRow& row : handlers)
        if (row.packet == packet.id())
        {
            (this->*row.handler)(packet);
            return;
        }
}

// Steps the clock from event to event instead of jumping to nowMs. With a tick due at 1500, a
// resend at 1800 and nothing else up to nowMs 2000, the clock takes the values 1500, 1800 and
// 2000. Each pass has to use up what was due: tick must move the next tick on, and a resend counts
// down resendsLeft. Otherwise the loop would not end.
void BoardModel::advanceTo(uint64_t nowMs)
{
    // Work through the timed events in order, so that each report carries its own time.
    while (true)
    {
        const uint64_t next = nextTimedEventMs();
        if (next > nowMs)
            break;
        // An event may be overdue already. It is then handled at the present clock, because the
        // clock must not run backwards.
        clockMs = std::max(clockMs, next);
        if (playState.isPlaying() && playState.nextTickMs() <= clockMs)
            playTick();
        resendUnacknowledged();
    }
    // A nowMs before the present clock changes nothing.
    clockMs = std::max(clockMs, nowMs);
}

uint64_t BoardModel::nextTimedEventMs() const
{
    // The largest value means that nothing is scheduled; a paused player contributes no tick.
    uint64_t next = std::numeric_limits<uint64_t>::max();
    if (playState.isPlaying())
        next = std::min(next, playState.nextTickMs());
    for (const PendingAck& pending : pendingAcks)
        next = std::min(next, pending.resendMs);
    return next;
}

// Tells the caller how long it may wait. The result can lie before the present clock when a frame
// is already due. Looking at the front of the queue is enough, since takeFrames releases nothing
// ahead of it.
uint64_t BoardModel::nextEventMs() const
{
    uint64_t next = nextTimedEventMs();
    if (!queue.empty())
        next = std::min(next, queue.front().dueMs);
    return next;
}

// Keeps the frames in the order they were sent, even when the delay has changed. If a frame was
// queued at 1000 with a delay of 500 and the delay is then set to 0, the next frame is due at 1000
// but still waits behind the first until 1500.
std::vector<std::vector<uint8_t>> BoardModel::takeFrames()
{
    std::vector<std::vector<uint8_t>> due;
    while (!queue.empty() && queue.front().dueMs <= clockMs)
    {
        QueuedFrame& queued = queue.front();
        // Traced on release, so the trace shows when the frame leaves and not when it was queued.
        // This has to come before the move below, which empties the frame.
        trace.boardFrame(clockMs, queued.frame, queued.fate);
        due.push_back(std::move(queued.frame));
        queue.pop_front();
    }
    return due;
}

// ---------------------------------------------------------------------------------------------
// Transport and playing

void BoardModel::onPlay(const HostPacketView&)
{
    // The change comes first, so that the answer reports the resulting state.
    playState.play(clockMs);
    send(BoardAnswers::playStatus(static_cast<uint8_t>(playState.state())));
}

void BoardModel::onPause(const HostPacketView&)
{
    playState.pause();
    send(BoardAnswers::playStatus(static_cast<uint8_t>(playState.state())));
}

void BoardModel::onToggle(const HostPacketView&)
{
    playState.toggle(clockMs);
    send(BoardAnswers::playStatus(static_cast<uint8_t>(playState.state())));
}

void BoardModel::onStop(const HostPacketView&)
{
    // The head unit sends this when it leaves the iPod source: the iPod stops and the board
    // sends nothing of its own until the next activation.
    playState.stop();
    // Until the next activation sendItemReports leaves out the folder path and the flat list.
    active = false;
    // Without this, advanceTo would go on resending answers from before the stop.
    pendingAcks.clear();
    send(BoardAnswers::playStatus(static_cast<uint8_t>(playState.state())));
}

// Turns the four skip packets into one signed count, negative for backward, and lets
// fileAfterSkips do the wrapping.
void BoardModel::onSkip(const HostPacketView& packet)
{
    int32_t skips = 0;
    switch (packet.id())
    {
    case HostPacket::SkipBackwardOnePacket:
        skips = -1;
        break;
    case HostPacket::SkipForwardOnePacket:
        skips = 1;
        break;
    case HostPacket::SkipBackwardManyPacket:
        skips = -static_cast<int32_t>(packet.paramWord(0));
        break;
    default:
        skips = packet.paramWord(0);
        break;
    }
    // This check has to stay ahead of fileAfterSkips, which divides by the number of files.
    if (content.fileTotal() == 0)
        return;
    changeFile(fileAfterSkips(skips));
}

void BoardModel::onPlayFile(const HostPacketView& packet)
{
    const uint16_t file = packet.paramWord(0);
    // An unknown number leaves the present file and play state as they are and sends no answer.
    if (content.file(file) == nullptr)
    {
        trace.note(clockMs, "no file " + std::to_string(file) + " to play");
        return;
    }
    // Play comes before the change of file, so that the status among the item reports already says
    // playing.
    playState.play(clockMs);
    changeFile(file);
}

void BoardModel::onPlayingTitle(const HostPacketView&)
{
    const FileInfo* file = content.file(playState.file());
    if (file != nullptr)
        send(BoardAnswers::playingTitle(file->number, file->name));
}

// Wraps around at both ends and needs at least one file. With 10 files, file 2 and -3 skips, the
// index is (1 - 3 + 10) % 10 = 8, which is file 9. The total is added because % keeps the sign of
// a negative count; one skip from file 10 gives index 0, file 1.
uint16_t BoardModel::fileAfterSkips(int32_t skips) const
{
    const int32_t total = content.fileTotal();
    const int32_t index = (playState.file() - 1 + skips % total + total) % total;
    return static_cast<uint16_t>(index + 1);
}

void BoardModel::changeFile(uint16_t file)
{
    // The old folder must be read before select overwrites the file number. Without an old file
    // noNumber takes its place.
    const FileInfo* previous = content.file(playState.file());
    const uint16_t previousFolder = previous != nullptr ? previous->parent : noNumber;
    playState.select(file, clockMs);
    sendItemReports(previousFolder);
}

// Announces the selected file: number, status, place, time and texts go out in any case, the
// folder path and flat list just while active. The caller passes the folder of the file before, so
// that the path is sent when the folder changes and not for each track.
void BoardModel::sendItemReports(uint16_t previousFolder)
{
    const FileInfo* file = content.file(playState.file());
    if (file == nullptr)
        return;
    uint16_t track = 0;
    uint16_t count = 0;
    trackPlace(*file, track, count);
    std::u16string artist;
    std::u16string album;
    artistAndAlbum(*file, artist, album);

    send(BoardAnswers::currentItem(file->number, file->parent));
    send(BoardAnswers::playStatus(static_cast<uint8_t>(playState.state())));
    send(BoardAnswers::trackNumbers(track, count));
    // The new track's time at once, so that its length shows also while paused.
    send(BoardAnswers::playTime(file->durationSeconds, playState.playedSeconds()));
    send(BoardAnswers::trackText(1, file->number, file->name));
    send(BoardAnswers::trackText(2, file->number, artist));
    send(BoardAnswers::trackText(3, file->number, album));
    if (!active)
        return;
    if (file->parent != previousFolder)
    {
        const BoardAnswer path =
            BoardAnswers::folderPath(file->number, content.pathTo(file->parent), true);
        send(path);
        // This path was not asked for, so it is repeated until acknowledged. The path that
        // onFolderListRequest sends as an answer is not waited for.
        expectAck(path, HostPacket::FolderListAckPacket);
    }
    send(BoardAnswers::flatList(file->number, content.fileTotal()));
}

// Gives the track number and count within the folder, or within the whole library in flat list
// mode, where the folders do not count.
void BoardModel::trackPlace(const FileInfo& file, uint16_t& track, uint16_t& count) const
{
    const FolderInfo* folder = content.folder(file.parent);
    if (flatList || folder == nullptr)
    {
        track = file.number;
        count = content.fileTotal();
        return;
    }
    // This relies on a folder's own files being numbered without gaps. With firstFile 12, file 14
    // is track 3.
    track = static_cast<uint16_t>(file.number - folder->firstFile + 1);
    count = folder->fileCount;
}

// The folder lookups are not checked for null, so pathTo must return numbers of existing folders.
void BoardModel::artistAndAlbum(const FileInfo& file, std::u16string& artist,
                                std::u16string& album) const
{
    const std::vector<uint16_t> path = content.pathTo(file.parent);
    // path[0] is the root; the first folder below it names the artist, a deeper own folder the
    // album. Files in the root have neither.
    if (path.size() >= 2)
        artist = content.folder(path[1])->name;
    // For a path of root, A, B and C the artist is A and the album is C; B is passed over. With
    // just root and A the album stays empty.
    if (path.size() >= 3)
        album = content.folder(path.back())->name;
}

void BoardModel::playTick()
{
    playState.tick();
    const FileInfo* file = content.file(playState.file());
    if (file == nullptr)
        return;
    // The final time is reported before the change, so a file of 150 seconds still shows 150.
    // After the last file the first one follows.
    send(BoardAnswers::playTime(file->durationSeconds, playState.playedSeconds()));
    if (playState.playedSeconds() >= file->durationSeconds)
        changeFile(fileAfterSkips(1));
}

// ---------------------------------------------------------------------------------------------
// Browse tree

void BoardModel::onFolderRecords(const HostPacketView& packet)
{
    // Number 0 is raised to the root, and the count then runs from there.
    const uint32_t first = std::max<uint32_t>(packet.paramWord(0), rootFolder);
    const uint32_t count = packet.param(2);
    // The sum is formed in 32 bits: 65530 plus 10 gives 65540, where 16 bits would wrap to 4 and
    // end the loop at once.
    for (uint32_t number = first; number < first + count && number <= highestNumber; ++number)
    {
        const FolderInfo* folder = content.folder(number);
        // A gap still uses up one of the count. A request for 4 from number 3 covers 3 to 6 and
        // yields three records if 5 is not a folder.
        if (folder == nullptr)
            continue;
        if (number == rootFolder)
            flatList = false; // the head unit reads the real tree again
        sendRecord(BoardAnswers::folderRecord(*folder, false));
    }
}

void BoardModel::onQueuedFolder(const HostPacketView& packet)
{
    // Unlike onFolderRecords, this does not raise number 0 to the root; it is looked up as it
    // stands.
    const uint32_t first = packet.paramWord(0);
    const uint32_t count = packet.param(2);
    for (uint32_t number = first; number < first + count && number <= highestNumber; ++number)
    {
        const FolderInfo* folder = content.folder(number);
        if (folder == nullptr)
            continue;
        if (number == rootFolder)
            flatList = false;
        const BoardAnswer record = BoardAnswers::folderRecord(*folder, true);
        sendRecord(record);
        // Each record gets an entry of its own, so three records need three acknowledgements.
        expectAck(record, HostPacket::QueuedFolderAckPacket);
    }
}

void BoardModel::onFileRecords(const HostPacketView& packet)
{
    // Number 0 asks from the first file.
    const uint32_t first = std::max<uint32_t>(packet.paramWord(0), 1);
    const uint32_t count = packet.param(2);
    for (uint32_t number = first; number < first + count && number <= highestNumber; ++number)
    {
        const FileInfo* file = content.file(number);
        if (file == nullptr)
            continue;
        // In flat list mode the files are given as children of the root, in line with the
        // numbering in trackPlace.
        sendRecord(BoardAnswers::fileRecord(*file, flatList ? rootFolder : file->parent));
    }
}

void BoardModel::onFolderListRequest(const HostPacketView& packet)
{
    const uint16_t item = packet.paramWord(0);
    const FileInfo* file = content.file(item);
    // An unknown item has no path: the answer then lists no folders.
    const std::vector<uint16_t> path =
        file != nullptr ? content.pathTo(file->parent) : std::vector<uint16_t>{};
    // The requested number is sent back even if there is no such file.
    send(BoardAnswers::folderPath(item, path, false));
}

// Matches by packet kind alone and settles the oldest entry of that kind, so several queued
// records are ticked off in the order sent. An acknowledgement with nothing pending is ignored.
void BoardModel::onAck(const HostPacketView& packet)
{
    const auto match = std::find_if(pendingAcks.begin(), pendingAcks.end(),
                                    [&](const PendingAck& p) { return p.ack == packet.id(); });
    if (match != pendingAcks.end())
        pendingAcks.erase(match);
}

void BoardModel::onFlatList(const HostPacketView&)
{
    // From now on the head unit holds every file as a child of the root.
    flatList = true;
}

// Sends each overdue answer again and starts its wait anew. With ackResends at 2 the count goes
// from 2 to 1 and then to 0, so an answer goes out three times at most, the first sending
// included.
void BoardModel::resendUnacknowledged()
{
    for (auto it = pendingAcks.begin(); it != pendingAcks.end();)
    {
        if (it->resendMs > clockMs)
        {
            ++it;
            continue;
        }
        trace.note(clockMs, "no acknowledgement yet: " + it->answer.name + " sent again");
        // send appends to the queue and leaves pendingAcks alone, so the iterator stays valid.
        send(it->answer);
        if (--it->resendsLeft <= 0)
        {
            it = pendingAcks.erase(it);
            continue;
        }
        it->resendMs = clockMs + ackWaitMs();
        ++it;
    }
}

// ---------------------------------------------------------------------------------------------
// Activation

void BoardModel::onActivateState(const HostPacketView&)
{
    active = true;
    // A new activation starts from the real folder tree, even if onFlatList was received before.
    flatList = false;
    send(BoardAnswers::ipodState(config.ipodState));
}

void BoardModel::onActivateItem(const HostPacketView&)
{
    active = true;
    flatList = false;
    const FileInfo* file = content.file(playState.file());
    if (file == nullptr)
    {
        // With no file to name, the answer carries noNumber twice and the flat list is left out.
        send(BoardAnswers::currentItem(noNumber, noNumber));
        return;
    }
    send(BoardAnswers::currentItem(file->number, file->parent));
    send(BoardAnswers::flatList(file->number, content.fileTotal()));
}

// ---------------------------------------------------------------------------------------------
// Settings and queries

void BoardModel::onSetSetting(const HostPacketView& packet)
{
    // The packet's command is the setting's number. The answer carries the value read back from
    // the store; an unknown number gets no answer.
    if (deviceSettings.set(packet.command(), packet.param(0)))
        send(BoardAnswers::setting(packet.command(), packet.sub(),
                                   deviceSettings.get(packet.command())));
}

void BoardModel::onGetSetting(const HostPacketView& packet)
{
    // get returns 0 for an unknown number, which looks like a stored 0, so existence is checked
    // first.
    if (DeviceSettings::exists(packet.command()))
        send(BoardAnswers::setting(packet.command(), packet.sub(),
                                   deviceSettings.get(packet.command())));
}

void BoardModel::onGetAllSettings(const HostPacketView&)
{
    send(BoardAnswers::allSettings(deviceSettings.all()));
}

void BoardModel::onGroup5Query(const HostPacketView& packet)
{
    const Group5Entry* entry = DeviceSettings::group5(packet.command());
    if (entry == nullptr)
        return;
    // The kind decides the form of the answer. An empty entry is answered with a byte of 1,
    // whatever its table value, and a name entry takes its text from the configuration because the
    // table holds none.
    switch (entry->kind)
    {
    case Group5Kind::word:
        send(BoardAnswers::group5Word(entry->command, entry->value));
        break;
    case Group5Kind::empty:
        send(BoardAnswers::group5Byte(entry->command, 1));
        break;
    case Group5Kind::subByte:
        send(BoardAnswers::group5Byte(entry->command, static_cast<uint8_t>(entry->value)));
        break;
    case Group5Kind::text:
        send(BoardAnswers::group5Text(entry->command, entry->text));
        break;
    case Group5Kind::name:
        send(BoardAnswers::group5Text(entry->command, config.ipodName));
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Faults on demand

void BoardModel::setFaults(uint32_t dropPercent, uint32_t corruptPercent, uint32_t delayMs)
{
    faults.setRates(dropPercent, corruptPercent, delayMs);
    // The injector limits the percentages, so 150 comes back as 100. The copy also matters for
    // ackWaitMs, which reads the delay from here. Frames already queued keep their due time.
    config.faults = faults.config();
    trace.note(clockMs, "faults now: drop " + std::to_string(config.faults.dropPercent) +
                            "%, corrupt " + std::to_string(config.faults.corruptPercent) +
                            "%, delay " + std::to_string(config.faults.delayMs) + " ms");
}

void BoardModel::resetTree()
{
    trace.note(clockMs, "tree reset on demand");
    // This goes through send, so the reset itself can be dropped, damaged or delayed. The content
    // and play state are not touched.
    send(BoardAnswers::treeReset());
}

// ---------------------------------------------------------------------------------------------
// Sending

void BoardModel::send(const BoardAnswer& answer)
{
    // The faults act on this encoded copy. The answer stays intact, so a resend encodes it afresh
    // and takes its chances again.
    std::vector<uint8_t> frame = answer.frame();
    const FrameFate fate = faults.apply(frame);
    if (fate.dropped)
    {
        // A dropped frame does not reach takeFrames, so it is traced here.
        trace.boardFrame(clockMs, frame, fate);
        return;
    }
    queue.push_back({clockMs + faults.delayMs(), answer, std::move(frame), fate});
}

void BoardModel::sendRecord(const BoardAnswer& answer)
{
    send(answer);
    // Records are counted even when send has dropped them. The reset follows directly behind the
    // record that reached the limit.
    if (faults.countRecordAnswer())
    {
        trace.note(clockMs, "tree reset after " + std::to_string(config.faults.resetAfterRecords) +
                                " record answers");
        send(BoardAnswers::treeReset());
    }
}

// Call this after sending the answer, since the wait starts at the present clock. With no resends
// configured nothing is recorded.
void BoardModel::expectAck(const BoardAnswer& answer, HostPacket ack)
{
    if (config.ackResends <= 0)
        return;
    pendingAcks.push_back({ack, answer, clockMs + ackWaitMs(), config.ackResends});
}

// With a timeout of 500 and a delay of 200 the wait is 900 ms.
uint64_t BoardModel::ackWaitMs() const
{
    // Both the answer and the acknowledgement may be held back by the delay fault.
    return config.ackTimeoutMs + 2u * config.faults.delayMs;
}

} // namespace boardsim
