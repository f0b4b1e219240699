#include "fake_layer.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace headunittest
{

FakeLayer* FakeLayer::current = nullptr;

namespace
{

template <typename... Args> void record(const char* name, Args... args)
{
    std::ostringstream text;
    text << name << "(";
    // The fold runs left to right, so index is 0 just for the first argument: an id of 1 and a
    // flag of 0 give "ActiveDevice(1, 0)", and no arguments give "DisconnectDevice()".
    int index = 0;
    ((text << (index++ == 0 ? "" : ", ") << args), ...);
    text << ")";
    FakeLayer::current->calls.push_back(text.str());
}

int activeDevice(int id, int active)
{
    record("ActiveDevice", id, active);
    return 0;
}

int disconnectDevice()
{
    record("DisconnectDevice");
    return 1;
}

void getCaption(int id, WCHAR** buffer, int* number)
{
    const auto it = FakeLayer::current->captions.find(id);
    std::fill(*buffer, *buffer + 256, u'\0');
    if (it != FakeLayer::current->captions.end())
        std::copy(it->second.begin(), it->second.begin() + std::min<size_t>(it->second.size(), 254),
                  *buffer);
    if (number != nullptr)
    {
        const auto numbered = FakeLayer::current->captionNumbers.find(id);
        *number = numbered != FakeLayer::current->captionNumbers.end() ? numbered->second : 0xFFFF;
    }
}

int getListData(int* count, ListEntry* rows)
{
    // Rows are copied without regard to the receiver's room, so a test must not set more of them
    // than the receiver has space for.
    const std::vector<ListEntry>& source = FakeLayer::current->rows;
    std::copy(source.begin(), source.end(), rows);
    *count = static_cast<int>(source.size());
    return FakeLayer::current->listDirection;
}

int ifInDiscSrc(int inSource)
{
    record("IfInDiscSrc", inSource);
    return 0;
}

int operateCommand(int code, int arg)
{
    FakeLayer& layer = *FakeLayer::current;
    layer.commands.push_back(FakeLayer::command(code, arg));
    if (layer.onCall)
        layer.onCall(code, arg, 0);
    // Looked up after onCall, so a callback that changes results also changes what this very call
    // returns.
    const auto it = layer.results.find(code);
    return it == layer.results.end() ? 0 : it->second;
}

int setUpdateStartId(int number, int isFolder)
{
    FakeLayer& layer = *FakeLayer::current;
    layer.commands.push_back("start " + std::to_string(number) + "," + std::to_string(isFolder));
    if (layer.onCall)
        layer.onCall(-1, number, isFolder);
    return 0;
}

int receiveDataFromUart(int handle, int length)
{
    record("ReceiveDataFromUart", handle, length);
    return 0;
}

void setApplicationInfor(HWND window, UINT dataMessage, UINT notifyMessage, int extra)
{
    FakeLayer::current->window = window;
    FakeLayer::current->dataMessage = dataMessage;
    FakeLayer::current->notifyMessage = notifyMessage;
    // The handle's value is not known beforehand, so a fixed word is logged that a test can
    // compare.
    record("SetApplicationInfor", "window", dataMessage, notifyMessage, extra);
}

int setDeviceType(int type)
{
    record("SetDeviceType", type);
    return 1;
}

int setListInfo(int rows, int report)
{
    record("SetListInfo", rows, report);
    return 0;
}

} // namespace

FakeLayer::FakeLayer()
{
    current = this;
}

FakeLayer::~FakeLayer()
{
    current = nullptr;
}

qvhost::LayerEntryPoints FakeLayer::entryPoints() const
{
    qvhost::LayerEntryPoints table;
    table.activeDevice = &activeDevice;
    table.disconnectDevice = &disconnectDevice;
    table.getCaption = &getCaption;
    table.getListData = &getListData;
    table.ifInDiscSrc = &ifInDiscSrc;
    table.operateCommand = &operateCommand;
    table.receiveDataFromUart = &receiveDataFromUart;
    table.setApplicationInfor = &setApplicationInfor;
    table.setDeviceType = &setDeviceType;
    table.setListInfo = &setListInfo;
    table.setUpdateStartId = &setUpdateStartId;
    return table;
}

void FakeLayer::post(int code, intptr_t value) const
{
    PostMessageW(window, notifyMessage, static_cast<WPARAM>(code), static_cast<LPARAM>(value));
}

std::string FakeLayer::command(int code, int arg)
{
    return std::to_string(code) + "," + std::to_string(arg);
}

void FakeLayer::publish(std::vector<ListEntry> pageRows, int position, int total, bool atRoot,
                        int direction)
{
    post(QV_NOTIFY_FOLDER_SHOWN, atRoot ? 1 : 0);
    complete(std::move(pageRows), position, total, direction);
}

void FakeLayer::complete(std::vector<ListEntry> pageRows, int position, int total, int direction)
{
    // The fields are filled before posting because the host reads them when it handles the
    // messages, which are merely queued here. A second page completed before the first one's
    // messages are pumped replaces its rows.
    rows = std::move(pageRows);
    results[QV_CMD_GET_LIST_POSITION] = position;
    results[QV_CMD_GET_LIST_TOTAL] = total;
    listDirection = direction;
    post(QV_NOTIFY_LIST_POSITION);
    post(QV_NOTIFY_PAGE_TOTAL, total);
    post(QV_NOTIFY_LIST_READY, 6);
}

ListEntry makeRow(uint32_t number, const std::u16string& name, bool isFolder, bool isPlaying,
                  bool highlighted, uint32_t position)
{
    ListEntry row;
    // Zeroing leaves the name terminated and the fields not set below at 0. The name's length is
    // not checked, so it must be shorter than row.name.
    std::memset(&row, 0, sizeof(row));
    row.number = number;
    std::copy(name.begin(), name.end(), row.name);
    row.isFolder = isFolder ? 1 : 0;
    row.isPlaying = isPlaying ? 1 : 0;
    row.highlighted = highlighted ? 1 : 0;
    row.itemType = isFolder ? 1 : 2;
    row.position = position != 0 ? position : number;
    return row;
}

} // namespace headunittest
