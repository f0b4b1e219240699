#pragma once

// The layer's notification codes as the head unit reads them: their names and what each makes
// it read again.

#include <cstddef>

namespace headunit
{

/** What the head unit reads again from the layer after a notification (bit flags). The list
    is read when a page has been published (code 26): the media host follows the list's moves
    itself. */
enum RefreshPart : unsigned
{
    rereadNothing = 0,
    /** The track texts (captions). */
    rereadTexts = 2,
    /** Play state and track numbers. */
    rereadStatus = 4,
    /** The play time and the track's length. */
    rereadTime = 8,
};

/** How a notification's value is shown in the log. */
enum class NotificationValue
{
    /** The value carries nothing (always 0, or a fixed number). */
    hidden,
    /** A number worth showing. */
    number,
    /** The address of a data block inside the layer. */
    address,
};

/** One notification code as the head unit understands it. */
struct NotificationInfo
{
    /** The code (wParam of the notification message). */
    int code;
    /** Its name in the layer's codes header without the QV_NOTIFY_ prefix, shown in the log. */
    const char* name;
    /** RefreshPart flags: what to read again. */
    unsigned refresh;
    /** How the value is shown. */
    NotificationValue value;
};

/** The table of the notification codes the layer posts. */
class NotificationTable
{
public:
    /** The row for code; for a code not in the table a row named "NOTIFICATION" that
        refreshes nothing and shows its value. */
    static NotificationInfo find(int code);

    /** The number of rows. */
    static std::size_t size();

    /** Row index (0 .. size() - 1). */
    static const NotificationInfo& row(std::size_t index);
};

} // namespace headunit
