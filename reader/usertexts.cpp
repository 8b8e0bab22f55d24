/*
 * Carries a packed source from its temporary file into the user's texts directory, and finds and
 * deletes the user's texts there. For an install, plan_install_target() sets the target and
 * read_packed() then tells a text from a study text and corrects the target's ending. A text goes
 * on through plan_user_install() and install_packed(), a study text straight through
 * install_packed_study(). For a removal, removal_of() decides and remove_user_text() deletes; the
 * session is only read, so its list still shows the old state afterwards.
 */
#include "reader/usertexts.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "extras/codec.h"
#include "files/lookup.h"
#include "files/paths.h"
#include "files/read.h"
#include "files/replace.h"
#include "qrnimp.h"
#include "quirnlist.h"
#include "reader/session.h"
#include "reader/widetext.h"
#include "sources/read.h"
#include "study/study.h"
#include "textdirs/textdirs.h"
#include "view/opentext.h"

namespace {

// No study text comes near this.
constexpr std::uint64_t kMaxStudyBytes = std::uint64_t(1) << 31;

// The file of the listed text iIndex ("" without one).
std::string file_of(const TReaderSession& o, int iIndex) {
    // An index outside the list, -1 included once it is cast to unsigned, gives a null text, for
    // which text_file_name() answers null. The list itself must exist.
    const char* cszFile = text_file_name(o.m_pList->data(static_cast<unsigned>(iIndex)));
    return cszFile != nullptr ? cszFile : "";
}

// The directory a file lies in, as its path names it.
std::string directory_of(const std::string& strFile) {
    const std::size_t uSlash = qrn::files::last_separator(strFile);
    // "a.qrn" gives ".", "/a.qrn" gives "/" and "/texts/a.qrn" gives "/texts".
    return uSlash == std::string::npos ? std::string(".")
           : uSlash == 0               ? std::string("/")
                                       : strFile.substr(0, uSlash);
}

}  // namespace

bool plan_install_target(TInstallJob& job) {
    return qrn::cli::install_path(job.source, job.target, job.error);
}

void drop_packed(const TInstallJob& job) {
    qrn::cli::drop_temporary(job.temporary);
}

bool read_packed(TInstallJob& job) {
    job.error.clear();
    qrn::OpenText oText;
    std::string strTextError;
    if (oText.open(job.temporary, strTextError)) {
        job.name = std::string(oText.view().name());
        job.wide = oText.view().wide;
        if (job.wide) {
            // The target was planned before the format was known; plan_user_install() needs the
            // final file name.
            job.target = qrn::sources::wide_path(job.target);
        }
        return true;
    }
    // Not a text, so the file is tried as a study text.
    qrn::files::MappedFile oFile;
    qrn::study::StudyView oStudy;
    if (oFile.open(job.temporary, kMaxStudyBytes, qrn::files::Pages::kWhenRead, job.error) ==
            qrn::files::MappedFile::Opened::kOpen &&
        oStudy.open(oFile.bytes(), job.error)) {
        job.study = true;
        job.name = oStudy.name();
        // Swaps the last four characters: "mhcc.qrn" becomes "mhcc.qst".
        job.target = job.target.substr(0, job.target.size() - 4) + ".qst";  // NAME.qrn
        job.error.clear();
        return true;
    }
    // When both attempts fail, the message of the text attempt is the one reported.
    job.error = strTextError;
    drop_packed(job);
    return false;
}

bool install_packed_study(const TInstallJob& job, std::string& strError) {
    // No plan is made for a study text: a file already at the target is replaced, so the caller
    // has to ask before this call.
    if (const std::error_code failure = qrn::files::rename_file(job.temporary, job.target)) {
        drop_packed(job);
        strError = job.target + ": " + failure.message();
        return false;
    }
    return true;
}

qrn::cli::InstallPlan plan_user_install(const TReaderSession& o, const TInstallJob& job) {
    // Of two texts with one name the list shows only the first: a name listed already is
    // refused, unless it is the user's own text at the same file (an update); a file of
    // another text gets a free file name beside it.
    std::vector<qrn::cli::ListedText> aListed;
    // Without a list the plan is made against no listed texts at all.
    for (int i = 0; o.m_pList != nullptr && i < o.m_pList->count(); ++i) {
        aListed.push_back({file_of(o, i), o.m_pList->data(static_cast<unsigned>(i))->name()});
    }
    return qrn::cli::plan_install(job.target, job.name, aListed);
}

bool install_packed(const TInstallJob& job, const qrn::cli::InstallPlan& oPlan,
                    std::string& strError) {
    return qrn::cli::move_into_place(job.temporary, oPlan, strError);
}

std::vector<int> user_texts(const TReaderSession& o, const std::string& strListedDir) {
    std::vector<int> aTexts;
    const std::string strUser = qrn::cli::user_text_directory();
    // When the user's directory is also the one listed first, its texts count as the program's
    // own, and none is offered for removal.
    if (qrn::files::kind(strUser) != qrn::files::Kind::kDirectory ||
        qrn::files::same_file(strUser, strListedDir)) {
        return aTexts;
    }
    for (int i = 0; o.m_pList != nullptr && i < o.m_pList->count(); ++i) {
        if (qrn::files::same_file(directory_of(file_of(o, i)), strUser)) {
            aTexts.push_back(i);
        }
    }
    return aTexts;
}

int offered_first(const TReaderSession& o, const std::vector<int>& aTexts) {
    // The result is a position in aTexts, not a list index: with aTexts {3, 5, 7} and text 5 shown
    // it is 1. An empty aTexts also gives 0, so the caller must check for that first.
    const auto it = std::find(aTexts.begin(), aTexts.end(), o.m_iCurrent);
    return it == aTexts.end() || o.m_pText == nullptr ? 0 : static_cast<int>(it - aTexts.begin());
}

TRemoval removal_of(const TReaderSession& o, int iIndex, const std::string& strListedDir) {
    const std::vector<int> aTexts = user_texts(o, strListedDir);
    // Tested before the count, so a lone text beside the program is NotTheUsers and not OnlyText.
    // Past this test the list is known to exist, since user_texts() found something in it.
    if (std::find(aTexts.begin(), aTexts.end(), iIndex) == aTexts.end()) {
        return TRemoval::NotTheUsers;
    }
    return o.m_pList->count() == 1 ? TRemoval::OnlyText : TRemoval::Allowed;
}

// Does not check whose text it is; removal_of() must have answered Allowed for the same index and
// list. A failed delete returns before the extras are touched.
bool remove_user_text(const TReaderSession& o, int iIndex, std::string& strError) {
    const std::string strFile = file_of(o, iIndex);
    if (std::remove(strFile.c_str()) != 0) {
        strError = std::strerror(errno);
        return false;
    }
    // What the text held beside its verses goes with it.
    if (!qrn::extras::holds_own_extras(strFile)) {
        qrn::files::remove_file(qrn::extras::extras_path(strFile));
    }
    return true;
}
