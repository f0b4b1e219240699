#pragma once

// One slot of the shown page, or one fetch request for records.

#include "browse/browse_numbers.h"

#include <cstdint>

namespace qvlayer
{

/** One slot of the shown page, or one fetch request for records.

    As a page slot it names the item shown in that row (number
    browse::noNumber: an empty slot); as a fetch request it names the first folder or file asked
    for and how many records follow it. */
struct ListSlot
{
    /** Folder or file number; browse::noNumber for an empty slot. */
    uint32_t number = browse::noNumber;
    /** In a fetch request the number of records asked for (at most 21); 0 in page slots. */
    uint8_t count = 0;
    /** 1 for a folder, 0 for a file. */
    uint8_t isFolder = 0;

    /** True when the slot holds no item. */
    bool isEmpty() const { return number == browse::noNumber; }
};

} // namespace qvlayer
