#pragma once

// The host's services as the layer reaches them: HxCom's DiscApi.

#include "hxcom/disc_api.h"

namespace qvlayer
{

/** The host's service object: the DiscApi instance, which is also the
    AppServiceApi. */
inline DiscApi& hostServices()
{
    return *DiscApi::getInstance();
}

} // namespace qvlayer
