// Test programs run their tests on the JUCE message thread, as a host does.
#include "hxgui.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdlib>
#include <string>

namespace
{
/** The system's loader knows nothing of QV_DLL_PATH: its first directory is
    added to the DLL search instead, so that the layer finds the data layer
    that the test run names. */
void searchDllPathDirectory()
{
    const char* path = std::getenv("QV_DLL_PATH");
    if (path == nullptr || *path == '\0')
        return;
    const std::string all = path;
    SetDllDirectoryA(all.substr(0, all.find(';')).c_str());
}
} // namespace
#endif

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
#ifdef _WIN32
    searchDllPathDirectory();
#endif
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        result = RUN_ALL_TESTS();
    }
    return result;
}
