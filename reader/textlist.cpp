/*
 * Merges two kinds of text into one numbered list: the store's .qrn texts, kept by the base class,
 * and the .qrw texts held here. For a directory the store searches first; add_listed() then takes
 * over what the store gained and appends the directory's .qrw files. m_aOrder maps a list position
 * to a place in one of the two collections, so count() and data() answer from it and not from the
 * store's own numbering.
 */
#include "reader/textlist.h"

#include <cstring>
#include <memory>

#include "files/lookup.h"
#include "files/paths.h"
#include "reader/widetext.h"
#include "textdirs/textdirs.h"

namespace {

// An address inside no loaded module: the base list, asked for the directory of such a
// module, finds none and lists nothing, so only the directory searched afterwards counts.
HINSTANCE no_module() {
    static const std::unique_ptr<char> marker(new char(0));
    return reinterpret_cast<HINSTANCE>(marker.get());
}

}  // namespace

TReaderTexts::TReaderTexts(HINSTANCE hInstance) : TQuirnList(hInstance) {}

// Defined here, where TWideText is a complete type, as the unique_ptr members need to delete it.
TReaderTexts::~TReaderTexts() = default;

int TReaderTexts::count() const {
    return static_cast<int>(m_aOrder.size());
}

IQuirnTextData* TReaderTexts::data(unsigned int uIndex) const {
    if (uIndex >= m_aOrder.size()) {
        return nullptr;
    }
    const auto& oEntry = m_aOrder[uIndex];
    return oEntry.first ? m_aWide[oEntry.second].get() : TQuirnList::data(oEntry.second);
}

bool TReaderTexts::listed(const char* cszName) const {
    for (unsigned u = 0; u < m_aOrder.size(); ++u) {
        const char* cszListed = data(u)->name();
        if (cszListed != nullptr && cszName != nullptr && std::strcmp(cszListed, cszName) == 0) {
            return true;
        }
    }
    return false;
}

void TReaderTexts::add_listed(const std::string& strDir) {
    // Resumes where the last call stopped: with 3 store texts taken and 5 now there, only indexes
    // 3 and 4 are looked at. The calls name TQuirnList because the overrides answer for the merged
    // list.
    for (; m_iStoreTaken < TQuirnList::count(); ++m_iStoreTaken) {
        const unsigned uStore = static_cast<unsigned>(m_iStoreTaken);
        if (!listed(TQuirnList::data(uStore)->name())) {
            m_aOrder.emplace_back(false, uStore);
        }
    }
    if (strDir.empty()) {
        return;
    }
    for (const std::string& strFile : qrn::files::files_in(strDir, ".qrw")) {
        auto pText = std::make_unique<TWideText>(strDir + strFile);
        if (pText->opened() && !listed(pText->name())) {
            // The size before push_back() is the index the text is about to get.
            m_aOrder.emplace_back(true, static_cast<unsigned>(m_aWide.size()));
            m_aWide.push_back(std::move(pText));
        }
    }
}

void TReaderTexts::add_directory(const std::string& strDir) {
    search_in_path(strDir.c_str());
    add_listed(strDir);
}

TReaderList::TReaderList(HINSTANCE hInstance, const std::vector<std::string>& extraDirs)
    : TReaderTexts(hInstance) {
    // The .qrw texts beside the running program; another module's are the store's alone.
    std::string strBeside;
    if (hInstance == nullptr) {
        const std::string strProgram = qrn::files::program_path();
        const std::size_t uSlash = qrn::files::last_separator(strProgram);
        if (uSlash != std::string::npos) {
            // Keeps the separator, since add_listed() joins directory and file name as they are:
            // "/opt/bin/reader" gives "/opt/bin/".
            strBeside = strProgram.substr(0, uSlash + 1);
        }
    }
    // Needed even with strBeside empty: it takes the texts the base class has listed, ahead of
    // those of extraDirs.
    add_listed(strBeside);
    for (const std::string& strDir : extraDirs) {
        add_directory(strDir + "/");
    }
}

std::vector<std::string> user_text_dirs() {
    const std::string strDir = qrn::cli::user_text_directory();
    // An empty name must not reach TReaderList, which would append "/" and search the root
    // directory.
    return strDir.empty() ? std::vector<std::string>() : std::vector<std::string>{strDir};
}

TQuirnDirList::TQuirnDirList(const char* cszDir)
    : TQuirnDirList(std::vector<std::string>{cszDir != nullptr ? cszDir : ""}) {}

TQuirnDirList::TQuirnDirList(const std::vector<std::string>& aDirs) : TReaderTexts(no_module()) {
    for (std::string strDir : aDirs) {
        if (strDir.empty() || strDir.back() != '/') {
            strDir += '/';
        }
        add_directory(strDir);
    }
}
