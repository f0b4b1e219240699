// Test programs run their tests on the JUCE message thread, as a host does.
#include "hxgui.h"
#include "qvtest/dll_search.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    qvtest::searchDllPathFirst();
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        result = RUN_ALL_TESTS();
    }
    return result;
}
