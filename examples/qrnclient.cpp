// A small client of the shared library qrn32 that loads it at run time.
//
//   qrnclient LIBRARY [VERSES]
//
// Loads LIBRARY (libqrn32.so, qrn32.dll on Windows) with dlopen or LoadLibrary, which builds the
// list of the .qrn texts beside the library file, and lists them with name and copyright. Then, for
// every text, it walks a navigator from the first verse to the last, printing the name and decoded
// text of the first VERSES verses (default 2) and of the last verse, and the number of verses
// walked.
//
// Only quirn_list and the navigator's constructor are looked up by name; everything else is
// reached through the virtual operations of the interfaces. The constructor is called by its
// decorated name with the object's storage as the first argument, the way the C++ ABI of this
// platform passes it.
#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "navigat.h"
#include "qrnimp.h"
#include "qrntext.h"

namespace {

typedef IQuirnList* (*QuirnListFunction)();
// 32-bit Windows passes the object of a member function in a register (thiscall).
#if defined(_WIN32) && defined(__i386__)
typedef void(__attribute__((thiscall)) * NavigatorConstructor)(TNavigator* pThis,
                                                               TQuirnTextData* pText);
#else
typedef void (*NavigatorConstructor)(TNavigator* pThis, TQuirnTextData* pText);
#endif

// The library loaded, its symbols looked up and unloaded, on either system.
#ifdef _WIN32
typedef HMODULE TLibrary;
TLibrary load_library(const char* cszPath) {
    return LoadLibraryA(cszPath);
}
void* library_symbol(TLibrary hLibrary, const char* cszName) {
    return reinterpret_cast<void*>(GetProcAddress(hLibrary, cszName));
}
void unload_library(TLibrary hLibrary) {
    FreeLibrary(hLibrary);
}
std::string load_error() {
    return "cannot load the library, error " + std::to_string(GetLastError());
}
#else
typedef void* TLibrary;
TLibrary load_library(const char* cszPath) {
    return dlopen(cszPath, RTLD_NOW | RTLD_LOCAL);
}
void* library_symbol(TLibrary hLibrary, const char* cszName) {
    return dlsym(hLibrary, cszName);
}
void unload_library(TLibrary hLibrary) {
    dlclose(hLibrary);
}
std::string load_error() {
    return dlerror();
}
#endif

// Texts from .qrn files are Windows-1252; the terminal wants UTF-8.
std::string utf8(const char* cszText) {
    // 0x80-0x9F of Windows-1252 (0 where the code page leaves a byte undefined: kept as is).
    static const unsigned short kHigh[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    std::string out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(cszText); *p; ++p) {
        unsigned int c = *p;
        if (c >= 0x80 && c < 0xA0 && kHigh[c - 0x80] != 0) {
            c = kHigh[c - 0x80];
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

const char* const kListSymbol = "quirn_list";
const char* const kNavigatorSymbol = "_ZN10TNavigatorC1EP14TQuirnTextData";

// Prints the navigator's position name and its verse, decoded.
void print_verse(IQuirnTextData* pText, INavigator* pNav) {
    char szName[256];
    static char szVerse[65536];
    if (!pNav->position_name(szName, sizeof szName)) {
        std::snprintf(szName, sizeof szName, "(verse %lu)",
                      static_cast<unsigned long>(pNav->absolute_vers()));
    }
    if (!pText->fill_buffer(sizeof szVerse, szVerse, pNav, 1)) {
        szVerse[0] = '\0';
    }
    std::printf("  %s  %s\n", utf8(szName).c_str(), utf8(szVerse).c_str());
}

int walk(IQuirnTextData* pText, NavigatorConstructor pMakeNavigator, unsigned long ulShown) {
    // The text stays locked for the whole walk, so it is loaded once, not once per step.
    pText->lock();
    alignas(TNavigator) unsigned char abStorage[sizeof(TNavigator)];
    TNavigator* pNavigator = reinterpret_cast<TNavigator*>(abStorage);
    pMakeNavigator(pNavigator, static_cast<TQuirnTextData*>(pText));
    INavigator* pNav = pNavigator;

    unsigned long ulVerses = 1;  // verses visited so far, the current one included
    for (;;) {
        if (ulVerses <= ulShown) {
            print_verse(pText, pNav);
        }
        if (pNav->absolute_vers() + 1 != ulVerses) {
            std::fprintf(stderr, "qrnclient: absolute verse %lu after %lu steps\n",
                         static_cast<unsigned long>(pNav->absolute_vers()), ulVerses - 1);
            pText->unlock();
            return 1;
        }
        if (!pNav->next()) {
            break;
        }
        ++ulVerses;
    }
    if (ulVerses > ulShown) {
        print_verse(pText, pNav);
    }
    const unsigned long ulCount = pText->absolute_vers_count();
    std::printf("%s: %lu verses walked, %lu in the text\n", utf8(pText->name()).c_str(), ulVerses,
                ulCount);
    pText->unlock();
    return ulVerses == ulCount ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: qrnclient LIBRARY [VERSES]\n");
        return 2;
    }
    const unsigned long ulShown = argc == 3 ? std::strtoul(argv[2], nullptr, 10) : 2;

    TLibrary hLibrary = load_library(argv[1]);
    if (hLibrary == nullptr) {
        std::fprintf(stderr, "qrnclient: %s\n", load_error().c_str());
        return 1;
    }
    QuirnListFunction pQuirnList =
        reinterpret_cast<QuirnListFunction>(library_symbol(hLibrary, kListSymbol));
    NavigatorConstructor pMakeNavigator =
        reinterpret_cast<NavigatorConstructor>(library_symbol(hLibrary, kNavigatorSymbol));
    if (pQuirnList == nullptr || pMakeNavigator == nullptr) {
        std::fprintf(stderr, "qrnclient: %s does not export the text list\n", argv[1]);
        unload_library(hLibrary);
        return 1;
    }
    IQuirnList* pList = pQuirnList();
    if (pList == nullptr) {
        std::fprintf(stderr, "qrnclient: the library could not build its text list\n");
        unload_library(hLibrary);
        return 1;
    }

    std::printf("%d texts\n", pList->count());
    for (int i = 0; i < pList->count(); ++i) {
        IQuirnTextData* pText = pList->data(static_cast<unsigned int>(i));
        std::printf("%d. %s -- %s\n", i + 1, utf8(pText->name()).c_str(),
                    utf8(pText->copyright()).c_str());
    }
    int iResult = 0;
    for (int i = 0; i < pList->count(); ++i) {
        IQuirnTextData* pText = pList->data(static_cast<unsigned int>(i));
        std::printf("%s\n", utf8(pText->name()).c_str());
        iResult |= walk(pText, pMakeNavigator, ulShown);
    }
    // Every pointer from the library is dropped before it is unloaded.
    unload_library(hLibrary);
    return iResult;
}
