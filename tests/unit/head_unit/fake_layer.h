#pragma once

// A stand-in for the protocol layer's exports: it records the calls the head unit makes and
// answers queries, captions and list reads from values the test sets.

#include "qv_list_entry.h"
#include "qvhost/protocol_layer_library.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace headunittest
{

/** What the fake layer records and answers. One at a time: the entry points are free
    functions that find it through a module pointer, set for the object's lifetime. */
class FakeLayer
{
public:
    FakeLayer();
    ~FakeLayer();

    FakeLayer(const FakeLayer&) = delete;
    FakeLayer& operator=(const FakeLayer&) = delete;

    /** The entry point table the host is given. */
    qvhost::LayerEntryPoints entryPoints() const;

    /** Every call, in order, written as "Name(arg, ...)". */
    std::vector<std::string> calls;
    /** The QV_OperateCommand calls only, as "code,arg". */
    std::vector<std::string> commands;
    /** An entry of commands: "code,arg". */
    static std::string command(int code, int arg);

    /** The window and messages given to QV_SetApplicationInfor. */
    HWND window = nullptr;
    UINT dataMessage = 0;
    UINT notifyMessage = 0;

    /** Results of QV_OperateCommand by code (0 for the others). */
    std::map<int, int> results;
    /** Caption texts by id. */
    std::map<int, std::u16string> captions;
    /** Caption numbers by id (0xFFFF for the others). */
    std::map<int, int> captionNumbers;
    /** The host list rows that QV_GetListData hands out. */
    std::vector<ListEntry> rows;
    /** What QV_GetListData returns: 0 when the page is in the same folder as the one before. */
    int listDirection = 0;

    /** Called inside QV_OperateCommand (code, arg) and QV_SetUpdateStartID (-1, number, kind)
        after the call is recorded, so that a test can post what the layer would post during
        the call. */
    std::function<void(int code, int arg, int kind)> onCall;

    /** Posts a notification to the host window, as the layer does. */
    void post(int code, intptr_t value = 0) const;

    /** Posts what the layer posts for a move whose page it shows at once: the folder shown
        (value 1 at the root), then the page as complete() does. */
    void publish(std::vector<ListEntry> pageRows, int position, int total, bool atRoot,
                 int direction = 0);

    /** Posts what the layer posts when the last record of a page has come: the position, the
        total and the page; rows, position and total become what the queries and
        QV_GetListData give. */
    void complete(std::vector<ListEntry> pageRows, int position, int total, int direction = 0);

    /** The fake that is alive. */
    static FakeLayer* current;
};

/** A list row for rows; its position is its number unless given. */
ListEntry makeRow(uint32_t number, const std::u16string& name, bool isFolder,
                  bool isPlaying = false, bool highlighted = false, uint32_t position = 0);

} // namespace headunittest
