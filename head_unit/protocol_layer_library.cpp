/*
 * Loads the protocol layer at run time and fills a typed table with the addresses of its exports.
 * One static table pairs each export name with a function that stores into the matching slot; load
 * walks it, and exportName reads names from it. The object returned owns the module, so it must
 * outlive every call made through its entry points.
 */
#include "protocol_layer_library.h"

#include <type_traits>

namespace headunit
{

namespace
{

/** Stores an entry point's address in its typed slot of the table. */
template <auto Slot> void storeEntryPoint(LayerEntryPoints& table, FARPROC address)
{
    using Function = std::remove_reference_t<decltype(table.*Slot)>;
    // The slot's own type gives the signature to cast to, so a row cannot store a wrongly typed
    // pointer, though it can still pair a name with the wrong slot. The step through void* makes
    // the conversion explicit between unrelated function types.
    table.*Slot = reinterpret_cast<Function>(reinterpret_cast<void*>(address));
}

/** One export: its name and where its address goes. */
struct ExportRow
{
    const char* name;
    void (*store)(LayerEntryPoints&, FARPROC);
};

/** The 24 exports in ordinal order (sorted by name). */
const ExportRow kExports[] = {
    {"QV_ActiveDevice", &storeEntryPoint<&LayerEntryPoints::activeDevice>},
    {"QV_ChangeBaud", &storeEntryPoint<&LayerEntryPoints::changeBaud>},
    {"QV_CloseSerial", &storeEntryPoint<&LayerEntryPoints::closeSerial>},
    {"QV_ConnectDevice", &storeEntryPoint<&LayerEntryPoints::connectDevice>},
    {"QV_DacMute", &storeEntryPoint<&LayerEntryPoints::dacMute>},
    {"QV_DisconnectDevice", &storeEntryPoint<&LayerEntryPoints::disconnectDevice>},
    {"QV_GetCaption", &storeEntryPoint<&LayerEntryPoints::getCaption>},
    {"QV_GetListData", &storeEntryPoint<&LayerEntryPoints::getListData>},
    {"QV_IfInDiscSrc", &storeEntryPoint<&LayerEntryPoints::ifInDiscSrc>},
    {"QV_OpenSerial", &storeEntryPoint<&LayerEntryPoints::openSerial>},
    {"QV_OperateCommand", &storeEntryPoint<&LayerEntryPoints::operateCommand>},
    {"QV_ReceiveDataFromUart", &storeEntryPoint<&LayerEntryPoints::receiveDataFromUart>},
    {"QV_ScanOrClearDeviceData", &storeEntryPoint<&LayerEntryPoints::scanOrClearDeviceData>},
    {"QV_SendToInforbar", &storeEntryPoint<&LayerEntryPoints::sendToInforbar>},
    {"QV_Send_X_Y_To_Mpeg", &storeEntryPoint<&LayerEntryPoints::sendXYToMpeg>},
    {"QV_SetApplicationInfor", &storeEntryPoint<&LayerEntryPoints::setApplicationInfor>},
    {"QV_SetDeviceType", &storeEntryPoint<&LayerEntryPoints::setDeviceType>},
    {"QV_SetKey_Nothing", &storeEntryPoint<&LayerEntryPoints::setKeyNothing>},
    {"QV_SetListInfo", &storeEntryPoint<&LayerEntryPoints::setListInfo>},
    {"QV_SetOSDHModule", &storeEntryPoint<&LayerEntryPoints::setOsdhModule>},
    {"QV_SetUpdateStartID", &storeEntryPoint<&LayerEntryPoints::setUpdateStartId>},
    {"QV_SetViewHandAndRECT", &storeEntryPoint<&LayerEntryPoints::setViewHandAndRect>},
    {"QV_ShowOrHideVideo", &storeEntryPoint<&LayerEntryPoints::showOrHideVideo>},
    {"QV_iPodIdentify", &storeEntryPoint<&LayerEntryPoints::iPodIdentify>},
};

// exportName checks its index against kExportCount, not the table's size, so the two must agree or
// it could read past the end.
static_assert(sizeof(kExports) / sizeof(kExports[0]) == ProtocolLayerLibrary::kExportCount,
              "the layer has 24 exports");

} // namespace

std::unique_ptr<ProtocolLayerLibrary> ProtocolLayerLibrary::load(std::string& error)
{
    HMODULE module = LoadLibraryW(kLibraryName);
    if (module == nullptr)
    {
        error = "cannot load QV_Media_ProtocolLayer.dll (libQV_Media_ProtocolLayer.so)";
        return nullptr;
    }
    // Takes ownership before the lookups, so that the early return for missing exports also
    // unloads the module.
    std::unique_ptr<ProtocolLayerLibrary> library(new ProtocolLayerLibrary(module));
    std::string missing;
    // Goes on after a missing export, so that one message names them all, separated by commas.
    for (const ExportRow& row : kExports)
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
    // The stored addresses point into this module; a copy of the table must not be called
    // afterwards.
    FreeLibrary(module);
}

const char* ProtocolLayerLibrary::exportName(int index)
{
    // Index 0 gives QV_ActiveDevice and 23 gives QV_iPodIdentify; -1 and 24 give null.
    if (index < 0 || index >= kExportCount)
        return nullptr;
    return kExports[index].name;
}

} // namespace headunit
