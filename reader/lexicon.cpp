#include "reader/lexicon.h"

#include <algorithm>
#include <cctype>

#include "files/lookup.h"
#include "files/read.h"
#include "study/study.h"

struct TLexiconShelf::TOpen {
    qrn::files::MappedFile file;
    qrn::study::StudyView view;
    char cLanguage = 0;  // 'H' or 'G' when its name says Hebrew or Greek, else 0
};

namespace {

char language_of(std::string strName) {
    std::transform(strName.begin(), strName.end(), strName.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return strName.find("hebrew") != std::string::npos  ? 'H'
           : strName.find("greek") != std::string::npos ? 'G'
                                                        : 0;
}

}  // namespace

TLexiconShelf::TLexiconShelf() = default;
TLexiconShelf::~TLexiconShelf() = default;

std::string TLexiconShelf::entry(const std::string& strNumber,
                                 const std::vector<std::string>& aDirs) {
    if (!m_blOpened || aDirs != m_aDirs) {
        m_aDirs = aDirs;
        m_aOpen.clear();
        m_blOpened = true;
        for (const std::string& strDir : aDirs) {
            for (const std::string& strFile : qrn::files::files_in(strDir, ".qst")) {
                auto pOpen = std::make_unique<TOpen>();
                std::string strError;
                if (pOpen->file.open(strDir + "/" + strFile, std::uint64_t(1) << 32,
                                     qrn::files::Pages::kWhenRead,
                                     strError) == qrn::files::MappedFile::Opened::kOpen &&
                    pOpen->view.open(pOpen->file.bytes(), strError) &&
                    pOpen->view.kind() == qrn::study::Kind::kLexicon) {
                    pOpen->cLanguage = language_of(pOpen->view.name());
                    m_aOpen.push_back(std::move(pOpen));
                }
            }
        }
    }
    if (strNumber.size() < 2) {
        return {};
    }
    // A lexicon keyed "H430" first; one keyed by the bare number when its name says its
    // language.
    const std::string strBare = strNumber.substr(1);
    for (const auto& pOpen : m_aOpen) {
        const qrn::study::StudyView& v = pOpen->view;
        std::uint32_t i = v.find_key(strNumber);
        if (i == v.size() && pOpen->cLanguage == strNumber[0]) {
            i = v.find_key(strBare);
        }
        std::string strText, strError;
        if (i < v.size() && v.text(i, strText, strError)) {
            return strText;
        }
    }
    return {};
}
