#pragma once

// The faults the simulated board makes on demand: frames dropped, damaged or late, and a reset of
// its tree.

#include <cstdint>
#include <random>
#include <vector>

namespace boardsim
{

/** The faults the board makes on demand. */
struct FaultConfig
{
    uint32_t seed = 1;              ///< seed of the random choices: the same seed, the same faults
    uint32_t dropPercent = 0;       ///< share of frames that are never sent, 0 to 100
    uint32_t corruptPercent = 0;    ///< share of frames with one damaged byte, 0 to 100
    uint32_t delayMs = 0;           ///< every frame goes out this much later than it is made
    uint32_t resetAfterRecords = 0; ///< send one tree reset after this many record answers; 0 off
};

/** What happens to one outgoing frame. */
struct FrameFate
{
    bool dropped = false;           ///< the frame is not sent
    bool corrupted = false;         ///< one byte was changed
    std::size_t corruptedIndex = 0; ///< which byte, when corrupted
};

/** Decides, from a seeded generator, which frames are dropped or damaged, and counts record
    answers for the tree reset. Each frame costs the same draws whatever the outcome, so a run is
    repeated exactly by the same seed, configuration and traffic. */
class FaultInjector
{
public:
    /** A fault maker for a configuration; percentages above 100 count as 100. */
    explicit FaultInjector(const FaultConfig& config);

    /** Decides the frame's fate; a corrupted frame has one byte changed in place. */
    FrameFate apply(std::vector<uint8_t>& frame);

    /** How long every frame is held back. */
    uint32_t delayMs() const { return faultConfig.delayMs; }

    /** The shares of dropped and damaged frames and the delay from now on (percentages above
        100 count as 100); the seed's sequence and the tree reset go on as they were. */
    void setRates(uint32_t dropPercent, uint32_t corruptPercent, uint32_t delayMs);

    /** The faults as they stand. */
    const FaultConfig& config() const { return faultConfig; }

    /** Counts one record answer; true exactly once, when the configured count is reached. */
    bool countRecordAnswer();

private:
    FaultConfig faultConfig;
    std::mt19937 random;
    uint32_t recordAnswers = 0;
};

} // namespace boardsim
