#pragma once

// What plays, as the board last said it: the playing item, its texts taken by the item's number,
// its play state and time, and the questions asked again when the board's answers disagree or
// are overdue (a noisy line loses some).

#include "layer_texts.h"
#include "qvhost/protocol_layer_library.h"
#include "screen_model.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace headunit
{

/** Keeps the now-playing screen to the board's last word. The board reports a new item as a
    burst: the item's number, its play state, its place, its time from 0, then its title, artist
    and album (the artist and album with the item's number). Any of these may be lost on the
    line. The watch takes each text only for the item whose number it carries (the title, which
    comes without one, for the number the burst gives it); a text of another number is the
    board's word that it has moved on. A time that runs says the board plays, whatever the last
    play state said; a time that starts again, or a skip whose new item does not come, says a
    new track began, and until its number comes the screen shows no texts rather than the last
    track's. When the play state and the
    running time disagree, or the answer to the user's play, pause or file is overdue, it asks
    the board again with a command whose answer is the state it should be in.

    Times are the host's millisecond tick counts. All calls on the message thread. */
class NowPlayingWatch
{
public:
    /** How long the answer to a play, a pause or a file may take before it is asked for again,
        and a skip's new item before the last item's mark and texts go. */
    static constexpr uint32_t answerDueMs = 1500;
    /** How long a skip may wait for its new item: the layer sends it half a second after the
        last press. */
    static constexpr uint32_t newItemDueMs = 8000;
    /** A time that ran within this long is the board's word that it plays. */
    static constexpr uint32_t runningForMs = 2500;
    /** How often a disagreement is asked about again. */
    static constexpr uint32_t askAgainMs = 1500;
    /** How many times an overdue answer is asked for again before the command has failed. */
    static constexpr int mostAsks = 3;
    /** A title belongs to the numbered text that follows it this soon (the same burst). */
    static constexpr uint32_t burstMs = 1000;

    /** A command whose effect has come (reason empty) or will not (reason says why). */
    struct Settled
    {
        uint64_t serial = 0;
        bool arrived = true;
        std::string reason;
    };

    /** What a notification changed. */
    struct Change
    {
        /** Something on the screen. */
        bool screen = false;
        /** The playing item: a new number, or a new track whose number has not come. */
        bool item = false;
    };

    /** A watch that reads the layer's queries and captions through layer. */
    explicit NowPlayingWatch(const qvhost::LayerEntryPoints& layer);

    /** Reads what the notification says has changed. */
    Change onNotification(int code, intptr_t value, uint32_t nowMs);

    /** Asks the board again what disagrees or is overdue; on every tick of the host. What
        changed: the screen (a running time has stopped saying the board plays), or the item (a
        skip whose new item has not come within answerDueMs no longer shows the last one). */
    Change tick(uint32_t nowMs);

    /** The user skipped (serial: the command); the new item is awaited. */
    void skipped(uint64_t serial, uint32_t nowMs);
    /** The user toggled play and pause; the opposite play state is awaited. */
    void toggled(uint64_t serial, uint32_t nowMs);
    /** The user played a file; that file is awaited. */
    void playedFile(uint64_t serial, uint32_t file, uint32_t nowMs);

    /** What the commands awaited so far have come to, since the last call. */
    std::vector<Settled> takeSettled();

    /** True while a command's effect is awaited. */
    bool awaiting() const { return itemAwaited.active || stateAwaited.active; }

    /** What is awaited: "new item", "play status" or empty. */
    std::string awaitedName() const;

    /** The now-playing screen. */
    const NowPlaying& playing() const { return shown; }

    /** The playing file's number; -1 while the board has not said it. */
    int item() const { return itemNumber; }

private:
    /** A user's command waiting for the board's word. */
    struct Expectation
    {
        bool active = false;
        uint32_t sinceMs = 0;
        int asks = 0;
        std::vector<uint64_t> serials;
    };

    /** The track title, which comes without a number. */
    struct Title
    {
        std::string text;
        /** The item it is taken for; -1: none. */
        int number = -1;
        /** A numbered text of the burst has said so, rather than the burst's item alone. */
        bool sure = false;
        uint32_t arrivedMs = 0;
    };

    void setItem(int number, bool newBurst);
    void numberedText(uint32_t number, uint32_t nowMs, Change& change);
    void newTrackSign(Change& change);
    void forgetItem(Change& change);
    void readStatus(bool trackNumbers);
    void readTime(uint32_t nowMs, Change& change);
    void readTitle(uint32_t nowMs, Change& change);
    void settle(Expectation& expectation, bool arrived, const std::string& reason = std::string());
    void expect(Expectation& expectation, uint64_t serial, uint32_t nowMs);
    void askAgain(Expectation& expectation, int code, int arg, const char* what, uint32_t nowMs);
    bool timeRuns(uint32_t nowMs) const;
    void updateShown(uint32_t nowMs);
    int command(int code, int arg = 0) const;

    const qvhost::LayerEntryPoints& layer;
    NowPlaying shown;

    // The item.
    int itemNumber = -1;
    /** A new track has begun whose number has not come. */
    bool unnamedTrack = false;
    /** The burst's item has given the time from its start (the first time after the item). */
    bool burstTimed = false;

    // The texts as last read.
    Caption playingTitle;
    std::string trackTitleText;
    Title title;
    Caption artist;
    Caption album;

    // Play state and time.
    int layerState = 0;
    int lastSeconds = -1;
    int lastLength = 0;
    bool ranSinceStatus = false;
    uint32_t lastRanMs = 0;
    uint32_t lastAskMs = 0;
    bool asked = false;

    // The user's commands waiting for their effect: a new item (any, or expectedFile when not
    // 0) and a play state.
    Expectation itemAwaited;
    uint32_t expectedFile = 0;
    Expectation stateAwaited;
    int expectedState = 0;
    std::vector<Settled> settled;
};

} // namespace headunit
