#!/bin/bash
# Checks that the library defines exactly the 24 exports and nothing else of
# ours, and that the .def file numbers them 1 to 24 in name order.
set -euo pipefail
library=$1
def=$2
expected="QV_ActiveDevice QV_ChangeBaud QV_CloseSerial QV_ConnectDevice QV_DacMute
QV_DisconnectDevice QV_GetCaption QV_GetListData QV_IfInDiscSrc QV_OpenSerial QV_OperateCommand
QV_ReceiveDataFromUart QV_ScanOrClearDeviceData QV_SendToInforbar QV_Send_X_Y_To_Mpeg
QV_SetApplicationInfor QV_SetDeviceType QV_SetKey_Nothing QV_SetListInfo QV_SetOSDHModule
QV_SetUpdateStartID QV_SetViewHandAndRECT QV_ShowOrHideVideo QV_iPodIdentify"
expected_sorted=$(echo $expected | tr ' ' '\n' | LC_ALL=C sort)
# Defined dynamic symbols, less the linker's own markers.
actual=$(nm -D --defined-only "$library" | awk '{print $3}' | grep -v '^_' | LC_ALL=C sort)
if [ "$actual" != "$expected_sorted" ]; then
    echo "exported symbols differ:"; diff <(echo "$expected_sorted") <(echo "$actual") || true; exit 1
fi
def_names=$(awk '/@/{print $1}' "$def")
def_ordinals=$(awk '/@/{sub("@","",$2); print $2}' "$def" | tr '\n' ' ')
[ "$def_names" == "$expected_sorted" ] || { echo "def names not in name order"; exit 1; }
[ "$def_ordinals" == "$(seq -s ' ' 1 24) " ] || { echo "def ordinals not 1..24: $def_ordinals"; exit 1; }
echo "24 exports, ordinals 1 to 24 in name order"
