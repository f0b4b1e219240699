#include "boardsim/fault_injector.h"

#include <algorithm>

namespace boardsim
{

FaultInjector::FaultInjector(const FaultConfig& config) : config_(config), random_(config.seed)
{
    config_.dropPercent = std::min<uint32_t>(config_.dropPercent, 100);
    config_.corruptPercent = std::min<uint32_t>(config_.corruptPercent, 100);
}

FrameFate FaultInjector::apply(std::vector<uint8_t>& frame)
{
    // Four draws per frame, always, so that one decision never shifts the next.
    const uint32_t dropRoll = random_() % 100;
    const uint32_t corruptRoll = random_() % 100;
    const uint32_t where = random_();
    const uint32_t flip = 1 + random_() % 255;

    FrameFate fate;
    if (dropRoll < config_.dropPercent)
    {
        fate.dropped = true;
        return fate;
    }
    if (corruptRoll < config_.corruptPercent && !frame.empty())
    {
        fate.corrupted = true;
        fate.corruptedIndex = where % frame.size();
        frame[fate.corruptedIndex] = static_cast<uint8_t>(frame[fate.corruptedIndex] ^ flip);
    }
    return fate;
}

bool FaultInjector::countRecordAnswer()
{
    if (config_.resetAfterRecords == 0)
        return false;
    ++recordAnswers_;
    return recordAnswers_ == config_.resetAfterRecords;
}

} // namespace boardsim
