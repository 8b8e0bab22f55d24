#include "textshelf.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QThread>
#include <QTimer>

#include "cli/textdirs.h"
#include "files/replace.h"
#include "qrntext.h"
#include "startup.h"
#include "state/appstate.h"
#include "state/charset1252.h"
#include "state/librarymessage.h"
#include "view/opentext.h"
#include "window/mainwindow.h"
#include "sources/read.h"

namespace {

const char* const kErrorCaption = QT_TRANSLATE_NOOP("Message", "Fehler:");

// A box with a text already in the interface's language.
void show_box(QWidget* pOwner, const QString& strText, unsigned uType = kBoxOk | kBoxIconError) {
    message_box(pOwner, strText.toUtf8().constData(), kErrorCaption, uType);
}

QString canonical_directory(const QString& strDir) {
    return QFileInfo(strDir).canonicalFilePath();
}

}  // namespace

void pack_for_install(TInstallJob& job) {
    // Packed under a name the text lists never take (not ending in .qrn), then renamed on the
    // main thread once the reader has checked the name.
    const std::size_t slash = job.target.rfind('/');
    job.temporary = job.target.substr(0, slash + 1) + "." + job.target.substr(slash + 1) + ".new";
    job.error.clear();
    if (!qrn::sources::pack_source(job.source, job.temporary, {}, job.error)) {
        return;
    }
    qrn::OpenText oText;
    if (!oText.open(job.temporary, job.error)) {
        ::unlink(job.temporary.c_str());
        return;
    }
    job.name = std::string(oText.view().name());
}

TTextShelf::TTextShelf(TMainWindow* pWindow) : QObject(pWindow), m_pWindow(pWindow) {
    setObjectName("TextShelf");
    connect(pWindow->command_action(IDM_ADD_TEXT), &QAction::triggered, this,
            [this] { choose_and_add(); });
    connect(pWindow->command_action(IDM_REMOVE_TEXT), &QAction::triggered, this,
            [this] { choose_and_remove(); });
}

TTextShelf::~TTextShelf() {
    if (m_pWorker != nullptr) {
        m_pWorker->disconnect(this);
        m_pWorker->wait();
        delete m_pWorker;
        if (m_oJob.error.empty()) {
            ::unlink(m_oJob.temporary.c_str());
        }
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

void TTextShelf::choose_and_add() {
    const QString strSource = QFileDialog::getOpenFileName(
        m_pWindow, tr("Text hinzufügen"), QString(),
        tr("Texte (*.tsv *.tsv.gz *.gz *.txt *.usfm *.sfm *.zip *.xml *.osis)") + ";;" +
            tr("Alle Dateien (*)"));
    if (!strSource.isEmpty()) {
        add(strSource);
    }
}

void TTextShelf::add(const QString& strSource) {
    if (busy()) {
        return;
    }
    m_oJob = TInstallJob();
    m_oJob.source = QFile::encodeName(strSource).toStdString();
    if (!qrn::cli::install_path(m_oJob.source, m_oJob.target, m_oJob.error)) {
        show_box(m_pWindow, tr("Der Text konnte nicht hinzugefügt werden:") + "\n" +
                                library_message(m_oJob.error));
        return;
    }
    if (QFileInfo::exists(QFile::decodeName(m_oJob.target.c_str()))) {
        show_box(m_pWindow, tr("Der Text konnte nicht hinzugefügt werden: Die Datei „%1“ gibt "
                               "es schon. Entfernen Sie zuerst den Text, den sie enthält.")
                                .arg(QFile::decodeName(m_oJob.target.c_str())));
        return;
    }
    set_actions_enabled(false);
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    m_pWorker = QThread::create([this] { pack_for_install(m_oJob); });
    connect(m_pWorker, &QThread::finished, this, [this] { finish_add(); });
    m_pWorker->start();
}

void TTextShelf::finish_add() {
    // The list of texts must not change under an open dialog that shows it: try again once
    // the dialog is closed.
    if (QApplication::activeModalWidget() != nullptr) {
        QTimer::singleShot(200, this, [this] { finish_add(); });
        return;
    }
    m_pWorker->wait();
    delete m_pWorker;
    m_pWorker = nullptr;
    QGuiApplication::restoreOverrideCursor();
    set_actions_enabled(true);
    if (g_App.m_blShuttingDown) {
        ::unlink(m_oJob.temporary.c_str());
        return;
    }
    if (!m_oJob.error.empty()) {
        show_box(m_pWindow, tr("Der Text konnte nicht hinzugefügt werden:") + "\n" +
                                library_message(m_oJob.error));
        return;
    }
    // Of two texts with one name the list shows only the first.
    for (int i = 0; i < g_App.m_pList->count(); ++i) {
        if (m_oJob.name == g_App.m_pList->data(static_cast<unsigned>(i))->name()) {
            ::unlink(m_oJob.temporary.c_str());
            show_box(m_pWindow, tr("Der Text konnte nicht hinzugefügt werden: Die Übersetzung "
                                   "„%1“ ist schon vorhanden.")
                                    .arg(from_cp1252(m_oJob.name.c_str())));
            return;
        }
    }
    std::string strError;
    if (!qrn::files::take_mode_of(m_oJob.temporary, m_oJob.target, qrn::files::NewMode::FromUmask,
                                  strError) ||
        std::rename(m_oJob.temporary.c_str(), m_oJob.target.c_str()) != 0) {
        const int iError = errno;
        ::unlink(m_oJob.temporary.c_str());
        show_box(m_pWindow, tr("Der Text konnte nicht hinzugefügt werden:") + "\n" +
                                QFile::decodeName(m_oJob.target.c_str()) + ": " +
                                QString::fromLocal8Bit(std::strerror(iError)));
        return;
    }
    reload_texts(m_pWindow, m_oJob.target);
}

std::vector<int> TTextShelf::user_texts() {
    std::vector<int> aTexts;
    const QString strUser =
        canonical_directory(QFile::decodeName(qrn::cli::user_text_directory().c_str()));
    if (strUser.isEmpty() || strUser == canonical_directory(listed_text_directory())) {
        return aTexts;
    }
    for (int i = 0; g_App.m_pList != nullptr && i < g_App.m_pList->count(); ++i) {
        const auto* pText =
            static_cast<const TQuirnTextData*>(g_App.m_pList->data(static_cast<unsigned>(i)));
        if (canonical_directory(QFileInfo(QFile::decodeName(pText->file_name())).path()) ==
            strUser) {
            aTexts.push_back(i);
        }
    }
    return aTexts;
}

void TTextShelf::choose_and_remove() {
    const std::vector<int> aTexts = user_texts();
    if (aTexts.empty()) {
        show_box(m_pWindow,
                 tr("Es gibt keine selbst hinzugefügten Übersetzungen. Nur sie können entfernt "
                    "werden."),
                 kBoxOk);
        return;
    }
    QStringList aNames;
    for (int i : aTexts) {
        aNames << from_cp1252(g_App.m_pList->data(static_cast<unsigned>(i))->name());
    }
    bool blChosen = false;
    const QString strName = QInputDialog::getItem(m_pWindow, tr("Text entfernen"),
                                                  tr("Welche Übersetzung soll entfernt werden?"),
                                                  aNames, 0, false, &blChosen);
    if (blChosen) {
        remove(aTexts[static_cast<std::size_t>(aNames.indexOf(strName))]);
    }
}

bool TTextShelf::remove(int iIndex) {
    const std::vector<int> aTexts = user_texts();
    if (busy() || std::find(aTexts.begin(), aTexts.end(), iIndex) == aTexts.end()) {
        return false;
    }
    if (g_App.m_pList->count() == 1) {
        show_box(m_pWindow, tr("Die einzige Übersetzung kann nicht entfernt werden."));
        return false;
    }
    const auto* pText =
        static_cast<const TQuirnTextData*>(g_App.m_pList->data(static_cast<unsigned>(iIndex)));
    const QString strFile = QFile::decodeName(pText->file_name());
    const QString strQuestion =
        tr("Soll die Übersetzung „%1“ entfernt werden? Die Datei %2 wird gelöscht.")
            .arg(from_cp1252(pText->name()), strFile);
    if (message_box(m_pWindow, strQuestion.toUtf8().constData(),
                    QT_TRANSLATE_NOOP("Message", "Text entfernen"),
                    kBoxYesNo | kBoxIconQuestion) != kBoxIdYes) {
        return false;
    }
    const std::string strPath = pText->file_name();
    if (::unlink(strPath.c_str()) != 0) {
        show_box(m_pWindow, tr("Die Datei „%1“ konnte nicht gelöscht werden: %2")
                                .arg(strFile, QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    // The text shown before stays shown; when it was the one removed, the first is shown.
    return reload_texts(m_pWindow, std::string());
}
