#include "reader/textlist.h"

#include <memory>

#include "textdirs/textdirs.h"

namespace {

// An address inside no loaded module: the base list, asked for the directory of such a
// module, finds none and lists nothing, so only the directory searched afterwards counts.
HINSTANCE no_module() {
    static const std::unique_ptr<char> marker(new char(0));
    return reinterpret_cast<HINSTANCE>(marker.get());
}

}  // namespace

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

TQuirnDirList::TQuirnDirList(const char* cszDir)
    : TQuirnDirList(std::vector<std::string>{cszDir != nullptr ? cszDir : ""}) {}

TQuirnDirList::TQuirnDirList(const std::vector<std::string>& aDirs) : TQuirnList(no_module()) {
    for (std::string strDir : aDirs) {
        if (strDir.empty() || strDir.back() != '/') {
            strDir += '/';
        }
        search_in_path(strDir.c_str());
    }
}
