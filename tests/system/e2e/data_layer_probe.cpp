#include "data_layer_probe.h"

namespace e2e
{

namespace
{

using GetStatisticsFunction = decltype(&DATALAYER_GetStatistics);

/** Calls look with the library's DATALAYER_GetStatistics (none when the
    library lacks it), holding a reference of the library only meanwhile. */
template <typename Look> void withStatisticsEntry(Look look)
{
    HMODULE module = LoadLibraryW(TEXT("QV_Media_DataLayer.dll"));
    GetStatisticsFunction getStatistics = nullptr;
    if (module != nullptr)
        getStatistics = reinterpret_cast<GetStatisticsFunction>(
            reinterpret_cast<void (*)()>(GetProcAddress(module, "DATALAYER_GetStatistics")));
    look(getStatistics);
    if (module != nullptr)
        FreeLibrary(module);
}

} // namespace

bool DataLayerProbe::isRealDataLayer() const
{
    bool real = false;
    withStatisticsEntry([&](GetStatisticsFunction getStatistics)
                        { real = getStatistics != nullptr; });
    return real;
}

QvDataLayerStatistics DataLayerProbe::statistics() const
{
    QvDataLayerStatistics counts{};
    withStatisticsEntry(
        [&](GetStatisticsFunction getStatistics)
        {
            if (getStatistics != nullptr)
                getStatistics(&counts);
        });
    return counts;
}

} // namespace e2e
