// A host without a JUCE MessageManager: the layer works as specified through
// start-up and shut-down, and tells once on its debug output that it needs
// one. Exits 0 when both hold.

#include "qv_media_protocol_layer.h"
#include "qvtest/dll_search.h"
#include "qvtest/platform_seams.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

int main()
{
    // The test data layer that QV_DLL_PATH names, not the real one on COM5:.
    qvtest::searchDllPathFirst();
    qvtest::DebugOutputCapture debug;
    bool resultsHold = QV_SetDeviceType(0) != 0 && QV_SetListInfo(8, 1) == 0;
    QV_SetApplicationInfor(nullptr, WM_USER + 1, WM_USER + 2, 0);
    resultsHold = resultsHold && QV_OperateCommand(QV_CMD_GET_LIST_TOTAL, 0) == 1 &&
                  QV_DisconnectDevice() != 0 && QV_SetDeviceType(0) != 0 &&
                  QV_DisconnectDevice() != 0;

    const std::vector<std::string> lines = debug.lines();
    // Told once, in one text that ends its line (the next text then starts a line of its own).
    const auto told =
        std::count_if(lines.begin(), lines.end(),
                      [](const std::string& line)
                      { return line.find("without a JUCE MessageManager") != std::string::npos; });
    const auto toldOnALine =
        std::count_if(lines.begin(), lines.end(),
                      [](const std::string& line)
                      {
                          return line.find("without a JUCE MessageManager") != std::string::npos &&
                                 line.find('\n') == line.size() - 1;
                      });
    for (const std::string& line : lines)
        std::printf("debug output: %s\n", line.c_str());
    if (!resultsHold)
        std::printf("an export's result changed\n");
    if (told != 1)
        std::printf("told %d times, not once\n", static_cast<int>(told));
    if (toldOnALine != told)
        std::printf("the text does not end with one line end\n");
    const int result = resultsHold && told == 1 && toldOnALine == 1 ? 0 : 1;
#ifdef _WIN32
    // Without a MessageManager nothing stops the timer thread that the layer's timers started
    // in HxGUI; Windows ends it at the process's exit wherever it stands, and a library's
    // clean-up that then waits for what it held can hang the exit (seen once under Wine). The
    // probe ends without that clean-up: what it checks is done.
    std::fflush(stdout);
    std::_Exit(result);
#else
    return result;
#endif
}
