#pragma once

// The simulated decoder board with its iPod, without any I/O: the host's bytes in, the board's
// frames out, at a simulated time.

#include "boardsim/board_answers.h"
#include "boardsim/content_tree.h"
#include "boardsim/device_settings.h"
#include "boardsim/fault_injector.h"
#include "boardsim/frame_trace.h"
#include "boardsim/host_packets.h"
#include "boardsim/play_state.h"
#include "boardsim/wire_frame.h"

#include <cstdint>
#include <deque>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace boardsim
{

/** How the simulated board behaves. */
struct BoardConfig
{
    FaultConfig faults;           ///< faults on demand
    uint8_t ipodState = 2;        ///< the state the iPod state report gives on activation
    uint64_t ackTimeoutMs = 1000; ///< unacknowledged folder paths and records are sent again
    int ackResends = 3;           ///< after this many repeats the board gives up
    /** The iPod's name in windows-1252, as the group-5 query 4 answers it. */
    std::string ipodName = "Zo\xEB's iPod";
};

/** The decoder board with its iPod, without any I/O: it takes the bytes the head unit writes,
    answers them as the board does, and keeps the frames it would send until they are taken.
    Time is simulated: it moves only through advanceTo / advanceBy, and the play time reports,
    the repeats of unacknowledged answers and the held-back frames follow it. */
class BoardModel
{
public:
    /** A board serving the given content; trace may be nullptr. */
    BoardModel(ContentTree tree, const BoardConfig& config, std::ostream* trace = nullptr);

    /** Takes bytes from the line (framed host packets, possibly split or damaged). */
    void receive(const uint8_t* data, std::size_t size);
    /** Takes bytes from the line. */
    void receive(const std::vector<uint8_t>& bytes) { receive(bytes.data(), bytes.size()); }

    /** Moves the simulated clock forward to nowMs (never backwards). */
    void advanceTo(uint64_t nowMs);
    /** Moves the simulated clock forward by ms. */
    void advanceBy(uint64_t ms) { advanceTo(clockMs + ms); }
    /** The simulated time in milliseconds. */
    uint64_t nowMs() const { return clockMs; }
    /** The earliest time at which something will happen without input; max() when none. */
    uint64_t nextEventMs() const;

    /** The frames due by now, with their check values, in the order they go on the line. */
    std::vector<std::vector<uint8_t>> takeFrames();

    /** The content the board serves. */
    const ContentTree& tree() const { return content; }
    /** The player. */
    const PlayState& player() const { return playState; }
    /** The stored settings. */
    const DeviceSettings& settings() const { return deviceSettings; }
    /** True between activation and the stop packet. */
    bool isActive() const { return active; }
    /** True while file records name the root as every file's folder (after the flat list
        request). */
    bool isFlatList() const { return flatList; }
    /** Comments every frame line of the trace (the program names packets and answers). */
    void setTraceCommenter(FrameTrace::Commenter commenter)
    {
        trace.setCommenter(std::move(commenter));
    }

    /** Damaged or false frame starts dropped from the head unit's bytes. */
    uint64_t droppedHostFrames() const { return droppedFrames(decoder.counts()); }

    /** The faults from now on: the shares of the frames dropped and damaged, and the delay of
        every frame (the seed and the tree reset stay as they were). */
    void setFaults(uint32_t dropPercent, uint32_t corruptPercent, uint32_t delayMs);
    /** The faults as they stand. */
    const FaultConfig& currentFaults() const { return faults.config(); }

    /** Sends a tree reset now, as --reset-after does once. */
    void resetTree();

    /** The file's place in its folder and the folder's number of files, as its track number
        report gives them. */
    void trackPlace(const FileInfo& file, uint16_t& track, uint16_t& count) const;
    /** The artist and album its track texts give: the first folder below the root, and the
        file's own folder when it lies deeper; empty otherwise. */
    void artistAndAlbum(const FileInfo& file, std::u16string& artist, std::u16string& album) const;

private:
    using Handler = void (BoardModel::*)(const HostPacketView&);
    struct HandlerRow
    {
        HostPacket packet;
        Handler handler;
    };
    /** A frame made and waiting for its time to go out. */
    struct QueuedFrame
    {
        uint64_t dueMs;
        BoardAnswer answer;
        std::vector<uint8_t> frame;
        FrameFate fate;
    };
    /** An answer the head unit is to acknowledge. */
    struct PendingAck
    {
        HostPacket ack;
        BoardAnswer answer;
        uint64_t resendMs;
        int resendsLeft;
    };

    static const HandlerRow handlers[];

    void handleFrame(const std::vector<uint8_t>& frame);

    // Transport and playing.
    void onPlay(const HostPacketView& packet);
    void onPause(const HostPacketView& packet);
    void onToggle(const HostPacketView& packet);
    void onStop(const HostPacketView& packet);
    void onSkip(const HostPacketView& packet);
    void onPlayFile(const HostPacketView& packet);
    void onPlayingTitle(const HostPacketView& packet);
    // Browse tree.
    void onFolderRecords(const HostPacketView& packet);
    void onQueuedFolder(const HostPacketView& packet);
    void onFileRecords(const HostPacketView& packet);
    void onFolderListRequest(const HostPacketView& packet);
    void onAck(const HostPacketView& packet);
    void onFlatList(const HostPacketView& packet);
    // Activation.
    void onActivateState(const HostPacketView& packet);
    void onActivateItem(const HostPacketView& packet);
    // Settings and queries.
    void onSetSetting(const HostPacketView& packet);
    void onGetSetting(const HostPacketView& packet);
    void onGetAllSettings(const HostPacketView& packet);
    void onGroup5Query(const HostPacketView& packet);

    /** Makes file the playing file and reports it. */
    void changeFile(uint16_t file);
    /** The item reports of a newly selected file, in the order the board sends them. */
    void sendItemReports(uint16_t previousFolder);
    /** The file skips files away, wrapping around the library. */
    uint16_t fileAfterSkips(int32_t skips) const;
    /** One play time report, and the next file when the track has ended. */
    void playTick();
    /** Sends the due repeats of unacknowledged answers. */
    void resendUnacknowledged();

    /** Frames an answer, lets the faults decide its fate and queues it. */
    void send(const BoardAnswer& answer);
    /** Sends a record answer and, once, the tree reset that follows the configured count. */
    void sendRecord(const BoardAnswer& answer);
    /** Notes an answer just sent that the head unit acknowledges with ack; it is repeated until
        then, a few times at most. */
    void expectAck(const BoardAnswer& answer, HostPacket ack);
    /** How long the board waits for an acknowledgement. */
    uint64_t ackWaitMs() const;
    /** The earliest play time report or repeat; max() when none. */
    uint64_t nextTimedEventMs() const;

    ContentTree content;
    BoardConfig config;
    FrameTrace trace;
    FaultInjector faults;
    qvwire::FrameDecoder decoder;
    DeviceSettings deviceSettings;
    PlayState playState;
    bool active = false;
    bool flatList = false;
    uint64_t clockMs = 0;
    std::deque<QueuedFrame> queue;
    std::deque<PendingAck> pendingAcks;
};

} // namespace boardsim
