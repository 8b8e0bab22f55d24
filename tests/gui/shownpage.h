// The running window's page as the GUI tests of what a page shows reach it: the window, its
// pane, and a verse shown by its book's code.
#ifndef QRN_TESTS_GUI_SHOWNPAGE_H
#define QRN_TESTS_GUI_SHOWNPAGE_H

#include <cstdint>
#include <string>

#include <QFile>
#include <QtTest>

#include "books/canon.h"
#include "reader/textcodes.h"
#include "sources/read.h"
#include "startup.h"
#include "state/appstate.h"
#include "window/mainwindow.h"
#include "window/textpane.h"

inline TAppState& app() {
    return running_window()->state();
}
inline TMainWindow* window() {
    return app().m_hMainWnd;
}
inline TTextPane* pane() {
    return window()->findChild<TTextPane*>("TextEdit");
}

// Shows a verse of the text shown ("PSA", 3, 1).
inline void show(const char* cszBook, std::uint32_t dwChapter, std::uint32_t dwVerse) {
    const auto oVerse =
        numbered_text_of(app().m_pText)
            .locate(static_cast<std::uint32_t>(qrn::book_by_code(cszBook) - qrn::canon_begin()),
                    {dwChapter, dwVerse});
    QVERIFY(oVerse.has_value());
    window()->jump_to(*oVerse);
}

// A text of three verses whose first points to its third, in OSIS.
constexpr char kCrossReferenceOsis[] =
    "<osis><osisText><header><work osisWork='x'><title>Kreuz</title></work>"
    "</header><div type='book' osisID='Gen'><chapter osisID='Gen.1'>"
    "<verse osisID='Gen.1.1'>In the beginning<note type='crossReference'>"
    "<reference osisRef='Gen.1.3'>Gen 1:3</reference></note>.</verse>"
    "<verse osisID='Gen.1.2'>Two.</verse><verse osisID='Gen.1.3'>Three."
    "</verse></chapter></div></osisText></osis>";

// Writes cszOsis into strDir as NAME.osis and packs it with its extras as NAME.qrn, or
// NAME.qrw when the .qrn format cannot hold it. False with the writer's message.
inline bool pack_osis(const QString& strDir, const char* cszName, const char* cszOsis,
                      std::string& strError) {
    const QString strSource = strDir + '/' + cszName + ".osis";
    QFile oSource(strSource);
    if (!oSource.open(QIODevice::WriteOnly) || oSource.write(cszOsis) < 0) {
        strError = "cannot write " + strSource.toStdString();
        return false;
    }
    oSource.close();
    strError.clear();  // (kept by a pack that wrote a .qrw file: why)
    qrn::sources::ReadOptions options;
    options.form = qrn::sources::ReadOptions::Form::kFitting;
    options.write_extras = true;
    return qrn::sources::pack_source(strSource.toStdString(),
                                     (strDir + '/' + cszName + ".qrn").toStdString(), options,
                                     strError);
}

#endif
