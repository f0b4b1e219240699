/*
 * Allocates each InfoMedia on the heap and returns it as a Ptr.
 */
#include "hxcom/info_media.h"

InfoMedia::Ptr InfoMedia::obtain()
{
    return new InfoMedia();
}

InfoMedia::~InfoMedia() = default;
