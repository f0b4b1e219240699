// The public headers agree between C and C++: the row layout, and the pointer
// types of the 24 exports.
#include "qv_media_protocol_layer.h"

#include "c_view.h"

#include <gtest/gtest.h>

#include <array>
#include <type_traits>

namespace
{

// Compares the type of the declared function's address with the matching _Fn pointer type while
// compiling, so a change to only one of the two declarations stops the build. For QV_DacMute it
// checks decltype(&QV_DacMute) against QV_DacMute_Fn and names "QV_DacMute_Fn" in the error. The
// comparison is exact: a differing parameter, return type or const-qualified pointee is enough to
// fail it.
#define QV_SAME_TYPE(name)                                                                         \
    static_assert(std::is_same<decltype(&name), name##_Fn>::value, #name "_Fn")
QV_SAME_TYPE(QV_ActiveDevice);
QV_SAME_TYPE(QV_ChangeBaud);
QV_SAME_TYPE(QV_CloseSerial);
QV_SAME_TYPE(QV_ConnectDevice);
QV_SAME_TYPE(QV_DacMute);
QV_SAME_TYPE(QV_DisconnectDevice);
QV_SAME_TYPE(QV_GetCaption);
QV_SAME_TYPE(QV_GetListData);
QV_SAME_TYPE(QV_IfInDiscSrc);
QV_SAME_TYPE(QV_OpenSerial);
QV_SAME_TYPE(QV_OperateCommand);
QV_SAME_TYPE(QV_ReceiveDataFromUart);
QV_SAME_TYPE(QV_ScanOrClearDeviceData);
QV_SAME_TYPE(QV_SendToInforbar);
QV_SAME_TYPE(QV_Send_X_Y_To_Mpeg);
QV_SAME_TYPE(QV_SetApplicationInfor);
QV_SAME_TYPE(QV_SetDeviceType);
QV_SAME_TYPE(QV_SetKey_Nothing);
QV_SAME_TYPE(QV_SetListInfo);
QV_SAME_TYPE(QV_SetOSDHModule);
QV_SAME_TYPE(QV_SetUpdateStartID);
QV_SAME_TYPE(QV_SetViewHandAndRECT);
QV_SAME_TYPE(QV_ShowOrHideVideo);
QV_SAME_TYPE(QV_iPodIdentify);
#undef QV_SAME_TYPE

TEST(PublicHeaders, CLaysOutListEntryAsCppDoes)
{
    // The order of these offsets has to match the order in which cViewListEntryOffsets writes its
    // own, because the arrays are compared index by index.
    const std::array<size_t, cViewListEntryFields> cpp = {
        offsetof(ListEntry, number),      offsetof(ListEntry, name),
        offsetof(ListEntry, isFolder),    offsetof(ListEntry, isPlaying),
        offsetof(ListEntry, reserved518), offsetof(ListEntry, itemType),
        offsetof(ListEntry, position),    offsetof(ListEntry, highlighted),
        offsetof(ListEntry, reserved529)};
    std::array<size_t, cViewListEntryFields> c{};
    // The callee gets a bare pointer without a size, so both sides must agree on
    // cViewListEntryFields or the write would run past the array.
    cViewListEntryOffsets(c.data());

    // Padding after the last field does not show in any offset, and it would shift every row but
    // the first in an array of entries; hence the size is compared as well.
    EXPECT_EQ(sizeof(ListEntry), cViewListEntrySize());
    EXPECT_EQ(cpp, c);
}

TEST(PublicHeaders, CReachesEveryExportThroughTheHeaderTypes)
{
    // The pointer is dereferenced at once, so cViewExports must return a real table. Each entry is
    // then compared with the address seen from C++, which catches two swapped entries even where
    // their function types are the same.
    const QvTestLayerExports& c = *cViewExports();
    EXPECT_EQ(&QV_ActiveDevice, c.ActiveDevice);
    EXPECT_EQ(&QV_ChangeBaud, c.ChangeBaud);
    EXPECT_EQ(&QV_CloseSerial, c.CloseSerial);
    EXPECT_EQ(&QV_ConnectDevice, c.ConnectDevice);
    EXPECT_EQ(&QV_DacMute, c.DacMute);
    EXPECT_EQ(&QV_DisconnectDevice, c.DisconnectDevice);
    EXPECT_EQ(&QV_GetCaption, c.GetCaption);
    EXPECT_EQ(&QV_GetListData, c.GetListData);
    EXPECT_EQ(&QV_IfInDiscSrc, c.IfInDiscSrc);
    EXPECT_EQ(&QV_OpenSerial, c.OpenSerial);
    EXPECT_EQ(&QV_OperateCommand, c.OperateCommand);
    EXPECT_EQ(&QV_ReceiveDataFromUart, c.ReceiveDataFromUart);
    EXPECT_EQ(&QV_ScanOrClearDeviceData, c.ScanOrClearDeviceData);
    EXPECT_EQ(&QV_SendToInforbar, c.SendToInforbar);
    EXPECT_EQ(&QV_Send_X_Y_To_Mpeg, c.Send_X_Y_To_Mpeg);
    EXPECT_EQ(&QV_SetApplicationInfor, c.SetApplicationInfor);
    EXPECT_EQ(&QV_SetDeviceType, c.SetDeviceType);
    EXPECT_EQ(&QV_SetKey_Nothing, c.SetKey_Nothing);
    EXPECT_EQ(&QV_SetListInfo, c.SetListInfo);
    EXPECT_EQ(&QV_SetOSDHModule, c.SetOSDHModule);
    EXPECT_EQ(&QV_SetUpdateStartID, c.SetUpdateStartID);
    EXPECT_EQ(&QV_SetViewHandAndRECT, c.SetViewHandAndRECT);
    EXPECT_EQ(&QV_ShowOrHideVideo, c.ShowOrHideVideo);
    EXPECT_EQ(&QV_iPodIdentify, c.iPodIdentify);
}

} // namespace
