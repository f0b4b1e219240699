/*
 * Binds a DLL's functions at run time through one table that pairs each export name with a setter
 * for the matching typed member. The constructor loads the library and walks the table once,
 * filling the pointers and noting the names it could not resolve. The destructor releases the
 * library, so pointers taken from the object should not outlive it.
 */
#include "layer_library.h"

#include <iterator>
#include <type_traits>

namespace e2e
{

namespace
{

/** One export: its name and where its address goes. */
struct ExportRow
{
    const char* name;
    // A plain function pointer, so that members of different function types can share one table:
    // each row holds its own instantiation of assignExport.
    void (*assign)(LayerExports& exports, FARPROC address);
};

/** Stores an address looked up by name in the member of its declared type. */
template <auto Member> void assignExport(LayerExports& exports, FARPROC address)
{
    using Pointer = std::remove_reference_t<decltype(exports.*Member)>;
    // Through the generic function pointer type, which converts to any other.
    exports.*Member = reinterpret_cast<Pointer>(reinterpret_cast<void (*)()>(address));
}

/** The exports in ordinal order (their names sorted). */
const ExportRow exportRows[] = {
    {"QV_ActiveDevice", &assignExport<&LayerExports::activeDevice>},
    {"QV_ChangeBaud", &assignExport<&LayerExports::changeBaud>},
    {"QV_CloseSerial", &assignExport<&LayerExports::closeSerial>},
    {"QV_ConnectDevice", &assignExport<&LayerExports::connectDevice>},
    {"QV_DacMute", &assignExport<&LayerExports::dacMute>},
    {"QV_DisconnectDevice", &assignExport<&LayerExports::disconnectDevice>},
    {"QV_GetCaption", &assignExport<&LayerExports::getCaption>},
    {"QV_GetListData", &assignExport<&LayerExports::getListData>},
    {"QV_IfInDiscSrc", &assignExport<&LayerExports::ifInDiscSrc>},
    {"QV_OpenSerial", &assignExport<&LayerExports::openSerial>},
    {"QV_OperateCommand", &assignExport<&LayerExports::operateCommand>},
    {"QV_ReceiveDataFromUart", &assignExport<&LayerExports::receiveDataFromUart>},
    {"QV_ScanOrClearDeviceData", &assignExport<&LayerExports::scanOrClearDeviceData>},
    {"QV_SendToInforbar", &assignExport<&LayerExports::sendToInforbar>},
    {"QV_Send_X_Y_To_Mpeg", &assignExport<&LayerExports::sendXYToMpeg>},
    {"QV_SetApplicationInfor", &assignExport<&LayerExports::setApplicationInfor>},
    {"QV_SetDeviceType", &assignExport<&LayerExports::setDeviceType>},
    {"QV_SetKey_Nothing", &assignExport<&LayerExports::setKeyNothing>},
    {"QV_SetListInfo", &assignExport<&LayerExports::setListInfo>},
    {"QV_SetOSDHModule", &assignExport<&LayerExports::setOsdhModule>},
    {"QV_SetUpdateStartID", &assignExport<&LayerExports::setUpdateStartId>},
    {"QV_SetViewHandAndRECT", &assignExport<&LayerExports::setViewHandAndRect>},
    {"QV_ShowOrHideVideo", &assignExport<&LayerExports::showOrHideVideo>},
    {"QV_iPodIdentify", &assignExport<&LayerExports::iPodIdentify>},
};

} // namespace

LayerLibrary::LayerLibrary() : module(LoadLibraryW(TEXT("QV_Media_ProtocolLayer.dll")))
{
    for (const ExportRow& row : exportRows)
    {
        // Without a module no lookup is made, so a library that fails to load leaves all 24 names
        // in missing, in table order, and loaded() returns false.
        const FARPROC address = module != nullptr ? GetProcAddress(module, row.name) : nullptr;
        if (address == nullptr)
            missing.emplace_back(row.name);
        // Runs for a null address too: the casts keep it null, so the member stays testable before
        // a call.
        row.assign(exports, address);
    }
}

LayerLibrary::~LayerLibrary()
{
    // The constructor does not throw when loading fails, so there may be nothing to release here.
    if (module != nullptr)
        FreeLibrary(module);
}

int LayerLibrary::exportCount()
{
    // Taken from the table, so it needs no loaded library and follows added or removed rows.
    return static_cast<int>(std::size(exportRows));
}

} // namespace e2e
