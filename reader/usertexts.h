// The user's own texts as the session lists them: a source packed for the user's texts
// directory and where it goes by the rule of names (lib/install, as `qrn pack --install`
// decides), which of the listed texts are the user's, and one of them removed. The front end
// asks the user and shows what these give; the texts beside the program are never removed.
#ifndef QRN_READER_USERTEXTS_H
#define QRN_READER_USERTEXTS_H

#include <string>
#include <vector>

#include "install/install.h"

struct TReaderSession;

// What a pack on the worker thread was given and what it gives back.
struct TInstallJob {
    std::string source;      // the source file (or directory) chosen
    std::string temporary;   // where it is packed, beside target, not yet a listed text
    std::string target;      // the file it becomes in the user's texts directory
    std::string given_name;  // the name the user gave (UTF-8), else empty: the source's
    std::string name;        // the packed text's name (Windows-1252; UTF-8 when wide)
    bool wide = false;       // packed in the .qrw format: target ends in ".qrw"
    bool study = false;      // a study text (.qst) was packed: target ends in ".qst"
    std::string error;       // empty when it packed
};

// The file job.source installs as in the user's texts directory (job.target); false with
// job.error when it has none.
bool plan_install_target(TInstallJob& job);
// Packs job.source into job.temporary and reads the name of the packed text: the work of the
// worker thread. On failure job.error holds the one-line message of the writer and nothing
// is left behind.
void pack_for_install(TInstallJob& job);
// Gives up what a pack made (job.temporary).
void drop_packed(const TInstallJob& job);
// What another process packed into job.temporary (`qrn pack SOURCE TEMPORARY`): a text,
// its name and form read as pack_for_install() reads them, or a study text (job.study, for
// a SWORD commentary or lexicon; job.target becomes its .qst file). False with job.error when
// it is neither; nothing is left behind then.
bool read_packed(TInstallJob& job);
// Moves a packed study text to job.target, over the one there; false with strError.
bool install_packed_study(const TInstallJob& job, std::string& strError);

// Where the text job packed goes among the session's texts by the rule of names: refused
// when its name is listed already, an update of the user's own text of that name (to be
// asked first), else a new file.
qrn::cli::InstallPlan plan_user_install(const TReaderSession& o, const TInstallJob& job);
// Moves the packed text to where oPlan puts it; false with strError. The front end lists the
// texts again afterwards, to show it.
bool install_packed(const TInstallJob& job, const qrn::cli::InstallPlan& oPlan,
                    std::string& strError);

// The indexes of the session's texts that lie in the user's texts directory; none when that is
// strListedDir, the directory whose texts are listed first.
std::vector<int> user_texts(const TReaderSession& o, const std::string& strListedDir);
// Which of aTexts (user_texts()) a removal offers first: the shown text when it is among them,
// else the first.
int offered_first(const TReaderSession& o, const std::vector<int>& aTexts);

// Whether text iIndex may be removed.
enum class TRemoval {
    Allowed,
    NotTheUsers,  // no text of the user's texts directory: nothing happens
    OnlyText,     // the only text listed: said so
};
TRemoval removal_of(const TReaderSession& o, int iIndex, const std::string& strListedDir);
// Deletes the file of text iIndex; false with the system's reason in strError. The front end
// lists the texts again afterwards.
bool remove_user_text(const TReaderSession& o, int iIndex, std::string& strError);

#endif
