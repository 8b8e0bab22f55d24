/*
 * Extends the base text list by searching further directories in the order given, and yields the
 * user's own text directory as none or one.
 */
#include "state/textlist.h"

#include "textdirs/textdirs.h"

TReaderList::TReaderList(HINSTANCE hInstance, const std::vector<std::string>& extraDirs)
    : TQuirnList(hInstance) {
    for (const std::string& strDir : extraDirs) {
        search_in_path((strDir + "/").c_str());
    }
}

std::vector<std::string> user_text_dirs() {
    const std::string strDir = qrn::cli::user_text_directory();
    return strDir.empty() ? std::vector<std::string>() : std::vector<std::string>{strDir};
}
