#pragma once

// A look at the data layer that the protocol layer has loaded.

#include "qv_data_layer.h"

namespace e2e
{

/** Reads the statistics of the loaded "QV_Media_DataLayer.dll" (the same
    module the protocol layer loaded, found the same way). Each look takes a
    reference of the library for its own duration only, so that the probe
    never keeps the data layer loaded behind the protocol layer's back. Only
    the real data layer has DATALAYER_GetStatistics. */
class DataLayerProbe
{
public:
    /** Whether the loaded data layer is the real one (it has statistics). */
    bool isRealDataLayer() const;

    /** The counts of the current link; all zero when there are none. */
    QvDataLayerStatistics statistics() const;
};

} // namespace e2e
