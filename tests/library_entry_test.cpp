// The library entry inside one process, with the store linked in statically so that its
// allocations can be made to fail. (library_test loads the real shared library.)
#include <gtest/gtest.h>

#include "QRNDLL.h"
#include "b_except.h"
#include "faults.h"
#include "quirnlist.h"
#include "testutil.h"

namespace {

// The entry's instance: any address inside the module whose directory is listed.
void* const kInstance = reinterpret_cast<void*>(&quirn_list);

TEST(LibraryEntry, AttachDetachAndThreadNotifications) {
    // The load hook has attached already, for the directory of this test program.
    IQuirnList* pList = quirn_list();
    ASSERT_NE(pList, nullptr);
    EXPECT_EQ(DllEntryPoint(kInstance, DLL_THREAD_ATTACH, nullptr), 1);
    EXPECT_EQ(DllEntryPoint(kInstance, DLL_THREAD_DETACH, nullptr), 1);
    EXPECT_EQ(quirn_list(), pList);

    EXPECT_EQ(DllEntryPoint(kInstance, DLL_PROCESS_DETACH, nullptr), 1);
    EXPECT_EQ(quirn_list(), nullptr);
    EXPECT_EQ(DllEntryPoint(kInstance, DLL_PROCESS_DETACH, nullptr), 1);  // nothing to destroy
    EXPECT_EQ(DllEntryPoint(kInstance, DLL_PROCESS_ATTACH, nullptr), 1);
    EXPECT_NE(quirn_list(), nullptr);
}

TEST(LibraryEntry, NoMemoryForTheListIsReportedAndThrown) {
    ASSERT_EQ(DllEntryPoint(kInstance, DLL_PROCESS_DETACH, nullptr), 1);
    qrntest::BoxRecorder recorder;
    platform::fail_nth(platform::Fault::Alloc, 1);  // the list object is the first allocation
    bool thrown = false;
    try {
        DllEntryPoint(kInstance, DLL_PROCESS_ATTACH, nullptr);
    } catch (EDllInitError* pError) {
        thrown = pError != nullptr;
        delete pError;
    }
    platform::reset_faults();
    EXPECT_TRUE(thrown);
    EXPECT_EQ(quirn_list(), nullptr);  // the Failed state
    ASSERT_EQ(recorder.boxes().size(), 1u);
    EXPECT_EQ(recorder.boxes()[0].caption, "Error in module dllmain");
    EXPECT_EQ(recorder.boxes()[0].text, "Cant create Quirn list in DllEntryPoint()");
    EXPECT_EQ(recorder.boxes()[0].type, MB_ICONERROR);

    EXPECT_EQ(DllEntryPoint(kInstance, DLL_PROCESS_ATTACH, nullptr), 1);
    EXPECT_NE(quirn_list(), nullptr);
}

}  // namespace
