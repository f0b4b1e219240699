// The host reads InfoMedia by byte offset: on the head unit's 32-bit build
// the fields the device fills sit at 12 (change mask) to 48 (video title).

#include "hxcom/info_media.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

namespace
{

// Checks where the fields of InfoMedia lie in memory, since adding, removing or reordering a
// member would shift what the host reads. A table pairs each field with its expected offset and a
// function that takes its address in a live record; offsetIn turns that address into a distance
// from the start.
struct FieldOffset
{
    const char* field;
    size_t offset;
    const void* (*address)(const InfoMedia&);
};

size_t offsetIn(const InfoMedia& media, const void* field)
{
    return static_cast<size_t>(static_cast<const char*>(field) -
                               reinterpret_cast<const char*>(&media));
}

// The fields sit four bytes apart: six numbers from 12 end at 36, where text1 starts, and three
// more steps lead to videoTitle at 48.
const FieldOffset fieldOffsets[] = {
    {"changeMask", 12, [](const InfoMedia& m) -> const void* { return &m.changeMask; }},
    {"mediaState", 16, [](const InfoMedia& m) -> const void* { return &m.mediaState; }},
    {"trackValueA", 20, [](const InfoMedia& m) -> const void* { return &m.trackValueA; }},
    {"trackValueB", 24, [](const InfoMedia& m) -> const void* { return &m.trackValueB; }},
    {"modeCode", 28, [](const InfoMedia& m) -> const void* { return &m.modeCode; }},
    {"mediaType", 32, [](const InfoMedia& m) -> const void* { return &m.mediaType; }},
    {"text1", 36, [](const InfoMedia& m) -> const void* { return &m.text1; }},
    {"text2", 40, [](const InfoMedia& m) -> const void* { return &m.text2; }},
    {"text3", 44, [](const InfoMedia& m) -> const void* { return &m.text3; }},
    {"videoTitle", 48, [](const InfoMedia& m) -> const void* { return &m.videoTitle; }},
};

} // namespace

TEST(InfoMediaLayout, EveryFieldLiesAtTheHostsByteOffset)
{
    // With 8-byte pointers the strings are wider and the offsets no longer apply.
    if (sizeof(void*) != 4)
        GTEST_SKIP() << "the host's offsets are those of a 32-bit build";
    const InfoMedia::Ptr media = InfoMedia::obtain();
    for (const FieldOffset& row : fieldOffsets)
        EXPECT_EQ(offsetIn(*media, row.address(*media)), row.offset) << row.field;
}

// The steps of four from text1 onwards hold only while a juce::String is a single pointer.
TEST(InfoMediaLayout, TheTextsAreOnePointerEach)
{
    EXPECT_EQ(sizeof(juce::String), sizeof(void*));
    EXPECT_EQ(sizeof(int32_t), 4u);
}
