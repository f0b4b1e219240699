#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

/** The console report of the benchmarks, followed by a summary that holds the
    figures against the layer's budgets:

    - every answer ("Answer/..." with a frame_bytes counter) must cost the
      layer at most 1/2500 of the time the link takes to carry its frame, or
      1/1000 when it publishes a page (its "published" counter); every command
      ("Command/...") at most 1/2500 of its frame's time. The run of an answer
      with the notifications delivered ("Delivered/Answer/...") is shown beside
      it without a budget, and so are the answers that move the list
      ("FlowAnswer/...");
    - beside each of these figures stands the test data layer's share of it:
      its sends and fetches per call ("sends" and "fetches" counters) at the
      cost of one send and one fetch of the test data layer measured in the
      same run (TestDataLayer/send, TestDataLayer/fetch);
    - a level ("Level/..." with a bytes_per_slot counter) is built in under
      5 ms with at most 96 bytes per empty child slot;
    - a page operation ("Page/<operation>/<place>/<level size>") on the
      largest level costs within 2x of the same operation on the small level;
    - a tree lookup ("Tree/...") costs at most 1 us;
    - the deepest chain of folders described through the receive path
      ("Chain/describe/<folders>") costs per folder at most 2x one folder
      record received in the same run (Answer/FolderRecord/off_page), and its
      time grows at most 1.25 times as fast as the number of folders (4x the
      folders, at most 5x the time);
    - a frame through qv-monitor's relay ("Monitor/Relayed/<bytes>") takes at
      most 1 ms more than over one pseudo-terminal ("Monitor/Direct/<bytes>").

    Budgets on a machine that others share are ratios of figures of the same
    run wherever an absolute time could not hold. With repetitions the median
    stands for a benchmark. */
class BudgetReporter : public benchmark::ConsoleReporter
{
public:
    /** The prefix of an answer's run with its notifications delivered. */
    static constexpr const char* deliveredPrefix = "Delivered/";
    /** The benchmark of one normal send of the test data layer. */
    static constexpr const char* dataLayerSend = "TestDataLayer/send";
    /** The benchmark of one fetch from the test data layer. */
    static constexpr const char* dataLayerFetch = "TestDataLayer/fetch";
    /** The least ratio of wire time to the layer's time for an answer. */
    static constexpr double leastAnswerRatio = 2500.0;
    /** The same for an answer that publishes a page. */
    static constexpr double leastPublishingAnswerRatio = 1000.0;
    /** The least ratio of wire time to the layer's time for a command. */
    static constexpr double leastCommandRatio = 2500.0;
    /** The most time for building a level, in seconds. */
    static constexpr double mostLevelSeconds = 0.005;
    /** The most bytes per empty child slot of a level. */
    static constexpr double mostBytesPerSlot = 96.0;
    /** The most ratio between a page operation on the two level sizes. */
    static constexpr double mostPageRatio = 2.0;
    /** The most time for one tree lookup, in seconds. */
    static constexpr double mostLookupSeconds = 1e-6;
    /** The folder record that one folder of a chain is held against. */
    static constexpr const char* chainReference = "Answer/FolderRecord/off_page";
    /** The most cost of one folder of the deepest chain against chainReference. */
    static constexpr double mostChainFolderRatio = 2.0;
    /** The most growth of a chain's time against the growth of its folders. */
    static constexpr double mostChainGrowth = 1.25;
    /** The most time the monitor may add to a frame, in seconds. */
    static constexpr double mostMonitorSeconds = 0.001;

    /** Reports the runs on the console and keeps their figures. */
    void ReportRuns(const std::vector<Run>& runs) override;

    /** Prints the summary after the last benchmark. */
    void Finalize() override;

    /** Number of budgets missed in the summary printed. */
    int missedBudgets() const { return missed; }

private:
    /** One benchmark's result: time per iteration and its counters. */
    struct Figure
    {
        double seconds = 0.0;
        std::map<std::string, double> counters;
    };

    /** Keeps a run's figure unless it failed; a median replaces repetitions. */
    void keep(const Run& run);
    /** Names of the kept figures that begin with the prefix, in the order run. */
    std::vector<std::string> namesWithPrefix(const std::string& prefix) const;

    /** The least wire ratio of a figure of the table of prefix, or 0 for none. */
    double leastWireRatio(const std::string& prefix, const Figure& figure) const;
    /** The test data layer's share of a figure, in seconds, or a negative
        value when its send or fetch was not measured. */
    double dataLayerShare(const Figure& figure) const;
    /** The time of a kept figure, or a negative value when it was not run. */
    double secondsOf(const std::string& name) const;
    void printDataLayer(std::ostream& out);
    void printWireTable(std::ostream& out, const std::string& prefix);
    void printLevels(std::ostream& out);
    /** Pairs <prefix><operation>/<place>/<size> by size. */
    void printPages(std::ostream& out, const std::string& prefix, bool budgeted);
    void printLookups(std::ostream& out);
    /** The chains by their folders counter: the deepest per folder against
        chainReference, and its growth from the shallowest. */
    void printChains(std::ostream& out);
    void printMonitor(std::ostream& out);
    /** Writes "met" or "MISSED" and counts a miss. */
    void verdict(std::ostream& out, bool met);

    std::map<std::string, Figure> figures;
    std::vector<std::string> order;
    int missed = 0;
    int checked = 0;
};
