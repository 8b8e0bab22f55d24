// Links the installed library the ordinary way: lists the texts beside it, names and decodes
// the last verse of each, and catches and frees a report the library throws.
#include <cstdio>
#include <cstring>

#include <b_except.h>
#include <navigat.h>
#include <qrntext.h>
#include <quirnlist.h>

namespace {

int g_iReports = 0;

int count_report(void*, const char* cszText, const char* cszCaption, unsigned int) {
    ++g_iReports;
    std::printf("report: %s %s\n", cszCaption, cszText);
    return 1;
}

}  // namespace

int main() {
    IQuirnList* pList = quirn_list();
    if (pList == nullptr) {
        std::printf("no list\n");
        return 1;
    }
    std::printf("texts: %d\n", pList->count());
    for (int i = 0; i < pList->count(); ++i) {
        IQuirnTextData* pText = pList->data(static_cast<unsigned int>(i));
        pText->lock();
        TNavigator oNav(static_cast<TQuirnTextData*>(pText));
        oNav.set_absolute_vers(pText->absolute_vers_count() - 1);
        char szName[256];
        char szVerse[4096];
        if (!oNav.position_name(szName, sizeof szName) ||
            !pText->fill_buffer(sizeof szVerse, szVerse, &oNav, 1)) {
            pText->unlock();
            return 1;
        }
        std::printf("%s | %s | %s\n", pText->name(), szName, szVerse);
        pText->unlock();
    }

    // A wrong index is reported to the installed handler and thrown into the client.
    set_report_handler(count_report);
    try {
        pList->data(static_cast<unsigned int>(pList->count()));
        std::printf("no exception\n");
        return 1;
    } catch (EExceptError* pError) {
        delete pError;
    }
    set_report_handler(nullptr);
    std::printf("reports: %d\n", g_iReports);
    return g_iReports == 1 ? 0 : 1;
}
