/*
 * Both sends funnel into record, which copies the bytes with the buffer's address and the variant,
 * then answers with that variant's fixed result, so a caller can tell from the return value alone
 * which send ran.
 */
#include "recording_sender.h"

using namespace qvlayer;

int32_t RecordingSender::sendNormal(uint8_t* packet, int32_t length)
{
    return record(qvwire::packets::SendVariant::normal, packet, length);
}

int32_t RecordingSender::sendQuick(uint8_t* packet, int32_t length)
{
    return record(qvwire::packets::SendVariant::quick, packet, length);
}

int32_t RecordingSender::resultOf(qvwire::packets::SendVariant variant)
{
    return variant == qvwire::packets::SendVariant::quick ? quickResult : normalResult;
}

int32_t RecordingSender::record(qvwire::packets::SendVariant variant, const uint8_t* packet,
                                int32_t length)
{
    sent.push_back({variant, packet, std::vector<uint8_t>(packet, packet + length)});
    return resultOf(variant);
}
