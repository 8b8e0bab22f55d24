// The reader's settings file over a run: what it held at start, the positions still to be
// restored, the start marker beside it, and each write, which reads the file afresh and
// writes back only what this instance changed (reader/readersettings.h merges), replacing
// the file whole (lib/files) as INI text (reader/inifile.h).
//
// Nothing here reports anything. A file that is missing, unreadable, larger than any of ours
// or damaged gives no value it cannot give, so the reader then starts as it would without
// one; a file that cannot be written stays as it was.
#ifndef QRN_READER_SETTINGSFILE_H
#define QRN_READER_SETTINGSFILE_H

#include <string>
#include <vector>

#include "QRNDLL.h"
#include "reader/readersettings.h"

// Our file takes some 60 kB for 881 texts. A larger one is not ours: it is not read (that
// would cost the start its time), and the next write replaces it.
constexpr std::size_t kMaxSettingsBytes = 1 << 20;

// The values of the settings file at strFile (a path in the file system's bytes); none of a
// file that is missing or not ours. Only a plain file of a sensible size is read: a
// directory or a pipe in its place would fail or wait.
TSettingsValues read_settings_file(const std::string& strFile);

class TSettingsFile {
  public:
    // Reads strFile (empty: nothing is read or written) for the listed texts aNames, and
    // forgets what was read before. A marker left by a start that did not get far makes the
    // stored shown text, window and type size count as none.
    void read(const std::string& strFile, const std::vector<std::string>& aNames);
    const std::string& file() const { return m_strFile; }
    // The index in the listed texts of the stored shown text; -1 when it is not listed.
    int stored_text() const { return m_iStoredText; }

    // The window as read, for a window about to be shown: leaves the start marker until this
    // run has written its settings or run for a while.
    TWindowValues stored_window();

    // The verse text iIndex of dwCount verses is to be restored to (past its end: the last
    // one), or kNoVers: none stored, already restored, or a text without verses (whose
    // stored verse is written back).
    long long pending_vers(int iIndex, ulong32 dwCount) const;
    // Text iIndex is at its stored verse now; from here on its navigator's verse is kept.
    void restored(int iIndex);
    // Per listed text, the verse still to be restored, or kNoVers.
    const std::vector<long long>& pending() const { return m_aPending; }

    // The lock that writers of the file hold while they write (beside the file its links
    // lead to), its directory made first if need be; "" without a file.
    std::string lock_for_write() const;
    // Writes oMine, merged with what the file holds now, in place of the file (through a
    // symbolic link to where it points, its mode kept). True when it was written; from then
    // on it is what the file holds, and the start marker is gone.
    bool write(const TSettingsValues& oMine);

    // Removes the start marker when it is this run's to remove.
    void remove_start_marker();

  private:
    std::string m_strFile;  // empty: nothing is read or written
    // What the file held when this instance last read or wrote it: a value of this
    // instance's that still equals it was not changed here, and the file's may have been
    // changed by another instance meanwhile.
    TSettingsValues m_oBase;
    std::vector<long long> m_aPending;  // per listed text: verse to restore, or kNoVers
    int m_iStoredText = -1;
    bool m_blSuspect = false;  // the last start with this file did not get far
    bool m_blMarked = false;   // the start marker is ours to remove
};

#endif
