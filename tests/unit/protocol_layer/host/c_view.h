#pragma once

// What a plain C translation unit of the public headers sees (c_view.c).

#include "qvtest/layer_exports.h"

#include <stddef.h>

#ifdef __cplusplus
extern "C"
{
#endif

    /** The ListEntry fields in declaration order, as C lays them out. */
    enum
    {
        cViewListEntryFields = 9
    };

    /** sizeof(ListEntry) in C. */
    size_t cViewListEntrySize(void);

    /** offsetof each ListEntry field in C, in declaration order. */
    void cViewListEntryOffsets(size_t offsets[cViewListEntryFields]);

    /** The exports as C took their addresses. */
    const QvTestLayerExports* cViewExports(void);

#ifdef __cplusplus
}
#endif
