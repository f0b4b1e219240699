/*
 * Decides the fate of each outgoing frame from a seeded random sequence, so the same seed, rates
 * and frames give the same faults, and counts record answers for the tree reset.
 */
#include "boardsim/fault_injector.h"

#include <algorithm>

namespace boardsim
{

FaultInjector::FaultInjector(const FaultConfig& config) : faultConfig(config), random(config.seed)
{
    faultConfig.dropPercent = std::min<uint32_t>(faultConfig.dropPercent, 100);
    faultConfig.corruptPercent = std::min<uint32_t>(faultConfig.corruptPercent, 100);
}

FrameFate FaultInjector::apply(std::vector<uint8_t>& frame)
{
    // Four draws per frame, always, so that one decision never shifts the next.
    const uint32_t dropRoll = random() % 100;
    const uint32_t corruptRoll = random() % 100;
    const uint32_t where = random();
    // From 1 to 255 and not 0, so that the exclusive-or below is sure to change the byte.
    const uint32_t flip = 1 + random() % 255;

    FrameFate fate;
    // The roll is 0 to 99: a rate of 0 drops nothing and 100 drops everything.
    if (dropRoll < faultConfig.dropPercent)
    {
        fate.dropped = true;
        return fate;
    }
    if (corruptRoll < faultConfig.corruptPercent && !frame.empty())
    {
        fate.corrupted = true;
        fate.corruptedIndex = where % frame.size();
        frame[fate.corruptedIndex] = static_cast<uint8_t>(frame[fate.corruptedIndex] ^ flip);
    }
    return fate;
}

void FaultInjector::setRates(uint32_t dropPercent, uint32_t corruptPercent, uint32_t delayMs)
{
    faultConfig.dropPercent = std::min<uint32_t>(dropPercent, 100);
    faultConfig.corruptPercent = std::min<uint32_t>(corruptPercent, 100);
    faultConfig.delayMs = delayMs;
}

bool FaultInjector::countRecordAnswer()
{
    if (faultConfig.resetAfterRecords == 0)
        return false;
    ++recordAnswers;
    // Equality makes this true once, at the N-th record, and not for later ones.
    return recordAnswers == faultConfig.resetAfterRecords;
}

} // namespace boardsim
