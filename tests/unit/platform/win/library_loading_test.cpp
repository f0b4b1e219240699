// LoadLibraryW, GetProcAddress and FreeLibrary: the Windows library names map
// to shared objects, QV_DLL_PATH is searched first, and a missing entry point
// is reported as null.

#include "qv_windows_seams.h"
#include "qvtest/entry_point.h"
#include "qvtest/test_data_layer.h"
#include "scoped_environment.h"

#include <gtest/gtest.h>

namespace
{

const char* const allEntryPoints[] = {"DATALAYER_Connect",           "DATALAYER_Disconnect",
                                      "DATALAYER_SendCommandToMPEG", "DATALAYER_QuickSendCommand",
                                      "DATALAYER_SetWindowMessage",  "DATALAYER_GetCommandData",
                                      "DATALAYER_ServiceActive",     "DATALAYER_SetBaud"};

/** A library handle released at the end of the scope. */
class LoadedLibrary
{
public:
    explicit LoadedLibrary(const char16_t* name) : module(LoadLibraryW(name)) {}
    ~LoadedLibrary()
    {
        if (module != nullptr)
            FreeLibrary(module);
    }
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;
    HMODULE get() const { return module; }

private:
    HMODULE module;
};

TEST(LibraryLoading, LoadsTheDllFromQvDllPathAndReachesItsEntryPoints)
{
    qvtest::TestDataLayer dataLayer;
    LoadedLibrary library(TEXT("QV_Media_DataLayer.dll"));
    ASSERT_NE(library.get(), nullptr);
    for (const char* name : allEntryPoints)
        EXPECT_NE(GetProcAddress(library.get(), name), nullptr) << name;

    // The loaded library is the one the test controls: a call through the
    // looked-up entry point shows up in its records.
    auto connect = entryPoint<ConnectFunction>(library.get(), "DATALAYER_Connect");
    EXPECT_EQ(connect(TEXT("COM5:"), 115200), 0);
    ASSERT_EQ(dataLayer.connectCalls().size(), 1u);
    EXPECT_EQ(dataLayer.connectCalls()[0], std::make_pair(std::u16string(u"COM5:"), 115200));
}

struct NameCase
{
    const char16_t* name;
    bool loads;
};

class LibraryNames : public testing::TestWithParam<NameCase>
{
};

TEST_P(LibraryNames, MapToSharedObjectNames)
{
    qvtest::TestDataLayer dataLayer;
    LoadedLibrary library(GetParam().name);
    EXPECT_EQ(library.get() != nullptr, GetParam().loads);
}

INSTANTIATE_TEST_SUITE_P(
    WindowsNames, LibraryNames,
    testing::Values(NameCase{u"QV_Media_DataLayer.dll", true},
                    NameCase{u"QV_Media_DataLayer.DLL", true},   // the suffix in any case
                    NameCase{u"libQV_Media_DataLayer.so", true}, // not a .dll: as it stands
                    NameCase{u"QV_Media_DataLayer", false},      // no suffix, no mapping
                    NameCase{u"qv_media_datalayer.dll", false},  // the base name keeps its case
                    NameCase{u"QV_No_Such_Library.dll", false}));

TEST(LibraryLoading, LoadsAPathAsItStands)
{
    const std::string file = qvtest::TestDataLayer::directory("full") + "/libQV_Media_DataLayer.so";
    ScopedEnvironment noPath("QV_DLL_PATH", nullptr);
    LoadedLibrary library(qvwin::fromUtf8(file).c_str());
    EXPECT_NE(library.get(), nullptr);
}

TEST(LibraryLoading, SearchesEveryDirectoryOfQvDllPathInOrder)
{
    qvtest::TestDataLayer dataLayer;
    const std::string path =
        "/no/such/dir::" + qvtest::TestDataLayer::directory("no_DATALAYER_SetBaud") + ":" +
        qvtest::TestDataLayer::directory("full");
    ScopedEnvironment dllPath("QV_DLL_PATH", path.c_str());
    LoadedLibrary library(TEXT("QV_Media_DataLayer.dll"));
    ASSERT_NE(library.get(), nullptr);
    // The first directory holding the library wins: the variant without SetBaud.
    EXPECT_EQ(GetProcAddress(library.get(), "DATALAYER_SetBaud"), nullptr);
    EXPECT_NE(GetProcAddress(library.get(), "DATALAYER_Connect"), nullptr);
}

TEST(LibraryLoading, FindsALibraryBesideThePlatformLibrariesAfterQvDllPath)
{
    // Nothing links the probe, so it is not loaded yet: LoadLibraryW itself must
    // look in lib/ (dlopen's own search would follow the run path of whoever
    // calls it, which a sanitizer's dlopen interceptor does not have).
    ScopedEnvironment elsewhere("QV_DLL_PATH", "/no/such/dir");
    LoadedLibrary library(TEXT("QvLoadProbe.dll"));
    ASSERT_NE(library.get(), nullptr);
    auto answer = entryPoint<int (*)()>(library.get(), "QvLoadProbe_Answer");
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
}

TEST(LibraryLoading, FindsALibraryAlreadyLoadedByTheProgram)
{
    ScopedEnvironment elsewhere("QV_DLL_PATH", "/no/such/dir");
    LoadedLibrary library(TEXT("HxCom.dll"));
    ASSERT_NE(library.get(), nullptr);
    EXPECT_NE(GetProcAddress(library.get(), "_ZN7DiscApi11getInstanceEv"), nullptr);
}

TEST(LibraryLoading, ReportsAMissingEntryPointAsNull)
{
    qvtest::TestDataLayer dataLayer;
    LoadedLibrary library(TEXT("QV_Media_DataLayer.dll"));
    ASSERT_NE(library.get(), nullptr);
    EXPECT_EQ(GetProcAddress(library.get(), "DATALAYER_NoSuchEntry"), nullptr);
    EXPECT_EQ(GetProcAddress(library.get(), nullptr), nullptr);
    EXPECT_EQ(GetProcAddress(nullptr, "DATALAYER_Connect"), nullptr);
}

TEST(LibraryLoading, RejectsNullArguments)
{
    EXPECT_EQ(LoadLibraryW(nullptr), nullptr);
    EXPECT_EQ(FreeLibrary(nullptr), FALSE);
}

TEST(LibraryLoading, FreeLibraryReleasesAHandle)
{
    qvtest::TestDataLayer dataLayer;
    HMODULE module = LoadLibraryW(TEXT("QV_Media_DataLayer.dll"));
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(FreeLibrary(module), TRUE);
}

} // namespace
