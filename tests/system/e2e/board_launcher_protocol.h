#pragma once

// What the board launcher (posix/board_launcher.cpp, a Linux program) and the Windows test's
// side of it (win32/com_port_board.cpp) say to each other over a local TCP connection. The
// launcher runs a Windows test program under Wine and, on its request, starts board-sim on a
// pseudo-terminal on Linux and maps that terminal to one of Wine's COM ports.
//
// One request a line, its fields separated by tabs, each answered by one line:
//   start <TAB> com5 <TAB> <board-sim argument> ...  ->  ok <TAB> <terminal path>
//                                                        error <TAB> <message>
//   wait <TAB> <milliseconds>                         ->  exited
//                                                        running
// A closed connection ends its board (if it still runs) and removes the COM port's mapping.

#include <string>
#include <vector>

namespace e2e
{
namespace launcher
{

/** The environment variable that gives the test the launcher's address, "127.0.0.1:<port>". */
constexpr const char* addressVariable = "QV_E2E_BOARD_LAUNCHER";

/** The fields' separator and the line's end. */
constexpr char fieldSeparator = '\t';
constexpr char lineEnd = '\n';

/** The requests. */
constexpr const char* startRequest = "start";
constexpr const char* waitRequest = "wait";

/** The answers. */
constexpr const char* okAnswer = "ok";
constexpr const char* errorAnswer = "error";
constexpr const char* exitedAnswer = "exited";
constexpr const char* runningAnswer = "running";

/** A request or answer line of fields, with its end. */
inline std::string lineOf(const std::vector<std::string>& fields)
{
    std::string line;
    for (const std::string& field : fields)
        line += (line.empty() ? std::string() : std::string(1, fieldSeparator)) + field;
    return line + lineEnd;
}

/** The fields of a line (without its end). */
inline std::vector<std::string> fieldsOf(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;)
    {
        const std::size_t end = line.find(fieldSeparator, start);
        fields.push_back(line.substr(start, end - start));
        if (end == std::string::npos)
            return fields;
        start = end + 1;
    }
}

} // namespace launcher
} // namespace e2e
