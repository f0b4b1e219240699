/*
 * Reads the data layer's statistics through a function looked up at run time, holding the module
 * from construction to destruction.
 */
#include "data_layer_probe.h"

namespace e2e
{

DataLayerProbe::DataLayerProbe() : module(LoadLibraryW(TEXT("QV_Media_DataLayer.dll")))
{
    // Without the module or the export, getStatistics stays null.
    if (module != nullptr)
        getStatistics = reinterpret_cast<decltype(&DATALAYER_GetStatistics)>(
            reinterpret_cast<void (*)()>(GetProcAddress(module, "DATALAYER_GetStatistics")));
}

DataLayerProbe::~DataLayerProbe()
{
    if (module != nullptr)
        FreeLibrary(module);
}

QvDataLayerStatistics DataLayerProbe::statistics() const
{
    QvDataLayerStatistics counts{};
    if (getStatistics != nullptr)
        getStatistics(&counts);
    return counts;
}

} // namespace e2e
