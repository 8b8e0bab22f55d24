#include "state/textcodes.h"

#include "qrntext.h"
#include "view/numbered.h"
#include "view/opentext.h"

std::vector<std::string> text_book_codes(const TQuirnTextData& oText) {
    // The store keeps only the name and the copyright of the misc list; the view reads the
    // file again, mapped and without decoding a verse, which costs little.
    qrn::OpenText oView;
    std::string strError;
    if (oText.file_name() == nullptr || !oView.open(oText.file_name(), strError)) {
        return {};
    }
    return oView.book_codes();
}

qrn::NumberedText text_numbered(const TQuirnTextData& oText) {
    qrn::OpenText oView;
    std::string strError;
    if (oText.file_name() == nullptr || !oView.open(oText.file_name(), strError)) {
        return qrn::NumberedText({}, {0}, {0});
    }
    return qrn::numbered_text(oView);
}
