#pragma once

// The start of a head-unit program that does not depend on its system: the exit codes, the
// one-line usage error, the script's opening and the run of a face over the host.

#include "head_unit_options.h"
#include "media_host.h"
#include "notification_log.h"

#include <fstream>
#include <functional>
#include <istream>
#include <string>

namespace headunit
{

/** The parts of a head-unit program that do not depend on its system: the exit codes beside
    the script runner's, the one-line usage error, the script's opening, and the run of a face
    on the message thread. The Linux program (main.cpp) and the Windows one (win32/main.cpp)
    add how the board is reached. */
class HeadUnitProgram
{
public:
    /** A mistake on the command line or in the script. */
    static constexpr int badUsage = 2;
    /** The layer, the port or the simulator cannot be started. */
    static constexpr int startFailed = 3;

    /** What runs once the layer is loaded and the host is made; returns the exit status. */
    using Face = std::function<int(MediaHost& host, NotificationLog& log)>;

    /** Says a mistake on the command line in one line on standard error, with a pointer to
        --help; returns badUsage. */
    static int usageError(const std::string& error);

    /** Opens the script named name ("-": standard input) into file, and sets script to what
        is to be read. False with a one-line message in error for a directory or a file that
        cannot be read. */
    static bool openScript(const std::string& name, std::ifstream& file, std::istream*& script,
                           std::string& error);

    /** Makes this thread JUCE's message thread, loads the layer by its name (with the trace of
        the line that options.record or QV_DATALAYER_TRACE names, every call into the layer in
        it), installs the host services and makes the host with a list of options.rows rows;
        then runs face. Returns its status, or startFailed (with the reason on standard error)
        when the layer cannot be loaded. */
    static int runWithHost(const HeadUnitOptions& options, const Face& face);

    /** The scripted face over host: runs script, printing each screen on standard output;
        board (when not empty) is printed first. Returns the script runner's status. */
    static int runScript(MediaHost& host, NotificationLog& log, std::istream& script,
                         const HeadUnitOptions& options, const std::string& board);
};

} // namespace headunit
