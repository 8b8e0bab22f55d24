/*
 * Turns the key texts of a settings source into checked values, turns values back into key texts,
 * and merges three sets of values into the one to write. Reading goes from read_values through the
 * window and position readers, and the numbers among the values pass one strict parser, so a bad
 * number leaves its field at the default. settings_entries is the counterpart of that path and
 * omits values that reading would restore as defaults anyway. Between the two, current_values
 * gathers the state of the running reader and merge sets it against the values read before and
 * those now in the file. Apart from the start marker functions at the end, which touch the disk,
 * the code works on its arguments alone.
 */
#include "reader/readersettings.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

#include "files/lookup.h"
#include "files/replace.h"

namespace {

// A stored window smaller or larger than this, or placed farther out, is damage.
constexpr int kMinWindowSide = 100;
constexpr int kMaxWindowSide = 16384;
// 1048576 either side of 0, so negative positions, as on a screen left of or above the main one,
// are accepted.
constexpr int kMaxCoordinate = 1 << 20;

const char* const kKeyText = "reader/text";
const char* const kKeyTypeSize = "reader/typeSize";
const char* const kKeyX = "window/x";
const char* const kKeyY = "window/y";
const char* const kKeyWidth = "window/width";
const char* const kKeyHeight = "window/height";
const char* const kKeyMaximized = "window/maximized";
const char* const kKeyRedLetters = "reader/redLetters";
const char* const kKeyParagraphs = "reader/paragraphs";
// Positions are numbered groups "positions/<n>" of "text" (the name) and "verse" (the
// absolute verse number), as names may hold any character.
const char* const kGroupPositions = "positions";
const char* const kKeyPositionText = "text";
const char* const kKeyPositionVers = "verse";
// The texts shown beside the shown one: "parallel/1", "parallel/2", their names.
const char* const kGroupParallel = "parallel";
constexpr int kMaxParallelKept = 2;
// The study pane: "study/shown" ("true" when it is), "study/commentary", "study/lexicon".
const char* const kKeyStudyShown = "study/shown";
const char* const kKeyCommentary = "study/commentary";
const char* const kKeyLexicon = "study/lexicon";

std::string parallel_key(int iEntry) {
    return std::string(kGroupParallel) + '/' + std::to_string(iEntry);
}

// A fixed list instead of std::isspace, whose answer depends on the locale and which is undefined
// for negative char values such as the bytes of UTF-8 letters.
bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// llOut is written only on success, so a caller's default survives a missing key, a malformed text
// and a number out of range alike.
bool read_number(const TSettingsSource& oFile, const std::string& strKey, long long llMin,
                 long long llMax, long long& llOut) {
    std::string strValue;
    return oFile.text(strKey, strValue) && read_settings_number(strValue, llMin, llMax, llOut);
}

// The bounds are ints, so a value that passed the range check fits and the cast below loses
// nothing.
bool read_int(const TSettingsSource& oFile, const char* cszKey, int iMin, int iMax, int& iOut) {
    long long llValue = 0;
    if (!read_number(oFile, cszKey, iMin, iMax, llValue)) {
        return false;
    }
    iOut = static_cast<int>(llValue);
    return true;
}

// Fills m_aPositions with at most one entry per name, which is what lets merge and
// stored_positions look verses up by name.
void read_positions(const TSettingsSource& oFile, TSettingsValues& v) {
    std::unordered_set<std::string> oSeen;
    // In the order of their numbers (not "10" before "2"); the order says which came first
    // of a name, and which texts went longest ago. Groups in the order of their names first,
    // so that those without a number keep one order.
    std::vector<std::string> aNames = oFile.groups(kGroupPositions);
    std::sort(aNames.begin(), aNames.end());
    std::vector<std::pair<long long, std::string>> aGroups;
    for (std::string& strGroup : aNames) {
        long long llNumber = 0;
        // The full range is allowed here because the number serves only for sorting. A group whose
        // name is no number is still read, but sorts at the end with LLONG_MAX.
        const bool blNumber = read_settings_number(strGroup, LLONG_MIN, LLONG_MAX, llNumber);
        aGroups.emplace_back(blNumber ? llNumber : LLONG_MAX, std::move(strGroup));
    }
    // Stable, so that groups of equal number keep the name order made above: "01" and "1" are both
    // 1, and "01" stays first.
    std::stable_sort(aGroups.begin(), aGroups.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    const std::string strPrefix = std::string(kGroupPositions) + '/';
    for (const auto& oGroup : aGroups) {
        const std::string strGroup = strPrefix + oGroup.second + '/';
        std::string strName;
        long long llVers = 0;
        // The name is remembered only after its verse has proved usable. If group 1 has a name
        // with verse "x" and group 2 the same name with verse "50", group 1 is skipped and group 2
        // counts; a later group 3 of that name would then be dropped.
        if (!oFile.text(strGroup + kKeyPositionText, strName) ||
            !read_number(oFile, strGroup + kKeyPositionVers, 0, LLONG_MAX, llVers) ||
            oSeen.count(strName) != 0) {
            continue;
        }
        oSeen.insert(strName);
        v.m_aPositions.emplace_back(strName, llVers);
    }
}

// Expects a freshly made o: fields whose key is absent or unusable are mostly left alone, and the
// parallel texts are appended to what the list holds.
void read_window(const TSettingsSource& oFile, TWindowValues& o) {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    read_int(oFile, kKeyTypeSize, kMinTextPoints, kMaxTextPoints, o.m_iTextPoints);
    // All four numbers must be usable or none is taken. They go into locals first, so a good x
    // followed by a damaged width leaves the geometry in o at its zeros instead of half filled.
    o.m_blHasGeometry = read_int(oFile, kKeyX, -kMaxCoordinate, kMaxCoordinate, x) &&
                        read_int(oFile, kKeyY, -kMaxCoordinate, kMaxCoordinate, y) &&
                        read_int(oFile, kKeyWidth, kMinWindowSide, kMaxWindowSide, w) &&
                        read_int(oFile, kKeyHeight, kMinWindowSide, kMaxWindowSide, h);
    if (o.m_blHasGeometry) {
        o.m_iX = x;
        o.m_iY = y;
        o.m_iWidth = w;
        o.m_iHeight = h;
    }
    std::string strMaximized;
    // Maximized counts only together with a geometry, just as settings_entries writes it only with
    // one.
    o.m_blMaximized =
        o.m_blHasGeometry && oFile.text(kKeyMaximized, strMaximized) && strMaximized == "true";
    std::string strRed;
    // The comparisons follow the defaults: red letters stay on for anything but exactly "false",
    // while paragraphs and the study pane below need exactly "true". A damaged text thus gives the
    // default in each case.
    o.m_blRedLetters = !oFile.text(kKeyRedLetters, strRed) || strRed != "false";
    std::string strParagraphs;
    o.m_blParagraphs = oFile.text(kKeyParagraphs, strParagraphs) && strParagraphs == "true";
    // Empty and repeated names are skipped and the list closes up: with "parallel/1" missing and
    // "parallel/2" present, that name becomes the first entry and is written as "parallel/1" next
    // time.
    for (int i = 1; i <= kMaxParallelKept; ++i) {
        std::string strName;
        if (oFile.text(parallel_key(i), strName) && !strName.empty() &&
            std::find(o.m_aParallelTexts.begin(), o.m_aParallelTexts.end(), strName) ==
                o.m_aParallelTexts.end()) {
            o.m_aParallelTexts.push_back(strName);
        }
    }
    std::string strShown;
    o.m_blStudyShown = oFile.text(kKeyStudyShown, strShown) && strShown == "true";
    oFile.text(kKeyCommentary, o.m_strCommentary);
    oFile.text(kKeyLexicon, o.m_strLexicon);
}

}  // namespace

// Compares position, size and the maximized flag as one unit, since merge takes all of them from
// one side. Mixing one reader's position with another's size would give a window neither of them
// had.
bool TSettingsValues::same_geometry(const TSettingsValues& o) const {
    const TWindowValues& a = m_oWindow;
    const TWindowValues& b = o.m_oWindow;
    return a.m_blHasGeometry == b.m_blHasGeometry && a.m_iX == b.m_iX && a.m_iY == b.m_iY &&
           a.m_iWidth == b.m_iWidth && a.m_iHeight == b.m_iHeight &&
           a.m_blMaximized == b.m_blMaximized;
}

// Parses by hand so that the whole text must be a number: "12a", "1 2", a lone "-" and an empty
// text all fail, and overflow is refused instead of wrapping. llOut is left untouched on failure.
bool read_settings_number(const std::string& strValue, long long llMin, long long llMax,
                          long long& llOut) {
    std::size_t uBegin = 0;
    std::size_t uEnd = strValue.size();
    while (uBegin < uEnd && is_blank(strValue[uBegin])) {
        ++uBegin;
    }
    while (uEnd > uBegin && is_blank(strValue[uEnd - 1])) {
        --uEnd;
    }
    bool blNegative = false;
    if (uBegin < uEnd && (strValue[uBegin] == '+' || strValue[uBegin] == '-')) {
        blNegative = strValue[uBegin] == '-';
        ++uBegin;
    }
    // Nothing is left after blanks and sign, so there is no digit to read.
    if (uBegin == uEnd) {
        return false;
    }
    // Counted towards the negative side, which holds one more than the positive.
    long long llValue = 0;
    for (std::size_t u = uBegin; u < uEnd; ++u) {
        const char c = strValue[u];
        if (c < '0' || c > '9') {
            return false;
        }
        const int iDigit = c - '0';
        // Tests before multiplying, as signed overflow is undefined. With -922337203685477580 so
        // far, a digit 8 gives the limit -922337203685477580 and passes, ending exactly at
        // LLONG_MIN; a digit 9 gives the limit -922337203685477579 and is refused.
        if (llValue < (LLONG_MIN + iDigit) / 10) {
            return false;
        }
        // Digits are subtracted: "12" runs 0, -1, -12 and is turned round below unless a minus
        // sign stood before it.
        llValue = llValue * 10 - iDigit;
    }
    if (!blNegative) {
        // LLONG_MIN has no positive counterpart, so negating it would overflow.
        // "9223372036854775808" ends here, while the same digits with a minus sign are a valid
        // value.
        if (llValue == LLONG_MIN) {
            return false;
        }
        llValue = -llValue;
    }
    if (llValue < llMin || llValue > llMax) {
        return false;
    }
    llOut = llValue;
    return true;
}

// Starts from the defaults of TSettingsValues and lets each reader overwrite what the file holds
// in usable form, so an empty source gives plain defaults.
TSettingsValues read_values(const TSettingsSource& oFile) {
    TSettingsValues v;
    oFile.text(kKeyText, v.m_strText);
    read_window(oFile, v.m_oWindow);
    read_positions(oFile, v);
    return v;
}

std::vector<std::pair<std::string, std::string>> settings_entries(const TSettingsValues& v) {
    std::vector<std::pair<std::string, std::string>> aEntries;
    if (!v.m_strText.empty()) {
        aEntries.emplace_back(kKeyText, v.m_strText);
    }
    const TWindowValues& w = v.m_oWindow;
    // 0 stands for no size and lies outside the range accepted on reading, so the key is left out
    // instead.
    if (w.m_iTextPoints != 0) {
        aEntries.emplace_back(kKeyTypeSize, std::to_string(w.m_iTextPoints));
    }
    if (w.m_blHasGeometry) {
        aEntries.emplace_back(kKeyX, std::to_string(w.m_iX));
        aEntries.emplace_back(kKeyY, std::to_string(w.m_iY));
        aEntries.emplace_back(kKeyWidth, std::to_string(w.m_iWidth));
        aEntries.emplace_back(kKeyHeight, std::to_string(w.m_iHeight));
        aEntries.emplace_back(kKeyMaximized, w.m_blMaximized ? "true" : "false");
    }
    // On by default: written only when it is off.
    if (!w.m_blRedLetters) {
        aEntries.emplace_back(kKeyRedLetters, "false");
    }
    // Off by default: written only when it is on.
    if (w.m_blParagraphs) {
        aEntries.emplace_back(kKeyParagraphs, "true");
    }
    // Keys count from 1 while the list counts from 0. Names past kMaxParallelKept are not written,
    // as read_window would not look for them.
    for (int i = 0; i < std::min(kMaxParallelKept, int(w.m_aParallelTexts.size())); ++i) {
        aEntries.emplace_back(parallel_key(i + 1), w.m_aParallelTexts[static_cast<std::size_t>(i)]);
    }
    // Written once the pane has been used, so that a file stays as it was without it.
    if (w.m_blStudyShown) {
        aEntries.emplace_back(kKeyStudyShown, "true");
    }
    if (!w.m_strCommentary.empty()) {
        aEntries.emplace_back(kKeyCommentary, w.m_strCommentary);
    }
    if (!w.m_strLexicon.empty()) {
        aEntries.emplace_back(kKeyLexicon, w.m_strLexicon);
    }
    // Groups are numbered afresh from 1 in list order. read_positions sorts by these numbers, so
    // the order of the list, on which the dropping of old texts rests, survives being written and
    // read.
    int iEntry = 0;
    for (const auto& p : v.m_aPositions) {
        const std::string strGroup =
            std::string(kGroupPositions) + '/' + std::to_string(++iEntry) + '/';
        aEntries.emplace_back(strGroup + kKeyPositionText, p.first);
        aEntries.emplace_back(strGroup + kKeyPositionVers, std::to_string(p.second));
    }
    return aEntries;
}

// Compares each value of oMine with oBase to see whether this instance changed it. With a type
// size of 12 in oBase, 12 in oMine and 14 in oTheirs, the result is 14; with 16 in oMine it is 16,
// whatever the file holds. If both sides changed a value, oMine wins.
TSettingsValues merge(const TSettingsValues& oMine, const TSettingsValues& oBase,
                      const TSettingsValues& oTheirs) {
    TSettingsValues m;
    m.m_strText = oMine.m_strText != oBase.m_strText || oTheirs.m_strText.empty()
                      ? oMine.m_strText
                      : oTheirs.m_strText;
    const int iMine = oMine.m_oWindow.m_iTextPoints;
    const int iTheirs = oTheirs.m_oWindow.m_iTextPoints;
    m.m_oWindow.m_iTextPoints =
        iMine != oBase.m_oWindow.m_iTextPoints || iTheirs == 0 ? iMine : iTheirs;
    // One side is chosen for the whole geometry, and the six fields below are copied from it.
    const TWindowValues& oWindow = !oMine.same_geometry(oBase) || !oTheirs.m_oWindow.m_blHasGeometry
                                       ? oMine.m_oWindow
                                       : oTheirs.m_oWindow;
    m.m_oWindow.m_blHasGeometry = oWindow.m_blHasGeometry;
    m.m_oWindow.m_iX = oWindow.m_iX;
    m.m_oWindow.m_iY = oWindow.m_iY;
    m.m_oWindow.m_iWidth = oWindow.m_iWidth;
    m.m_oWindow.m_iHeight = oWindow.m_iHeight;
    m.m_oWindow.m_blMaximized = oWindow.m_blMaximized;
    // A bool has no state for "absent", so an unchanged one simply follows oTheirs, where a
    // missing key was read as the default.
    m.m_oWindow.m_blRedLetters = oMine.m_oWindow.m_blRedLetters != oBase.m_oWindow.m_blRedLetters
                                     ? oMine.m_oWindow.m_blRedLetters
                                     : oTheirs.m_oWindow.m_blRedLetters;
    m.m_oWindow.m_blParagraphs = oMine.m_oWindow.m_blParagraphs != oBase.m_oWindow.m_blParagraphs
                                     ? oMine.m_oWindow.m_blParagraphs
                                     : oTheirs.m_oWindow.m_blParagraphs;
    // The list is compared and taken whole; entries of the two sides are never mixed.
    m.m_oWindow.m_aParallelTexts =
        oMine.m_oWindow.m_aParallelTexts != oBase.m_oWindow.m_aParallelTexts
            ? oMine.m_oWindow.m_aParallelTexts
            : oTheirs.m_oWindow.m_aParallelTexts;
    // Takes a pointer to the member, so one rule serves fields of different types. Unlike the
    // shown text and the type size, an empty name in oTheirs is adopted when this instance changed
    // nothing.
    const auto mine_or_theirs = [&](auto TWindowValues::*pValue) {
        m.m_oWindow.*pValue = oMine.m_oWindow.*pValue != oBase.m_oWindow.*pValue
                                  ? oMine.m_oWindow.*pValue
                                  : oTheirs.m_oWindow.*pValue;
    };
    mine_or_theirs(&TWindowValues::m_blStudyShown);
    mine_or_theirs(&TWindowValues::m_strCommentary);
    mine_or_theirs(&TWindowValues::m_strLexicon);

    std::unordered_map<std::string, long long> oBaseVers;
    std::unordered_map<std::string, long long> oTheirVers;
    for (const auto& p : oBase.m_aPositions) {
        oBaseVers[p.first] = p.second;
    }
    for (const auto& p : oTheirs.m_aPositions) {
        oTheirVers[p.first] = p.second;
    }
    std::unordered_set<std::string> oWritten;
    for (const auto& p : oMine.m_aPositions) {
        if (!oWritten.insert(p.first).second) {
            continue;  // two installed texts of one name: the first counts, as when read
        }
        const auto itBase = oBaseVers.find(p.first);
        // A text without a base entry is compared with verse 0. If it stands at 0 here and the
        // file now says 500, that counts as unchanged and 500 is kept; standing at 20 it counts as
        // changed and 20 is written.
        const bool blChanged = p.second != (itBase != oBaseVers.end() ? itBase->second : 0);
        const auto it = oTheirVers.find(p.first);
        m.m_aPositions.emplace_back(p.first,
                                    blChanged || it == oTheirVers.end() ? p.second : it->second);
    }
    // The file's other texts; those of the file as read before, should it have lost them.
    const std::size_t uBound = std::max(kMaxPositions, oMine.m_aPositions.size());
    // oTheirs comes first, so where both hold a name the file's present verse wins and oBase fills
    // in only names not yet taken. The break leaves just the inner loop, but the list does not
    // shrink, so the second pass then stops at once.
    for (const TSettingsValues* pFrom : {&oTheirs, &oBase}) {
        for (const auto& p : pFrom->m_aPositions) {
            if (m.m_aPositions.size() >= uBound) {
                break;
            }
            if (oWritten.insert(p.first).second) {
                m.m_aPositions.push_back(p);
            }
        }
    }
    return m;
}

int stored_text_index(const TSettingsValues& v, const std::vector<std::string>& aNames) {
    const auto it = std::find(aNames.begin(), aNames.end(), v.m_strText);
    return it == aNames.end() ? -1 : static_cast<int>(it - aNames.begin());
}

std::vector<long long> stored_positions(const TSettingsValues& v,
                                        const std::vector<std::string>& aNames) {
    std::unordered_map<std::string, std::size_t> oIndex;  // listed texts by name, the first
    // Runs backwards so that the lowest index is stored last and stays: for the names A, B, A,
    // index 2 is stored for A and then replaced by 0. The second A keeps kNoVers.
    for (std::size_t u = aNames.size(); u-- > 0;) {
        oIndex[aNames[u]] = u;
    }
    std::vector<long long> aPending(aNames.size(), kNoVers);
    for (const auto& p : v.m_aPositions) {
        const auto it = oIndex.find(p.first);
        if (it != oIndex.end()) {
            aPending[it->second] = p.second;
        }
    }
    return aPending;
}

// Verses count from 0, so a text of 100 verses ends at 99 and a stored 250 gives 99. The test for
// 0 verses must come first, or the subtraction would give -1 by accident of arithmetic.
long long restored_vers(long long llStored, ulong32 dwCount) {
    if (llStored == kNoVers || dwCount == 0) {
        return kNoVers;
    }
    return std::min(llStored, static_cast<long long>(dwCount) - 1);
}

TSettingsValues current_values(const std::vector<std::string>& aNames, int iCurrent,
                               const std::vector<long long>& aPending,
                               const std::vector<ulong32>& aVerses, const TWindowValues& oWindow) {
    TSettingsValues v;
    // An index outside the list leaves the name empty, which settings_entries then does not write.
    if (iCurrent >= 0 && static_cast<std::size_t>(iCurrent) < aNames.size()) {
        v.m_strText = aNames[static_cast<std::size_t>(iCurrent)];
    }
    v.m_oWindow = oWindow;
    // Stops at the shorter of the two lists. aPending may be shorter still; a text past its end
    // takes its verse from aVerses. Repeated names are kept here, and merge drops the later ones.
    for (std::size_t u = 0; u < aNames.size() && u < aVerses.size(); ++u) {
        // A text not shown in this run keeps the verse read at start.
        const long long llPending = u < aPending.size() ? aPending[u] : kNoVers;
        v.m_aPositions.emplace_back(
            aNames[u], llPending != kNoVers ? llPending : static_cast<long long>(aVerses[u]));
    }
    return v;
}

std::string start_marker(const std::string& strFile) {
    return strFile + ".starting";
}

// Anything found under that name counts, a directory included, in agreement with
// make_start_marker, which fails when the name is taken.
bool start_marker_found(const std::string& strFile) {
    return qrn::files::kind(start_marker(strFile)) != qrn::files::Kind::kNone;
}

bool make_start_marker(const std::string& strFile) {
    // "x": made here or not at all, never one that is there already.
    std::FILE* pFile = std::fopen(start_marker(strFile).c_str(), "wx");
    if (pFile == nullptr) {
        return false;
    }
    // The file stays empty: its being there is the whole message.
    std::fclose(pFile);
    return true;
}

void remove_start_marker(const std::string& strFile) {
    // A file or a link, never a directory of that name.
    qrn::files::remove_file(start_marker(strFile));
}
