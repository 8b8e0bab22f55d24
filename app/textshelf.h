// The user's own texts: "Text hinzufügen..." packs a source into the user's texts directory,
// as `qrn pack --install` does, and shows the new text at once; "Text entfernen..." deletes
// one of them after asking. Texts beside the program are never removed.
#ifndef QRN_APP_TEXTSHELF_H
#define QRN_APP_TEXTSHELF_H

#include <functional>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

#include "reader/usertexts.h"

class QThread;
class TMainWindow;

class TTextShelf : public QObject {
    Q_OBJECT

  public:
    // Becomes a child of the window and takes on its items "Text hinzufügen..." and "Text
    // entfernen...".
    explicit TTextShelf(TMainWindow* pWindow);
    // Waits for a pack still running and drops what it made.
    ~TTextShelf() override;

    // Asks for a source with a file dialog and adds it, asking for its name.
    void choose_and_add();
    // The file dialog of "Text hinzufügen...": a source file, or a directory of USFM books
    // (chosen with "Öffnen" on it or in it). Empty when cancelled.
    static QString choose_source(QWidget* pParent);
    // Packs strSource on a worker thread; the window stays usable meanwhile (a busy cursor
    // shows the work, and the two menu items are greyed). With blAskName the user then
    // gives the text's name, prefilled with the one the source gives (or the file name);
    // a name changed packs the source again under it. Then the new text is listed and
    // shown, or a box names what went wrong. A SWORD commentary or lexicon module becomes a
    // study text among the user's texts on the worker thread alike, shown in the study pane;
    // one there of the same file name is replaced only when the user agrees.
    void add(const QString& strSource, bool blAskName = false);
    bool busy() const { return m_pWorker != nullptr; }

    // Asks which of the user's texts to remove, asks again, and removes it.
    void choose_and_remove();
    // Deletes the file of text iIndex of the list and lists the texts again, when it is one
    // of user_texts(); false (with a box) otherwise.
    bool remove(int iIndex);
    // The indexes of the listed texts that lie in the user's texts directory (none when that
    // is the directory of the program's texts).
    std::vector<int> user_texts() const;

  private:
    // What a study module's install on the worker thread was given and gives back.
    struct TStudyJob {
        std::string source;
        bool replace = false;
        std::string target, name, error;
        bool made = false;
    };

    // Runs fnWork on the worker thread, then pFinish on this one.
    void start_worker(std::function<void()> fnWork, void (TTextShelf::*pFinish)());
    // Ends the worker's run for pFinish; false when pFinish is to come again later (a modal
    // dialog is open).
    bool end_worker(void (TTextShelf::*pFinish)());
    void start_pack();
    void finish_add();
    void start_study();
    void finish_study();
    // Asks for the name of the text just packed; false when the user cancels, or when the
    // source is packed again under the name given.
    bool ask_name();
    void set_actions_enabled(bool blEnabled);

    TMainWindow* m_pWindow;
    QThread* m_pWorker = nullptr;
    TInstallJob m_oJob;
    TStudyJob m_oStudy;
    bool m_blAskName = false;
};

#endif
