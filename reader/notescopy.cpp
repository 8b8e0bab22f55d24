/*
 * Builds a plain-text copy by walking the verses and holding back those without headings or notes
 * as one run. copy_run() writes the run out when a heading or a note has to stand next to it, and
 * once more at the end, so the text between keeps the form decode_range() gives it. Both public
 * functions use this walk, one for a range without references, the other for a single verse with
 * its reference.
 */
#include "reader/notescopy.h"

#include <optional>
#include <string_view>

#include "charset/cp1252.h"
#include "extras/codec.h"
#include "navigat.h"
#include "qrnimp.h"
#include "reader/page.h"
#include "reader/widetext.h"

namespace {

// The copy of verses [dwFirst, dwFirst + dwCount) with their extras; with oCite each run of
// verse text is followed by the reference of its first verse and the text's name.
TCopyResult copy_with_notes(IQuirnTextData* pText, const qrn::extras::ExtrasView& oExtras,
                            ulong32 dwFirst, ulong32 dwCount,
                            const std::optional<TReferenceStyle>& oCite, std::string& strText,
                            bool* pblAnyExtras = nullptr) {
    strText.clear();
    const bool blUtf8 = text_is_utf8(pText);
    const auto in_utf8 = [blUtf8](std::string s) { return blUtf8 ? s : qrn::cp1252_to_utf8(s); };
    // The LF goes before a line, not after it, so the copy does not end with one of its own.
    const auto add_line = [&strText](std::string_view line) {
        if (!strText.empty()) {
            strText += '\n';
        }
        strText += line;
    };
    // The verses from dwRun on are not yet copied; they run on until a heading or a note.
    ulong32 dwRun = dwFirst;
    // Writes the verses [dwRun, dwEnd) as one line and moves dwRun to dwEnd. An empty run is no
    // error: after verse 5's notes dwRun is 6, and a heading on verse 6 finds nothing left to
    // write.
    const auto copy_run = [&](ulong32 dwEnd) {
        if (dwEnd <= dwRun) {
            return TCopyResult::Copied;
        }
        TNavigator oAt(pText);
        std::string strRun;
        const TCopyResult eResult = oAt.set_absolute_vers(dwRun)
                                        ? decode_range(pText, &oAt, dwEnd - dwRun, strRun)
                                        : TCopyResult::Unreadable;
        if (eResult != TCopyResult::Copied) {
            return eResult;
        }
        const std::size_t uStart = strRun.find_first_not_of(" \r\n");
        strRun = uStart == std::string::npos
                     ? std::string()
                     : strRun.substr(uStart, strRun.find_last_not_of(" \r\n") + 1 - uStart);
        std::string strLine = in_utf8(std::move(strRun));
        if (oCite) {
            // The reference is that of dwRun, so dwRun may move on only after this.
            strLine += " (" + in_utf8(verse_heading(pText, dwRun, *oCite)) + ", " +
                       in_utf8(pText->name()) + ")";
        }
        add_line(strLine);
        dwRun = dwEnd;
        return strText.size() > kLargestCopy ? TCopyResult::TooLarge : TCopyResult::Copied;
    };
    qrn::extras::VerseExtras oVerse;
    std::string strError;
    for (ulong32 v = dwFirst; v - dwFirst < dwCount; ++v) {
        // A verse skipped here is not lost: it stays in the run that a later copy_run() writes.
        if (v >= oExtras.verse_count() || !oExtras.verse(v, oVerse, strError)) {
            continue;
        }
        if (!oVerse.headings.empty()) {
            if (const TCopyResult e = copy_run(v); e != TCopyResult::Copied) {
                return e;
            }
            for (const qrn::extras::Heading& h : oVerse.headings) {
                add_line(h.text);
            }
        }
        if (!oVerse.notes.empty()) {
            // Notes follow their verse, so this run includes v, while the one before a heading
            // stops short of it. With a heading and a note on verse 12 of 10 to 14 the order is
            // 10-11, heading, 12, note, 13-14.
            if (const TCopyResult e = copy_run(v + 1); e != TCopyResult::Copied) {
                return e;
            }
            for (const qrn::extras::Note& n : oVerse.notes) {
                add_line((n.kind == qrn::extras::Note::kCrossReference ? "\u2020 " : "* ") +
                         n.text);
            }
        }
        if (pblAnyExtras != nullptr && (!oVerse.headings.empty() || !oVerse.notes.empty())) {
            *pblAnyExtras = true;
        }
        if (strText.size() > kLargestCopy) {
            return TCopyResult::TooLarge;
        }
    }
    return copy_run(dwFirst + dwCount);
}

}  // namespace

TCopyResult range_with_notes(IQuirnTextData* pText, const qrn::extras::ExtrasView& oExtras,
                             const TNavigator* pFrom, ulong32 lVersCount, std::string& strText) {
    return copy_with_notes(pText, oExtras, pFrom->absolute_vers(), lVersCount, std::nullopt,
                           strText);
}

std::string verse_with_notes(IQuirnTextData* pText, const qrn::extras::ExtrasView& oExtras,
                             ulong32 dwVerse, TReferenceStyle eStyle) {
    std::string strText;
    bool blAny = false;
    // The null test comes first because the copy uses pText at once. blAny tells a verse without
    // extras, whose copy also succeeds, from one with them.
    if (pText == nullptr ||
        copy_with_notes(pText, oExtras, dwVerse, 1, eStyle, strText, &blAny) !=
            TCopyResult::Copied ||
        !blAny) {
        return {};
    }
    return strText;
}
