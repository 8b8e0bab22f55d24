// Opens a text from arbitrary bytes and uses every operation of the store on it: structure
// queries, a navigator walk over every verse with decoding and position names, the word
// count. Built once per store build: the reporting one catches its reports, the quiet one
// gets neutral results. Nothing may crash, hang, leak or read out of bounds.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "b_except.h"
#include "memfile.h"
#include "navigat.h"
#include "qrntext.h"

namespace {

int silent_box(HWND, const char*, const char*, UINT) {
    return IDOK;
}

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void exercise(TQuirnTextData& text) {
    text.name();
    text.copyright();
    text.file_size();
    text.lock();
    const ulong32 parts = text.absolute_part_count();
    const ulong32 verses = text.absolute_vers_count();
    text.absolute_book_count();
    text.absolute_chapter_count();
    text.mem_size();
    for (ulong32 p = 0; p <= parts && p < 64; ++p) {
        text.part_name(p);
        text.part_index(p);
        const ulong32 books = text.book_count(p);
        for (ulong32 b = 0; b <= books && b < 64; ++b) {
            text.book_name(p, b);
            const ulong32 chapters = text.chapter_count(p, b);
            for (ulong32 c = 0; c <= chapters && c < 64; ++c) {
                text.vers_count(p, b, c);
            }
        }
    }
    char buffer[512];
    char name[64];
    TNavigator nav(&text);
    if (nav.set_absolute_vers(0)) {
        // Every successful step moves exactly one verse on; the walk ends.
        ulong32 steps = 0;
        do {
            text.fill_buffer(sizeof buffer, buffer, &nav, 1);
            check(std::strlen(buffer) < sizeof buffer);
            nav.position_name(name, sizeof name);
            const ulong32 before = nav.absolute_vers();
            if (!nav.next()) {
                break;
            }
            check(nav.absolute_vers() == before + 1);
        } while (++steps <= verses);
        check(steps <= verses);
        while (nav.prev()) {
        }
        TNavigator copy(nav);
        copy.set_absolute_vers(verses - 1);
        copy.set_absolute_chapter(copy.absolute_chapter() - 1);
        copy.set_absolute_book(copy.absolute_book() + 1);
        copy.set_part(copy.part() + 1);
        copy.set_book(copy.book() + 1);
        copy.set_chapter(copy.chapter() + 1);
        copy.set_vers(copy.vers() + 1);
        nav.set_pos(&copy);
        if (verses > 0 && nav.set_absolute_vers(0)) {
            std::unique_ptr<char[]> whole(new char[1 << 16]);
            text.fill_buffer(1 << 16, whole.get(), &nav, verses);
        }
    }
    text.absolute_word_count();
    text.unlock();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool installed = (SetMessageBoxHandler(silent_box), true);
    (void)installed;
    MemFile file(data, size);
    if (!file.ok()) {
        return 0;
    }
#ifdef QRN_REPORTING
    TQuirnTextData* text = nullptr;
    try {
        text = new TQuirnTextData(file.path(), static_cast<ulong32>(size));
        exercise(*text);
    } catch (EExceptError* error) {
        delete error;
    }
    delete text;
#else
    TQuirnTextData text(file.path(), static_cast<ulong32>(size));
    exercise(text);
#endif
    return 0;
}
