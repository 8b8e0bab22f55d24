/*
 * Adds texts and study modules and removes the user's own texts, with the packing and the study
 * module's installation done in a worker thread. add() prepares a job and start_worker() runs it;
 * when the thread ends, finish_add() or finish_study() calls end_worker(), then asks, installs or
 * starts another run. m_oJob and m_oStudy are shared with the worker, so the interface must leave
 * them alone from start_worker() until end_worker() returns true. One worker runs at a time: add()
 * and remove() turn back while busy(), and both menu actions are disabled meanwhile.
 */
#include "textshelf.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QThread>
#include <QTimer>

#include "qrntext.h"
#include "startup.h"
#include "state/appstate.h"
#include "state/charset1252.h"
#include "state/textstring.h"
#include "state/librarymessage.h"
#include "reader/studyshelf.h"
#include "sword/locate.h"
#include "window/mainwindow.h"
#include "window/studyplace.h"

namespace {

const char* const kErrorCaption = QT_TRANSLATE_NOOP("Message", "Fehler:");

// The name of the text a job packed.
QString job_name(const TInstallJob& job) {
    return job.wide ? QString::fromStdString(job.name) : from_cp1252(job.name.c_str());
}

// A box with a text already in the interface's language.
void show_box(QWidget* pOwner, const QString& strText, TReportKind eKind = TReportKind::Error) {
    message_box(pOwner, strText.toUtf8().constData(), kErrorCaption, eKind);
}

// Whether strDir holds USFM books, which the text is packed from as a whole.
bool holds_usfm_books(const QString& strDir) {
    // Only the directory itself is searched, not those below it. The filters ignore case, so
    // BOOK.SFM counts too.
    return QFileInfo(strDir).isDir() &&
           !QDir(strDir)
                .entryList({"*.usfm", "*.sfm", "*.ptx"}, QDir::Files | QDir::Readable)
                .isEmpty();
}

// The file dialog of "Text hinzufügen...": "Öffnen" on a directory of USFM books or a SWORD
// module's (one with mods.d/, or a module's data), or with nothing chosen inside one, picks
// the directory; on any other directory it opens it, as always.
class TSourceDialog : public QFileDialog {
  public:
    using QFileDialog::QFileDialog;
    QString chosen_directory() const { return m_strDirectory; }

    // With a directory selected, or nothing selected, the directory is tested for a source that is
    // taken as a whole. done() then closes the dialog directly, because the base accept() would
    // enter a selected directory in this file mode. A selected directory holding 01GEN.usfm is
    // thus returned; its parent, with no books or module of its own, is opened; a selected file
    // goes to the base class as usual.
    void accept() override {
        const QStringList aFiles = selectedFiles();
        const QString strDir = aFiles.isEmpty() ? directory().absolutePath() : aFiles.first();
        if ((aFiles.isEmpty() || QFileInfo(strDir).isDir()) &&
            (holds_usfm_books(strDir) ||
             qrn::sword::names_module(QFile::encodeName(strDir).toStdString()))) {
            m_strDirectory = strDir;
            done(QDialog::Accepted);
            return;
        }
        QFileDialog::accept();
    }

  private:
    // Set only when a directory was picked; choose_source() prefers it to selectedFiles().
    QString m_strDirectory;
};

}  // namespace

TTextShelf::TTextShelf(TMainWindow* pWindow) : QObject(pWindow), m_pWindow(pWindow) {
    setObjectName("TextShelf");
    connect(pWindow->command_action(IDM_ADD_TEXT), &QAction::triggered, this,
            [this] { choose_and_add(); });
    connect(pWindow->command_action(IDM_REMOVE_TEXT), &QAction::triggered, this,
            [this] { choose_and_remove(); });
}

// The worker writes into members of this object, so it is waited for before they go. A pack that
// succeeded but was never taken up by finish_add() is dropped, since no one is left to install it.
TTextShelf::~TTextShelf() {
    if (m_pWorker != nullptr) {
        m_pWorker->disconnect(this);
        m_pWorker->wait();
        delete m_pWorker;
        if (m_oJob.error.empty()) {
            drop_packed(m_oJob);
        }
        // Matches the setOverrideCursor() of start_worker(), as end_worker() did not get to it; Qt
        // stacks these cursors.
        QGuiApplication::restoreOverrideCursor();
    }
}

void TTextShelf::set_actions_enabled(bool blEnabled) {
    for (unsigned uId : {IDM_ADD_TEXT, IDM_REMOVE_TEXT}) {
        if (QAction* pAction = m_pWindow->command_action(uId)) {
            pAction->setEnabled(blEnabled);
        }
    }
}

QString TTextShelf::choose_source(QWidget* pParent) {
    TSourceDialog oDialog(
        pParent, tr("Text hinzufügen"), QString(),
        tr("Texte (*.tsv *.tsv.gz *.gz *.txt *.usfm *.sfm *.zip *.xml *.osis *.usfx *.conf)") +
            ";;" + tr("Alle Dateien (*)"));
    oDialog.setObjectName("SourceDialog");
    // Qt's own dialog, which lets "Öffnen" pick a directory of USFM books.
    oDialog.setOption(QFileDialog::DontUseNativeDialog);
    oDialog.setFileMode(QFileDialog::ExistingFile);
    if (oDialog.exec() != QDialog::Accepted) {
        return QString();
    }
    if (!oDialog.chosen_directory().isEmpty()) {
        return oDialog.chosen_directory();
    }
    const QStringList aFiles = oDialog.selectedFiles();
    return aFiles.isEmpty() ? QString() : aFiles.first();
}

void TTextShelf::choose_and_add() {
    const QString strSource = choose_source(m_pWindow);
    if (!strSource.isEmpty()) {
        add(strSource, true);
    }
}

// A source that names a study module takes its own path, without a question for a name. For a text
// the target is planned here in the interface's thread, so a failure is reported before a worker
// starts.
void TTextShelf::add(const QString& strSource, bool blAskName) {
    if (busy()) {
        return;
    }
    m_oJob = TInstallJob();
    if (names_study_module(QFile::encodeName(strSource).toStdString())) {
        m_oStudy = TStudyJob();
        m_oStudy.source = QFile::encodeName(strSource).toStdString();
        start_study();
        return;
    }
    m_blAskName = blAskName;
    m_oJob.source = QFile::encodeName(strSource).toStdString();
    if (!plan_install_target(m_oJob)) {
        show_box(m_pWindow, tr("Der Text konnte nicht hinzugefügt werden:") + "\n" +
                                library_message(m_oJob.error));
        return;
    }
    start_pack();
}

// fnWork runs in the new thread. pFinish runs in this object's thread, since the connection names
// this as its receiver, and must begin with end_worker(). Connecting before start() makes sure
// that even a very short job is noticed.
void TTextShelf::start_worker(std::function<void()> fnWork, void (TTextShelf::*pFinish)()) {
    set_actions_enabled(false);
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    m_pWorker = QThread::create(std::move(fnWork));
    connect(m_pWorker, &QThread::finished, this, [this, pFinish] { (this->*pFinish)(); });
    m_pWorker->start();
}

// False means not yet: the worker stays in place and pFinish is called again after 200 ms, so a
// finish function must then return at once without touching its job.
bool TTextShelf::end_worker(void (TTextShelf::*pFinish)()) {
    // The lists must not change under an open dialog that shows them: try again once the
    // dialog is closed.
    if (QApplication::activeModalWidget() != nullptr) {
        QTimer::singleShot(200, this, [this, pFinish] { (this->*pFinish)(); });
        return false;
    }
    // finished is sent while the thread is still winding up, and a QThread must not be deleted
    // while it runs.
    m_pWorker->wait();
    delete m_pWorker;
    m_pWorker = nullptr;
    QGuiApplication::restoreOverrideCursor();
    set_actions_enabled(true);
    return true;
}

void TTextShelf::start_pack() {
    start_worker([this] { pack_for_install(m_oJob); }, &TTextShelf::finish_add);
}

void TTextShelf::start_study() {
    start_worker(
        [this] {
            TStudyJob& j = m_oStudy;
            // Three results reach finish_study(): made; not made with an error; not made without
            // one, which while replace is false means that the target is already there.
            j.made = install_study_module(j.source, j.replace, j.target, j.name, j.error);
        },
        &TTextShelf::finish_study);
}

void TTextShelf::finish_study() {
    // end_worker() is asked first, so that at shutdown too the thread is deleted and the cursor
    // restored.
    if (!end_worker(&TTextShelf::finish_study) || m_pWindow->state().m_blShuttingDown) {
        return;
    }
    // A study text of that file name is replaced only when the user agrees.
    if (!m_oStudy.made && m_oStudy.error.empty() && !m_oStudy.replace) {
        const QString strQuestion =
            tr("Der Studientext %1 ist schon vorhanden. Soll er ersetzt werden?")
                .arg(QFile::decodeName(m_oStudy.target.c_str()));
        if (message_box(m_pWindow, strQuestion.toUtf8().constData(),
                        QT_TRANSLATE_NOOP("Message", "Text hinzufügen"),
                        TReportKind::Question) == TReportAnswer::Yes) {
            m_oStudy.replace = true;
            start_study();
        }
        return;
    }
    if (!m_oStudy.made) {
        show_box(m_pWindow, tr("Der Studientext konnte nicht hinzugefügt werden:") + "\n" +
                                library_message(m_oStudy.error));
        return;
    }
    study_texts_added(m_pWindow);
}

// Returns true when finish_add() may go on with the text as packed. Cancelling gives false; so
// does a new name typed in, for which the text is packed again with given_name, and finish_add()
// comes back when that run ends.
bool TTextShelf::ask_name() {
    // Cleared before the dialog, so that the run under a new name does not ask again.
    m_blAskName = false;
    const QString strPacked = job_name(m_oJob);
    bool blOk = false;
    const QString strName =
        QInputDialog::getText(m_pWindow, tr("Text hinzufügen"), tr("Name der Übersetzung:"),
                              QLineEdit::Normal, strPacked, &blOk)
            .simplified();
    if (!blOk || strName != strPacked) {
        drop_packed(m_oJob);
    }
    if (!blOk) {
        return false;
    }
    if (strName.isEmpty() || strName == strPacked) {
        return true;
    }
    m_oJob.given_name = strName.toUtf8().toStdString();
    start_pack();
    return false;
}

void TTextShelf::finish_add() {
    if (!end_worker(&TTextShelf::finish_add)) {
        return;
    }
    const TAppState& a = m_pWindow->state();
    if (a.m_blShuttingDown) {
        drop_packed(m_oJob);
        return;
    }
    if (!m_oJob.error.empty()) {
        show_box(m_pWindow, tr("Der Text konnte nicht hinzugefügt werden:") + "\n" +
                                library_message(m_oJob.error));
        return;
    }
    if (m_blAskName && !ask_name()) {
        return;
    }
    // An update of the user's own text is asked first.
    const qrn::cli::InstallPlan oPlan = plan_user_install(a, m_oJob);
    const QString strName = job_name(m_oJob);
    // A refusal ends here, an update goes on only after a Yes, and any other plan installs without
    // a question. Each way out between here and install_packed() drops the packed text first.
    if (oPlan.kind == qrn::cli::InstallPlan::Kind::kRefused) {
        drop_packed(m_oJob);
        show_box(m_pWindow, tr("Der Text konnte nicht hinzugefügt werden: Die Übersetzung "
                               "„%1“ ist schon vorhanden.")
                                .arg(strName));
        return;
    }
    if (oPlan.kind == qrn::cli::InstallPlan::Kind::kUpdate) {
        const QString strQuestion =
            tr("Die Übersetzung „%1“ ist schon vorhanden (%2). Soll sie durch den neuen Text "
               "ersetzt werden?")
                .arg(strName, QFile::decodeName(oPlan.target.c_str()));
        if (message_box(m_pWindow, strQuestion.toUtf8().constData(),
                        QT_TRANSLATE_NOOP("Message", "Text hinzufügen"),
                        TReportKind::Question) != TReportAnswer::Yes) {
            drop_packed(m_oJob);
            return;
        }
    }
    std::string strError;
    if (!install_packed(m_oJob, oPlan, strError)) {
        show_box(m_pWindow, tr("Der Text konnte nicht hinzugefügt werden:") + "\n" +
                                library_message(strError));
        return;
    }
    reload_texts(m_pWindow, oPlan.target);
}

std::vector<int> TTextShelf::user_texts() const {
    const TAppState& a = m_pWindow->state();
    // The global function has the member's name; without the leading colons the call would find
    // the member, which takes no arguments.
    return ::user_texts(a, QFile::encodeName(listed_text_directory(a)).toStdString());
}

void TTextShelf::choose_and_remove() {
    const std::vector<int> aTexts = user_texts();
    if (aTexts.empty()) {
        show_box(m_pWindow,
                 tr("Es gibt keine selbst hinzugefügten Übersetzungen. Nur sie können entfernt "
                    "werden."),
                 TReportKind::Plain);
        return;
    }
    const TAppState& a = m_pWindow->state();
    QStringList aNames;
    // aNames runs parallel to aTexts, so the place of a name gives the list index: with aTexts 2
    // and 5, picking the second name removes text 5.
    for (int i : aTexts) {
        aNames << text_string(a.m_pList->data(static_cast<unsigned>(i)),
                              a.m_pList->data(static_cast<unsigned>(i))->name());
    }
    // The shown text is offered first when it is one of the user's.
    const int iCurrent = offered_first(a, aTexts);
    bool blChosen = false;
    const QString strName = QInputDialog::getItem(m_pWindow, tr("Text entfernen"),
                                                  tr("Welche Übersetzung soll entfernt werden?"),
                                                  aNames, iCurrent, false, &blChosen);
    if (blChosen) {
        remove(aTexts[static_cast<std::size_t>(aNames.indexOf(strName))]);
    }
}

bool TTextShelf::remove(int iIndex) {
    const TAppState& a = m_pWindow->state();
    // While a worker runs, nothing is removed and no box appears, just as for a text that is not
    // the user's.
    const TRemoval eRemoval =
        busy() ? TRemoval::NotTheUsers
               : removal_of(a, iIndex, QFile::encodeName(listed_text_directory(a)).toStdString());
    if (eRemoval == TRemoval::NotTheUsers) {
        return false;
    }
    if (eRemoval == TRemoval::OnlyText) {
        show_box(m_pWindow, tr("Die einzige Übersetzung kann nicht entfernt werden."));
        return false;
    }
    const IQuirnTextData* pText = a.m_pList->data(static_cast<unsigned>(iIndex));
    const QString strFile = QFile::decodeName(text_file_name(pText));
    const QString strQuestion =
        tr("Soll die Übersetzung „%1“ entfernt werden? Die Datei %2 wird gelöscht.")
            .arg(text_string(pText, pText->name()), strFile);
    if (message_box(m_pWindow, strQuestion.toUtf8().constData(),
                    QT_TRANSLATE_NOOP("Message", "Text entfernen"),
                    TReportKind::Question) != TReportAnswer::Yes) {
        return false;
    }
    std::string strError;
    if (!remove_user_text(a, iIndex, strError)) {
        show_box(m_pWindow, tr("Die Datei „%1“ konnte nicht gelöscht werden: %2")
                                .arg(strFile, QString::fromLocal8Bit(strError.c_str())));
        return false;
    }
    // The text shown before stays shown; when it was the one removed, the first is shown.
    return reload_texts(m_pWindow, std::string());
}
