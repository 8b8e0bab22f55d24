// The lexicons installed beside the texts (study texts of the lexicon kind, .qst): the entry
// of a Strong's number, for the page's tool tips and later the study pane.
#ifndef QRN_READER_LEXICON_H
#define QRN_READER_LEXICON_H

#include <memory>
#include <string>
#include <vector>

class TStudyShelf;

class TLexiconShelf {
  public:
    TLexiconShelf();
    ~TLexiconShelf();

    // The entry of a Strong's number ("H430", normalised) in the first lexicon of aDirs that
    // has it, as plain UTF-8; "" when none does. The lexicons are opened at the first look-up
    // in these directories and kept.
    std::string entry(const std::string& strNumber, const std::vector<std::string>& aDirs);

  private:
    std::vector<std::string> m_aDirs;
    std::unique_ptr<TStudyShelf> m_pShelf;  // the lexicons of m_aDirs
};

#endif
