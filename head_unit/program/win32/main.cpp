// head-unit for Windows: the head unit's scripted face, with the decoder board on COM5:.
//
// It loads the protocol layer by its name from its own folder, as the head unit's media
// application does, and the layer opens COM5: through the Windows data layer. The board
// simulator is a Linux program: under Wine, board-sim --pty runs on Linux and Wine's com5 is
// mapped to its pseudo-terminal. The terminal face is Linux's.

#include "com_port_check.h"
#include "head_unit_options.h"
#include "head_unit_program.h"

#include "qv_windows.h"
#include "qv_windows_seams.h"

#include <shellapi.h>

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace
{

using namespace headunit;

/** The arguments (without the program name) in UTF-8, whatever the ANSI code page. */
std::vector<std::string> arguments()
{
    std::vector<std::string> args;
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr)
        return args;
    for (int i = 1; i < count; ++i)
        args.push_back(qvwin::toUtf8(wide[i]));
    LocalFree(wide);
    return args;
}

} // namespace

int main()
{
    HeadUnitOptions options;
    std::string error;
    if (!HeadUnitOptions::parse(arguments(), options, error, HostSystem::windowsHost))
        return HeadUnitProgram::usageError(error);
    if (options.help)
    {
        std::cout << HeadUnitOptions::usage(HostSystem::windowsHost);
        return 0;
    }
    if (options.script.empty())
        return HeadUnitProgram::usageError(
            "the Windows head unit has only its scripted face: give --script FILE (- for "
            "standard input)");

    std::ifstream scriptFile;
    std::istream* script = nullptr;
    if (!HeadUnitProgram::openScript(options.script, scriptFile, script, error))
        return HeadUnitProgram::usageError(error);

    // The screens are UTF-8; a console shows them as such.
    SetConsoleOutputCP(CP_UTF8);

    if (!ComPortCheck::check(error))
    {
        std::cerr << "head-unit: " << error << "\n";
        return HeadUnitProgram::startFailed;
    }
    return HeadUnitProgram::runWithHost(
        options,
        [&](MediaHost& host, NotificationLog& log) {
            return HeadUnitProgram::runScript(host, log, *script, options, ComPortCheck::portName);
        });
}
