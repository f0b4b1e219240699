#!/bin/bash
# Checks the export and import tables of the Windows QV_Media_ProtocolLayer.dll:
# the module's export name, exactly the 24 host functions with ordinals 1 to 24
# in name order (as the .def file numbers them), and imports from nothing but
# the system, the C run time and the host's two libraries (the data layer is
# loaded at run time, never imported).
#
# usage: check_dll_exports.sh OBJDUMP DLL DEF
set -euo pipefail
objdump=$1
dll=$2
def=$3

fail() {
    echo "$dll: $*" >&2
    exit 1
}

# objdump's labels in the C locale, whatever the system's language.
table=$(LC_ALL=C "$objdump" -p "$dll")

expected="QV_ActiveDevice QV_ChangeBaud QV_CloseSerial QV_ConnectDevice QV_DacMute
QV_DisconnectDevice QV_GetCaption QV_GetListData QV_IfInDiscSrc QV_OpenSerial QV_OperateCommand
QV_ReceiveDataFromUart QV_ScanOrClearDeviceData QV_SendToInforbar QV_Send_X_Y_To_Mpeg
QV_SetApplicationInfor QV_SetDeviceType QV_SetKey_Nothing QV_SetListInfo QV_SetOSDHModule
QV_SetUpdateStartID QV_SetViewHandAndRECT QV_ShowOrHideVideo QV_iPodIdentify"
# "ordinal name" lines, in name order, ordinals 1 to 24.
expected_pairs=$(echo $expected | tr ' ' '\n' | LC_ALL=C sort | awk '{print NR, $1}')

# The .def file must say the same.
def_pairs=$(awk '/@/{sub("@", "", $2); print $2, $1}' "$def")
[ "$def_pairs" == "$expected_pairs" ] || fail "the .def file does not number the 24 exports 1 to 24 in name order"

# The module's own name.
module_name=$(awk '/^Name[ \t]/{print $3; exit}' <<<"$table")
[ "$module_name" == "QV_Media_ProtocolLayer.dll" ] || fail "export name is '$module_name'"

# The export table: its ordinal base and the name table, whose bracketed index
# is the ordinal less the base.
base=$(awk '/^Ordinal Base/{print $3; exit}' <<<"$table")
[ -n "$base" ] || fail "no export table"
actual_pairs=$(awk -v base="$base" '/^\[Ordinal\/Name Pointer\] Table/{on=1; next}
                         on && /^[ \t]*$/{exit}
                         on {gsub(/[][]/, " "); print $1 + base, $2}' <<<"$table" |
    LC_ALL=C sort -n)
if [ "$actual_pairs" != "$expected_pairs" ]; then
    echo "exports differ from the expected 24 (ordinal name):" >&2
    diff <(echo "$expected_pairs") <(echo "$actual_pairs") >&2 || true
    exit 1
fi
address_count=$(awk '/^[ \t]*Export Address Table[ \t]+[0-9a-f]+$/{print $4; exit}' <<<"$table")
[ "$((16#$address_count))" -eq 24 ] || fail "the export address table has $((16#$address_count)) entries"

# The imports: the system's own DLLs, the C run time, HxCom.dll and HxGUI.dll.
allowed='^(kernel32|user32|msvcrt|ucrtbase|api-ms-win-crt-[a-z0-9-]+|hxcom|hxgui)\.dll$'
imports=$(awk '/DLL Name:/{print $3}' <<<"$table" | sort -u)
[ -n "$imports" ] || fail "no import table"
for name in $imports; do
    lower=$(echo "$name" | tr 'A-Z' 'a-z')
    [[ "$lower" =~ $allowed ]] || fail "imports $name"
done

echo "$dll: 24 exports, ordinals 1 to 24 in name order; imports $(echo $imports)"
