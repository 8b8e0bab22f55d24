// Opens a text from arbitrary bytes and uses every operation of the store on it: structure
// queries, a navigator walk over every verse with decoding and position names, the word
// count. Built once per store build: the reporting one catches its reports, the quiet one
// gets neutral results. Nothing may crash, hang, leak or read out of bounds.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "check.h"
#include "b_except.h"
#include "memfile.h"
#include "navigat.h"
#include "qrntext.h"
#include "silentboxes.h"

namespace {

// Runs one operation. The reporting build throws at every failed check (many are asked for
// on purpose, one past each end); catching each one lets the run go on with the next.
template <class F>
auto attempt(F operation) -> decltype(operation()) {
#ifdef QRN_REPORTING
    try {
        return operation();
    } catch (EExceptError* error) {
        delete error;
        return decltype(operation())();
    }
#else
    return operation();
#endif
}

void exercise(TQuirnTextData& text) {
    text.name();
    text.copyright();
    text.file_size();
    attempt([&] {
        text.lock();
        return 0;
    });
    const ulong32 parts = attempt([&] { return text.absolute_part_count(); });
    const ulong32 verses = attempt([&] { return text.absolute_vers_count(); });
    attempt([&] { return text.absolute_book_count(); });
    attempt([&] { return text.absolute_chapter_count(); });
    attempt([&] { return text.mem_size(); });
    for (ulong32 p = 0; p <= parts && p < 64; ++p) {
        attempt([&] { return text.part_name(p); });
        attempt([&] { return text.part_index(p); });
        const ulong32 books = attempt([&] { return text.book_count(p); });
        for (ulong32 b = 0; b <= books && b < 64; ++b) {
            attempt([&] { return text.book_name(p, b); });
            const ulong32 chapters = attempt([&] { return text.chapter_count(p, b); });
            for (ulong32 c = 0; c <= chapters && c < 64; ++c) {
                attempt([&] { return text.vers_count(p, b, c); });
            }
        }
    }
    char buffer[512];
    char name[64];
    TNavigator nav(&text);
    if (attempt([&] { return nav.set_absolute_vers(0); })) {
        // Every successful step moves exactly one verse on; the walk ends.
        ulong32 steps = 0;
        do {
            buffer[0] = '\0';
            attempt([&] { return text.fill_buffer(sizeof buffer, buffer, &nav, 1); });
            check(std::strlen(buffer) < sizeof buffer);
            attempt([&] { return nav.position_name(name, sizeof name); });
            const ulong32 before = nav.absolute_vers();
            if (!attempt([&] { return nav.next(); })) {
                break;
            }
            check(nav.absolute_vers() == before + 1);
        } while (++steps <= verses);
        check(steps <= verses);
        while (attempt([&] { return nav.prev(); })) {
        }
        TNavigator copy(nav);
        attempt([&] { return copy.set_absolute_vers(verses - 1); });
        attempt([&] { return copy.set_absolute_chapter(copy.absolute_chapter() - 1); });
        attempt([&] { return copy.set_absolute_book(copy.absolute_book() + 1); });
        attempt([&] { return copy.set_part(copy.part() + 1); });
        attempt([&] { return copy.set_book(copy.book() + 1); });
        attempt([&] { return copy.set_chapter(copy.chapter() + 1); });
        attempt([&] { return copy.set_vers(copy.vers() + 1); });
        attempt([&] {
            nav.set_pos(&copy);
            return 0;
        });
        if (verses > 0 && attempt([&] { return nav.set_absolute_vers(0); })) {
            std::unique_ptr<char[]> whole(new char[1 << 16]);
            attempt([&] { return text.fill_buffer(1 << 16, whole.get(), &nav, verses); });
        }
    }
    attempt([&] { return text.absolute_word_count(); });
    attempt([&] {
        text.unlock();
        return 0;
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    silence_message_boxes();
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
