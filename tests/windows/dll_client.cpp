// A Windows client of qrn32.dll, linked with its import library: it includes <windows.h>
// before the library's headers, as a Windows program does, and so sees the classes with the
// real OFSTRUCT and CRITICAL_SECTION the DLL was built with.
//
//   dll_client          lists the texts, locks the first, decodes John 3:16 and asks for a
//                       text that is not there, catching the report the DLL throws
//   dll_client --box    only the last, with no handler installed: the DLL shows the report
//                       in a message box
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "b_except.h"
#include "navigat.h"
#include "qrnimp.h"
#include "qrntext.h"
#include "quirnlist.h"

static_assert(sizeof(TCriticalSection::CritSec) == sizeof(CRITICAL_SECTION),
              "the store's lock is the real critical section");

namespace {

std::string g_strReport;

int record_report(void*, const char* cszText, const char* cszCaption, unsigned int) {
    g_strReport = std::string(cszCaption) + " " + cszText;
    return IDOK;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--box") == 0) {
        try {
            quirn_list()->data(99);
        } catch (EExceptError* pError) {
            delete pError;
            std::printf("caught after the box\n");
        }
        return 0;
    }
    set_report_handler(record_report);
    IQuirnList* pList = quirn_list();
    if (pList == nullptr) {
        std::printf("no list\n");
        return 1;
    }
    std::printf("texts: %d\n", pList->count());
    for (int i = 0; i < pList->count(); ++i) {
        std::printf("text: %s\n", pList->data(static_cast<unsigned int>(i))->name());
    }

    TQuirnTextData* pText = static_cast<TQuirnTextData*>(pList->data(0));
    pText->lock();
    TNavigator oNav(pText);
    // John is book 43 of the 66, chapter 3, verse 16 (relative numbers count from 0).
    const int ok = oNav.set_absolute_book(42) && oNav.set_chapter(2) && oNav.set_vers(15);
    char szName[128] = "";
    char szVerse[1024] = "";
    if (ok && oNav.position_name(szName, sizeof szName) &&
        pText->fill_buffer(sizeof szVerse, szVerse, &oNav, 1)) {
        std::printf("verse: %s  %s\n", szName, szVerse);
    }
    pText->unlock();

    // A failed check in the reporting build: the report is shown, then thrown across the DLL.
    try {
        pList->data(99);
        std::printf("no report\n");
    } catch (EExceptError* pError) {
        delete pError;
        std::printf("caught: %s\n", g_strReport.c_str());
    }
    return 0;
}
