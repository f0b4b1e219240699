// The benchmark program: runs the benchmarks on the JUCE message thread, as
// the host runs the layer, and ends with the summary against the budgets.
// Exits with 3 when a budget was missed.
#include "budget_reporter.h"

#include "hxgui.h"

#include <benchmark/benchmark.h>

using namespace qvtest;

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    int missed = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        BudgetReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        missed = reporter.missedBudgets();
    }
    benchmark::Shutdown();
    return missed > 0 ? 3 : 0;
}
