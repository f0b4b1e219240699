#pragma once

// A look at the data layer that the protocol layer has loaded.

#include "qv_data_layer.h"

namespace e2e
{

/** Holds a reference to the loaded "QV_Media_DataLayer.dll" (the same module
    the protocol layer loaded, found the same way) and reads its statistics.
    Only the real data layer has DATALAYER_GetStatistics. */
class DataLayerProbe
{
public:
    /** Loads the data layer by name and looks up DATALAYER_GetStatistics. */
    DataLayerProbe();

    /** Releases the reference. */
    ~DataLayerProbe();

    DataLayerProbe(const DataLayerProbe&) = delete;
    DataLayerProbe& operator=(const DataLayerProbe&) = delete;

    /** Whether the loaded data layer is the real one (it has statistics). */
    bool isRealDataLayer() const { return getStatistics != nullptr; }

    /** The counts of the current link; all zero when there are none. */
    QvDataLayerStatistics statistics() const;

private:
    HMODULE module = nullptr;
    decltype(&DATALAYER_GetStatistics) getStatistics = nullptr;
};

} // namespace e2e
