#pragma once

// The message thread of a host that has no JUCE of its own: one thread of the process made the
// JUCE message thread by the host's start, the loop run on it, a quit posted from anywhere.

#include "qv_host_kit.h"

namespace qvhost
{

/** The process's one message thread, as the host kit's C calls see it. The results are those
    of QvHostResult. */
class MessageThread
{
public:
    /** Makes the calling thread the message thread, or counts one more start of it. */
    static QvHostResult start();

    /** Undoes one start; the last one ends the MessageManager. */
    static QvHostResult stop();

    /** Runs the loop until a quit; milliseconds < 0: without end. */
    static QvHostResult run(int milliseconds);

    /** Tells the loop to end. */
    static void postQuit();

    /** QV_HOST_OK when the calling thread is the started message thread. */
    static QvHostResult check();
};

} // namespace qvhost
