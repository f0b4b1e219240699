/*
 * Both send calls pass their variant to one record step, which copies the bytes at once, so
 * reusing the buffer later leaves the log unchanged, and which returns the result fixed for that
 * variant.
 */
#include "recording_sender.h"

using namespace qvlayer;

int32_t RecordingSender::sendNormal(uint8_t* packet, int32_t length)
{
    return record(packets::SendVariant::normal, packet, length);
}

int32_t RecordingSender::sendQuick(uint8_t* packet, int32_t length)
{
    return record(packets::SendVariant::quick, packet, length);
}

int32_t RecordingSender::resultOf(packets::SendVariant variant)
{
    return variant == packets::SendVariant::quick ? quickResult : normalResult;
}

int32_t RecordingSender::record(packets::SendVariant variant, const uint8_t* packet, int32_t length)
{
    sent.push_back({variant, packet, std::vector<uint8_t>(packet, packet + length)});
    return resultOf(variant);
}
