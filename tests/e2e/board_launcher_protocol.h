#pragma once

// What the board launcher (posix/board_launcher.cpp, a Linux program) and the Windows test's
// side of it (win32/com_port_board.cpp) say to each other over a local TCP connection. The
// launcher runs a Windows test program under Wine and, on its request, starts board-sim on a
// pseudo-terminal on Linux and maps that terminal to one of Wine's COM ports.
//
// One request a line, its fields separated by tabs, each answered by one line:
//   start <TAB> com5 <TAB> <board-sim argument> ...  ->  ok <TAB> <terminal path>
//                                                        error <TAB> <message>
//   wait <TAB> <milliseconds>                         ->  exited <TAB> <exit status>
//                                                        running
// A closed connection ends its board (if it still runs) and removes the COM port's mapping.

namespace e2e
{
namespace launcher
{

/** The environment variable that gives the test the launcher's address, "127.0.0.1:<port>". */
constexpr const char* kAddressVariable = "QV_E2E_BOARD_LAUNCHER";

/** The fields' separator and the line's end. */
constexpr char kSeparator = '\t';
constexpr char kEnd = '\n';

/** The requests. */
constexpr const char* kStart = "start";
constexpr const char* kWait = "wait";

/** The answers. */
constexpr const char* kOk = "ok";
constexpr const char* kError = "error";
constexpr const char* kExited = "exited";
constexpr const char* kRunning = "running";

} // namespace launcher
} // namespace e2e
