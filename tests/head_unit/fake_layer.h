#pragma once

// A stand-in for the protocol layer's exports: it records the calls the head unit makes and
// answers queries, captions and list reads from values the test sets.

#include "protocol_layer_library.h"
#include "qv_list_entry.h"

#include <map>
#include <string>
#include <vector>

namespace headunit_test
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
    headunit::LayerEntryPoints entryPoints() const;

    /** Every call, in order, written as "Name(arg, ...)". */
    std::vector<std::string> calls;
    /** The QV_OperateCommand calls only, as "code,arg". */
    std::vector<std::string> commands;

    /** The window and messages given to QV_SetApplicationInfor. */
    HWND window = nullptr;
    UINT dataMessage = 0;
    UINT notifyMessage = 0;

    /** Results of QV_OperateCommand by code (0 for the others). */
    std::map<int, int> results;
    /** Caption texts by id. */
    std::map<int, std::u16string> captions;
    /** The host list rows that QV_GetListData hands out. */
    std::vector<ListEntry> rows;

    /** The fake that is alive. */
    static FakeLayer* current;
};

/** A list row for rows. */
ListEntry makeRow(uint32_t number, const std::u16string& name, bool isFolder,
                  bool isPlaying = false, bool highlighted = false);

} // namespace headunit_test
