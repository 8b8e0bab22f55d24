// What the columns show of their texts' extras (reader/columns.h, cell_text()), drawn on the
// columns' pane as the page draws its own (extrasshow.h): headings in bold, markers with their
// tool tips, a click on a cross reference going there, the words of Jesus in red, a tagged
// word's Strong's numbers on hovering or clicking it; the pane's context menu copies a marker's
// text and lists the verses of a word's number. Columns without extras are left as they are.
#ifndef QRN_APP_WINDOW_COLUMNEXTRAS_H
#define QRN_APP_WINDOW_COLUMNEXTRAS_H

#include <functional>
#include <string>

#include <QObject>
#include <QString>

#include "QRNDLL.h"
#include "reader/pageextras.h"

class IQuirnTextData;
class QMenu;
class QTextEdit;

class TColumnExtras : public QObject {
    Q_OBJECT
  public:
    // The extras of pPane's columns, made with the pane and kept until it goes.
    static TColumnExtras* of(QTextEdit* pPane);

    // Where a cross reference leads (an absolute verse of the shown text), what lists the
    // verses of a Strong's number and where a number's lexicon entry is found.
    void set_actions(std::function<void(ulong32)> fnJump,
                     std::function<void(const QString&)> fnAllPlaces,
                     std::function<std::string(const std::string&)> fnLexicon);

    // Where a document position stands: the column (from 0), the name of its text and its
    // verse there (an absolute verse of that text); iColumn -1 outside the columns' verses.
    // The view answers (fnPlace), asked only when a screen reader names the markers.
    struct TPlace {
        int iColumn = -1;
        QString strText;
        long long llVerse = -1;
    };
    void set_places(std::function<TPlace(int iPosition)> fnPlace) {
        m_fnPlace = std::move(fnPlace);
    }
    TPlace place_at(int iPosition) const { return m_fnPlace ? m_fnPlace(iPosition) : TPlace(); }

    // The columns were just composed: shows oExtras on them (document positions), the words
    // of Jesus in red when blRed. Cross references lead into pShown, the shown text.
    void set_page(IQuirnTextData* pShown, TPageExtras oExtras, bool blRed);
    const TPageExtras& extras() const { return m_oExtras; }

    // The tool tip at document position iPosition (plain text), empty where none is.
    QString tip_at(int iPosition) const;
    // Goes where the cross reference at iPosition leads; false when none is there.
    bool follow_at(int iPosition);
    // The context menu's entries for iPosition.
    void add_actions(QMenu* pMenu, int iPosition);

  protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

  private:
    explicit TColumnExtras(QTextEdit* pPane);
    QTextEdit* m_pPane;
    IQuirnTextData* m_pShown = nullptr;
    TPageExtras m_oExtras;
    std::function<void(ulong32)> m_fnJump;
    std::function<void(const QString&)> m_fnAllPlaces;
    std::function<std::string(const std::string&)> m_fnLexicon;
    std::function<TPlace(int)> m_fnPlace;
};

#endif
