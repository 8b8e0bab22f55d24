// What the reader holds for the whole run, whatever window shows it: where its texts come
// from, the texts and one navigator (reading position) per text, each text's history of
// jumps, the shown text, its lock and whether it can be read, and the texts shown beside it.
// The front end's window owns it (the Qt reader's derives its own state from it and adds its
// widgets) and hands it to whatever needs it; nothing of it is process-wide.
#ifndef QRN_READER_SESSION_H
#define QRN_READER_SESSION_H

#include <string>
#include <utility>
#include <vector>

#include "quirnlist.h"
#include "reader/history.h"
#include "reader/report.h"
#include "reader/settingsfile.h"
#include "reader/textlist.h"

class IQuirnTextData;
class TNavigator;

// Why the texts could not be made; the front end puts it into words.
enum class TTextsFault {
    None,
    NoList,    // the list itself could not be made (no memory)
    NoTexts,   // no text is installed
    NoMemory,  // the navigators could not be made
};

// Whether the text just locked can be shown at nav: it loaded, and nav names a verse of it.
// The quiet text store answers a text that failed to load with null names and zero counts.
bool text_readable(IQuirnTextData* pText, TNavigator* nav);

struct TReaderSession {
    HINSTANCE m_hInstance = nullptr;
    // Where the texts are listed from (list_texts()): the directory given, else those beside
    // the module m_hInstance; with a directory given, the user's own texts after its texts
    // only with m_blWithUserTexts.
    std::string m_strTextDir;
    bool m_blWithUserTexts = false;
    std::string m_strSettingsFile;         // where the user left off is kept; empty: nowhere
    TQuirnList* m_pList = nullptr;         // owns the texts
    TNavigator** m_pNavigators = nullptr;  // one reading position per text, for the whole run
    int m_iNavigatorCount = 0;             // entries of m_pNavigators
    std::vector<THistory> m_aHistories;    // one per text: the positions jumped away from
    int m_iCurrent = 0;                    // index of the shown text
    IQuirnTextData* m_pText = nullptr;     // the shown text
    TNavigator* m_pNavigator = nullptr;    // its navigator
    bool m_blTextLocked = false;           // the session holds its lock on m_pText
    bool m_blTextReadable = false;         // m_pText loaded and has verses to show
    std::vector<int> m_aParallelTexts;     // the texts shown beside it, locked while chosen
    bool m_blShuttingDown = false;         // the session ends: its texts are given back, late
                                           // events are ignored
    TReporter m_fnReport;                  // how the front end shows a report; may be empty
    TSettingsFile m_oSettings;             // where the user left off, and the file it is kept in

    // Shows oReport through m_fnReport; OK when there is none.
    TReportAnswer report(const TReport& oReport) const;

    // Lists the texts and makes their navigators and histories: with blBesideProgram the
    // texts beside the module m_hInstance, then those of each of aDirs; else those of aDirs
    // alone. What was made before a fault stays for free_texts().
    TTextsFault make_texts(const std::vector<std::string>& aDirs, bool blBesideProgram);
    // make_texts() from the directories m_strTextDir and m_blWithUserTexts name: the given
    // one, then the user's texts directories (user_text_dirs()) when they are listed.
    TTextsFault list_texts();
    // Frees the navigators, the histories and the texts; nothing is shown afterwards.
    void free_texts();

    // Makes text iIndex the shown one and takes its lock (the first lock loads the text);
    // whether it can be read is then decided by check_readable().
    void lock_text(int iIndex);
    // Decides m_blTextReadable for the shown text at its navigator.
    bool check_readable();
    // Gives the shown text's lock back; nothing may decode it until the next lock_text().
    void unlock_text();

    // The history of the shown text; null without one.
    THistory* shown_history();
    const THistory* shown_history() const;

    // The histories by their texts' names, to carry them over a new list of texts.
    std::vector<std::pair<std::string, THistory>> histories_by_name() const;
    // Gives each text of the list the history kept for its name.
    void take_histories(const std::vector<std::pair<std::string, THistory>>& aHistories);
    // The index of the text to show in a new list: the one at strShowFile, or, without a
    // file, the one named strShown (the last of them); -1 when there is none.
    int text_to_show(const std::string& strShown, const std::string& strShowFile) const;
};

#endif
