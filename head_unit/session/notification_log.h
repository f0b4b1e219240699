#pragma once

// The log of what the layer told the head unit: notifications by name and notes, each with the
// time it last came.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace headunit
{

/** The scrolling log of what the layer told the head unit: notifications by name, and notes
    (the layer's debug output, the head unit's own remarks). A repeat of the last entry is
    counted on that entry instead of adding a line. */
class NotificationLog
{
public:
    /** A log that keeps at most capacity entries (the oldest go first). */
    explicit NotificationLog(std::size_t capacity = 500);

    /** Adds a notification, shown by its name from the notification table. */
    void addNotification(int code, intptr_t value);

    /** Adds a free-text note. */
    void addNote(const std::string& text);

    /** The last count entries, oldest first. */
    std::vector<std::string> lastEntries(std::size_t count) const;

    /** count entries from the first-th (0: the oldest kept), oldest first, each after the time
        it last came ("14:03:27.045  LIST_READY(26) x2"). */
    std::vector<std::string> timedEntries(std::size_t first, std::size_t count) const;

    /** The entries kept. */
    std::size_t size() const { return entries.size(); }

    /** The time stamp of a moment, as the log writes it: local hours, minutes, seconds and
        milliseconds ("14:03:27.045"). */
    static std::string timeStamp(int64_t millisecondsSinceEpoch);

    /** The entries added or repeated after mark() returned the given value, oldest first. */
    std::vector<std::string> entriesSince(uint64_t mark) const;

    /** A position in the log for entriesSince. */
    uint64_t mark() const { return serial; }

    /** The text of one notification, as the log shows it: "Name(code)" or "Name(code)=value". */
    static std::string describe(int code, intptr_t value);

private:
    struct Entry
    {
        std::string text;
        int repeats = 1;
        uint64_t lastSerial = 0;
        /** When it last came, in milliseconds since 1970. */
        int64_t lastMs = 0;
    };

    void add(const std::string& text);
    static std::string show(const Entry& entry);

    std::size_t capacity;
    std::deque<Entry> entries;
    uint64_t serial = 0;
};

} // namespace headunit
