#include "reader/textcodes.h"

#include <map>
#include <memory>

#include "qrnimp.h"
#include "reader/widetext.h"
#include "view/numbered.h"
#include "view/opentext.h"

std::vector<std::string> text_book_codes(const IQuirnTextData& oText) {
    // The store keeps only the name and the copyright of the misc list; the view reads the
    // file again, mapped and without decoding a verse, which costs little.
    qrn::OpenText oView;
    std::string strError;
    const char* cszFile = text_file_name(&oText);
    if (cszFile == nullptr || !oView.open(cszFile, strError)) {
        return {};
    }
    return oView.book_codes();
}

qrn::NumberedText text_numbered(const IQuirnTextData& oText) {
    qrn::OpenText oView;
    std::string strError;
    const char* cszFile = text_file_name(&oText);
    if (cszFile == nullptr || !oView.open(cszFile, strError)) {
        return qrn::NumberedText({}, {0}, {0});
    }
    return qrn::numbered_text(oView);
}

namespace {

std::map<const IQuirnTextData*, std::unique_ptr<qrn::NumberedText>>& numbered_texts() {
    static std::map<const IQuirnTextData*, std::unique_ptr<qrn::NumberedText>> s_aTexts;
    return s_aTexts;
}

}  // namespace

const qrn::NumberedText& numbered_text_of(IQuirnTextData* pText) {
    std::unique_ptr<qrn::NumberedText>& pNumbered = numbered_texts()[pText];
    if (!pNumbered) {
        pNumbered = std::make_unique<qrn::NumberedText>(text_numbered(*pText));
    }
    return *pNumbered;
}

void forget_numbered_texts() {
    numbered_texts().clear();
}
