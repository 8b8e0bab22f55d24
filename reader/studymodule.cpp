// A SWORD commentary or lexicon made into a study text in this process: apart from the
// shelf, so that a front end that packs in another process links no SWORD reader.
#include "reader/studyshelf.h"

#include "files/lookup.h"
#include "files/replace.h"
#include "study/from_sword.h"
#include "sword/locate.h"
#include "textdirs/textdirs.h"

bool names_study_module(const std::string& strSource) {
    qrn::sword::ModuleInfo oInfo;
    std::string strError;
    return qrn::sword::names_module(strSource) &&
           qrn::sword::find_module(strSource, oInfo, strError) &&
           (oInfo.kind == qrn::sword::Kind::kCommentary ||
            oInfo.kind == qrn::sword::Kind::kLexicon);
}

bool install_study_module(const std::string& strSource, bool blReplace, std::string& strTarget,
                          std::string& strName, std::string& strError) {
    strError.clear();
    if (!qrn::cli::install_path(strSource, strTarget, strError)) {
        return false;
    }
    strTarget = strTarget.substr(0, strTarget.size() - 4) + ".qst";  // NAME.qrn
    if (!blReplace && qrn::files::kind(strTarget) != qrn::files::Kind::kNone) {
        return false;
    }
    qrn::sword::ModuleInfo oInfo;
    qrn::study::StudyText oText;
    std::vector<std::string> aWarnings;
    std::string strBytes;
    if (!qrn::sword::find_module(strSource, oInfo, strError) ||
        !qrn::study::study_from_module(oInfo, oText, aWarnings, strError) ||
        !qrn::study::write_study(oText, strBytes, strError) ||
        !qrn::files::replace_file(strTarget, strBytes, qrn::files::NewMode::FromUmask, strError)) {
        return false;
    }
    strName = oText.name;
    return true;
}
