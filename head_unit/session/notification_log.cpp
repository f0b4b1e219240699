/*
 * Keeps a bounded queue of text entries, newest at the back. Notifications are turned into text by
 * describe() and notes get a prefix; both then go through add(), which either counts a repeat or
 * appends. Each addition raises one serial, which lets a caller take mark() first and later ask
 * entriesSince() for what came after it.
 */
#include "notification_log.h"

#include "notification_table.h"

#include "hxgui.h"

#include <cstdio>

namespace headunit
{

// A capacity of 0 becomes 1; otherwise add() would drop each entry it had just appended.
NotificationLog::NotificationLog(std::size_t capacity) : capacity(capacity == 0 ? 1 : capacity) {}

void NotificationLog::addNotification(int code, intptr_t value)
{
    add(describe(code, value));
}

void NotificationLog::addNote(const std::string& text)
{
    add("note: " + text);
}

void NotificationLog::add(const std::string& text)
{
    ++serial;
    const int64_t nowMs = juce::Time::currentTimeMillis();
    // Only the newest entry is compared, so A, A, B, A gives three lines: "A x2", "B", "A".
    if (!entries.empty() && entries.back().text == text)
    {
        ++entries.back().repeats;
        entries.back().lastSerial = serial;
        entries.back().lastMs = nowMs;
        return;
    }
    entries.push_back(Entry{text, 1, serial, nowMs});
    while (entries.size() > capacity)
        entries.pop_front();
}

std::vector<std::string> NotificationLog::lastEntries(std::size_t count) const
{
    std::vector<std::string> out;
    // With 500 entries and a count of 20 this starts at 480; a count above the size starts at 0,
    // because the unsigned subtraction would wrap.
    const std::size_t first = entries.size() > count ? entries.size() - count : 0;
    for (std::size_t i = first; i < entries.size(); ++i)
        out.push_back(show(entries[i]));
    return out;
}

std::vector<std::string> NotificationLog::timedEntries(std::size_t first, std::size_t count) const
{
    std::vector<std::string> out;
    for (std::size_t i = first; i < entries.size() && out.size() < count; ++i)
        out.push_back(timeStamp(entries[i].lastMs) + "  " + show(entries[i]));
    return out;
}

std::string NotificationLog::timeStamp(int64_t millisecondsSinceEpoch)
{
    const juce::Time time(millisecondsSinceEpoch);
    char text[16];
    std::snprintf(text, sizeof(text), "%02d:%02d:%02d.%03d", time.getHours(), time.getMinutes(),
                  time.getSeconds(), time.getMilliseconds());
    return text;
}

std::vector<std::string> NotificationLog::entriesSince(uint64_t mark) const
{
    std::vector<std::string> out;
    // An old entry repeated after the mark comes back too, with its full count, since a repeat
    // renews lastSerial.
    for (const Entry& entry : entries)
        if (entry.lastSerial > mark)
            out.push_back(show(entry));
    return out;
}

std::string NotificationLog::describe(int code, intptr_t value)
{
    const NotificationInfo info = NotificationTable::find(code);
    std::string text = std::string(info.name) + "(" + std::to_string(code) + ")";
    switch (info.value)
    {
    case NotificationValue::hidden:
        break;
    case NotificationValue::number:
        text += "=" + std::to_string(static_cast<long long>(value));
        break;
    case NotificationValue::address:
        text += "=block";
        break;
    }
    return text;
}

std::string NotificationLog::show(const Entry& entry)
{
    if (entry.repeats == 1)
        return entry.text;
    return entry.text + " x" + std::to_string(entry.repeats);
}

} // namespace headunit
