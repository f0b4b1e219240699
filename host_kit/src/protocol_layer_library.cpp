#include "qvhost/protocol_layer_library.h"

#include "layer_call_slots.h"

#include <type_traits>

namespace qvhost
{

namespace
{

/** Stores an entry point's address in its typed slot of the table. */
template <auto Slot> void storeEntryPoint(LayerEntryPoints& table, FARPROC address)
{
    using Function = std::remove_reference_t<decltype(table.*Slot)>;
    table.*Slot = reinterpret_cast<Function>(reinterpret_cast<void*>(address));
}

/** The row of the export in slot Member; a plain row is not traced. */
template <auto Member> constexpr LayerExport traced(const char* name)
{
    return {name, &storeEntryPoint<Member>, &calls::installTrace<Member>, &calls::makeCall<Member>};
}
template <auto Member> constexpr LayerExport plain(const char* name)
{
    return {name, &storeEntryPoint<Member>, &calls::installPlain<Member>, &calls::makeCall<Member>};
}

/** The 24 exports in ordinal order (sorted by name). The frames from the board are handed over
    by every host itself, so QV_ReceiveDataFromUart writes no call into a trace. */
const LayerExport exportRows[] = {
    traced<&LayerEntryPoints::activeDevice>("QV_ActiveDevice"),
    traced<&LayerEntryPoints::changeBaud>("QV_ChangeBaud"),
    traced<&LayerEntryPoints::closeSerial>("QV_CloseSerial"),
    traced<&LayerEntryPoints::connectDevice>("QV_ConnectDevice"),
    traced<&LayerEntryPoints::dacMute>("QV_DacMute"),
    traced<&LayerEntryPoints::disconnectDevice>("QV_DisconnectDevice"),
    traced<&LayerEntryPoints::getCaption>("QV_GetCaption"),
    traced<&LayerEntryPoints::getListData>("QV_GetListData"),
    traced<&LayerEntryPoints::ifInDiscSrc>("QV_IfInDiscSrc"),
    traced<&LayerEntryPoints::openSerial>("QV_OpenSerial"),
    traced<&LayerEntryPoints::operateCommand>("QV_OperateCommand"),
    plain<&LayerEntryPoints::receiveDataFromUart>("QV_ReceiveDataFromUart"),
    traced<&LayerEntryPoints::scanOrClearDeviceData>("QV_ScanOrClearDeviceData"),
    traced<&LayerEntryPoints::sendToInforbar>("QV_SendToInforbar"),
    traced<&LayerEntryPoints::sendXYToMpeg>("QV_Send_X_Y_To_Mpeg"),
    traced<&LayerEntryPoints::setApplicationInfor>("QV_SetApplicationInfor"),
    traced<&LayerEntryPoints::setDeviceType>("QV_SetDeviceType"),
    traced<&LayerEntryPoints::setKeyNothing>("QV_SetKey_Nothing"),
    traced<&LayerEntryPoints::setListInfo>("QV_SetListInfo"),
    traced<&LayerEntryPoints::setOsdhModule>("QV_SetOSDHModule"),
    traced<&LayerEntryPoints::setUpdateStartId>("QV_SetUpdateStartID"),
    traced<&LayerEntryPoints::setViewHandAndRect>("QV_SetViewHandAndRECT"),
    traced<&LayerEntryPoints::showOrHideVideo>("QV_ShowOrHideVideo"),
    traced<&LayerEntryPoints::iPodIdentify>("QV_iPodIdentify"),
};

static_assert(sizeof(exportRows) / sizeof(exportRows[0]) == ProtocolLayerLibrary::exportCount,
              "the layer has 24 exports");

} // namespace

std::unique_ptr<ProtocolLayerLibrary> ProtocolLayerLibrary::load(std::string& error)
{
    HMODULE module = LoadLibraryW(libraryName);
    if (module == nullptr)
    {
        error = "cannot load QV_Media_ProtocolLayer.dll (libQV_Media_ProtocolLayer.so)";
        return nullptr;
    }
    std::unique_ptr<ProtocolLayerLibrary> library(new ProtocolLayerLibrary(module));
    std::string missing;
    for (const LayerExport& row : exportRows)
    {
        FARPROC address = GetProcAddress(module, row.name);
        if (address == nullptr)
            missing += missing.empty() ? row.name : std::string(", ") + row.name;
        else
            row.store(library->exports, address);
    }
    if (!missing.empty())
    {
        error = "QV_Media_ProtocolLayer.dll lacks " + missing;
        return nullptr;
    }
    return library;
}

ProtocolLayerLibrary::ProtocolLayerLibrary(HMODULE module) : module(module) {}

ProtocolLayerLibrary::~ProtocolLayerLibrary()
{
    FreeLibrary(module);
}

const char* ProtocolLayerLibrary::exportName(int index)
{
    if (index < 0 || index >= exportCount)
        return nullptr;
    return exportRows[index].name;
}

const LayerExport& ProtocolLayerLibrary::exportRow(int index)
{
    return exportRows[index];
}

} // namespace qvhost
