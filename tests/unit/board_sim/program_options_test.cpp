// The command line of board-sim.

#include "boardsim/program_options.h"

#include <gtest/gtest.h>

namespace
{

using boardsim::ProgramOptions;

TEST(BoardProgramOptions, ReadsEveryOption)
{
    ProgramOptions options;
    std::string error;
    // The arguments come without the program's name. "-" after --trace is taken as its value,
    // although it begins like an option.
    ASSERT_TRUE(ProgramOptions::parse({"--device", "/dev/ttyS3", "--library", "/music", "--seed",
                                       "7", "--drop", "10", "--corrupt", "5", "--delay", "40",
                                       "--reset-after", "30", "--trace", "-", "--exit-on-close"},
                                      options, error))
        << error;
    // No option here speaks of the pseudo-terminal: naming a device is what turns it off.
    EXPECT_FALSE(options.usePty);
    EXPECT_EQ("/dev/ttyS3", options.device);
    EXPECT_EQ("/music", options.libraryDir);
    EXPECT_EQ("-", options.tracePath);
    EXPECT_TRUE(options.exitOnClose);
    EXPECT_EQ(7u, options.faults.seed);
    EXPECT_EQ(10u, options.faults.dropPercent);
    EXPECT_EQ(5u, options.faults.corruptPercent);
    EXPECT_EQ(40u, options.faults.delayMs);
    EXPECT_EQ(30u, options.faults.resetAfterRecords);
}

TEST(BoardProgramOptions, DefaultsToAPseudoTerminalWithoutFaults)
{
    ProgramOptions options;
    std::string error;
    // An empty command line is valid, and the defaults alone make a usable set of options.
    ASSERT_TRUE(ProgramOptions::parse({}, options, error));
    EXPECT_TRUE(options.usePty);
    EXPECT_TRUE(options.libraryDir.empty());
    EXPECT_TRUE(options.tracePath.empty());
    EXPECT_EQ(0u, options.faults.dropPercent);
    EXPECT_EQ(0u, options.faults.resetAfterRecords);
}

TEST(BoardProgramOptions, RefusesMistakes)
{
    // In turn: a percentage above 100, a missing value, no number at all, a negative number,
    // another missing value, an unknown option, and digits followed by a letter, which must not be
    // read as 12.
    const std::vector<std::vector<std::string>> mistakes = {
        {"--drop", "101"}, {"--drop"},  {"--seed", "x"},      {"--delay", "-5"},
        {"--library"},     {"--bogus"}, {"--corrupt", "12a"},
    };
    for (const auto& args : mistakes)
    {
        // Fresh for each case, so a message left by one mistake cannot satisfy the check for the
        // next.
        ProgramOptions options;
        std::string error;
        EXPECT_FALSE(ProgramOptions::parse(args, options, error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
