#pragma once

// The ids and periods of the device's timers.

namespace qvlayer
{

/** The ids and periods of the device's timers (on its juce::MultiTimer). */
namespace timers
{
constexpr int skipDebounce = 1; ///< flushes queued skips
constexpr int skipDebouncePeriodMs = 500;
constexpr int textPush = 2; ///< one-shot push of pending texts to the info bar
constexpr int textPushPeriodMs = 150;
constexpr int rowRetry = 12; ///< re-requests the folder record of pendingRowId
constexpr int rowRetryPeriodMs = 3000;
constexpr int playRetry = 13; ///< play-retry logic and mode countdown
constexpr int playRetryPeriodMs = 1500;
constexpr int countdown = 14;  ///< countdown; nothing in the layer starts it
constexpr int recordPoll = 15; ///< re-requests missing list records
constexpr int recordPollPeriodMs = 3000;
} // namespace timers

} // namespace qvlayer
