// The values of the reader's settings file in standard types: what each key may hold, how a
// value is checked as it is read, what is written back, and the three-way merge that lets two
// readers share one file. The file itself is read and written as INI text
// (reader/inifile.h, reader/settingsfile.h), which hands the keys' texts to and from here.
//
// Nothing here reports anything: a value that cannot be used is absent, and the reader then
// starts as it would without it.
#ifndef QRN_READER_READERSETTINGS_H
#define QRN_READER_READERSETTINGS_H

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "QRNDLL.h"

// The range of the pane's type, in points; a stored size outside it is damage.
constexpr int kMinTextPoints = 6;
constexpr int kMaxTextPoints = 48;
// Positions kept at most: every installed text's, then those of texts that have gone, the
// ones gone longest dropped first. Some 70 bytes each.
constexpr std::size_t kMaxPositions = 4096;
// A text without a verse to restore.
constexpr long long kNoVers = -1;

// The main window as it is kept. Names are UTF-8.
struct TWindowValues {
    int m_iTextPoints = 0;  // the pane's type size; 0: none
    // The window's normal geometry, without its frame; all 0 without one.
    bool m_blHasGeometry = false;
    int m_iX = 0;
    int m_iY = 0;
    int m_iWidth = 0;
    int m_iHeight = 0;
    bool m_blMaximized = false;
    std::vector<std::string> m_aParallelTexts;  // the texts shown beside the shown one
    // The study pane: shown or not, and the names of the commentary and lexicon it shows
    // (empty: the first there is).
    bool m_blStudyShown = false;
    std::string m_strCommentary;
    std::string m_strLexicon;
    bool m_blRedLetters = true;   // the words of Jesus in red, in texts that mark them
    bool m_blParagraphs = false;  // "Absätze": paragraphs and poetry lines where the text has them
};

// The values of a settings file, each checked as it was read. Names are UTF-8.
struct TSettingsValues {
    std::string m_strText;  // the shown text; empty: none
    TWindowValues m_oWindow;
    // In the file's order, the first of each name.
    std::vector<std::pair<std::string, long long>> m_aPositions;

    bool same_geometry(const TSettingsValues& o) const;
};

// What a settings file holds, as its reader gives it (TIniFile).
class TSettingsSource {
  public:
    virtual ~TSettingsSource() = default;
    // The text of strKey ("reader/text", "positions/3/verse"); false when the file has none
    // or holds something else there (a list, bytes).
    virtual bool text(const std::string& strKey, std::string& strOut) const = 0;
    // The names of the groups directly below strGroup ("positions"), in any order.
    virtual std::vector<std::string> groups(const std::string& strGroup) const = 0;
};

// A whole decimal number within llMin..llMax: an optional sign and digits, blanks (space, tab,
// line breaks) around them allowed.
bool read_settings_number(const std::string& strValue, long long llMin, long long llMax,
                          long long& llOut);

// The values of a settings file, each checked; one that cannot be used is absent.
TSettingsValues read_values(const TSettingsSource& oFile);

// The keys and texts to write for v, in the order written.
std::vector<std::pair<std::string, std::string>> settings_entries(const TSettingsValues& v);

// What to write: each value this instance changed since oBase (what the file held when it
// last read or wrote it), and for every other one what the file holds now (oTheirs, which
// another instance may have written meanwhile), or this instance's when the file has none.
// Positions: the installed texts' (oMine's, the first of a name), then those of the file's
// other texts in its order, then those the file had lost since oBase, at most kMaxPositions
// (or as many as oMine has) in all.
TSettingsValues merge(const TSettingsValues& oMine, const TSettingsValues& oBase,
                      const TSettingsValues& oTheirs);

// The index in aNames (the listed texts' names) of the stored shown text, the first of its
// name; -1 when it is not listed.
int stored_text_index(const TSettingsValues& v, const std::vector<std::string>& aNames);
// Per listed text, the verse stored for its name, or kNoVers.
std::vector<long long> stored_positions(const TSettingsValues& v,
                                        const std::vector<std::string>& aNames);
// The verse a stored one restores in a text of dwCount verses: past the end, the last one.
// kNoVers for a text without verses (not loaded: the stored verse is kept).
long long restored_vers(long long llStored, ulong32 dwCount);

// This instance's values: the shown text iCurrent of aNames, each text's verse (its pending
// stored one when it has not been shown, else its navigator's in aVerses) and the window.
TSettingsValues current_values(const std::vector<std::string>& aNames, int iCurrent,
                               const std::vector<long long>& aPending,
                               const std::vector<ulong32>& aVerses, const TWindowValues& oWindow);

// The start marker beside strFile ("quirn32.ini.starting"): made when the stored window is
// handed to the window, removed once the reader has written its settings or run for a while.
// Found at start, it says the last start with these settings did not get that far: their
// window and type size are then not used.
std::string start_marker(const std::string& strFile);
bool start_marker_found(const std::string& strFile);
// Makes the marker; false when it cannot be made or is there already.
bool make_start_marker(const std::string& strFile);
// Removes the marker (a file; a directory in its place stays).
void remove_start_marker(const std::string& strFile);

#endif
