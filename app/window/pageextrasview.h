// What the page shows of a text's extras (reader/pageextras.h), drawn on the pane: headings in
// bold, small markers for notes and cross references, the words of Jesus in red. Hovering a
// marker shows its note, hovering or clicking a tagged word its Strong's numbers; a click on a
// cross reference goes there; the pane's context menu copies a marker's text and lists every
// verse of a word's number ("Alle Stellen"). What stands at the caret is the pane's accessible
// description, for a screen reader. A page without extras is left as it is.
#ifndef QRN_APP_WINDOW_PAGEEXTRASVIEW_H
#define QRN_APP_WINDOW_PAGEEXTRASVIEW_H

#include <functional>
#include <string>

#include <QObject>
#include <QString>

#include "QRNDLL.h"
#include "reader/pageextras.h"

class IQuirnTextData;
class QMenu;
class QPlainTextEdit;
class TTextPane;

class TPageExtrasView : public QObject {
    Q_OBJECT
  public:
    // The extras of pPane's page, made with the pane and kept until it goes.
    static TPageExtrasView* of(TTextPane* pPane);

    // Where a cross reference leads (an absolute verse of the shown text) and what lists the
    // verses of a Strong's number.
    void set_actions(std::function<void(ulong32)> fnJump,
                     std::function<void(const QString&)> fnAllPlaces,
                     std::function<const qrn::extras::ExtrasView*(IQuirnTextData*)> fnExtrasOf);

    // Where the tool tips of Strong's numbers find their entries (plain UTF-8, "" for none):
    // the window's study shelf, which the study pane reads too.
    void set_lexicon(std::function<std::string(const std::string&)> fnEntry) {
        m_fnLexicon = std::move(fnEntry);
    }

    // "Vers mit Anmerkungen kopieren": the verse dwVerse of the shown text as "Vers mit Angabe
    // kopieren" copies it, its headings on lines before it and its notes on lines after it;
    // empty when the verse holds neither.
    QString verse_with_notes(ulong32 dwVerse) const;

    // The pane's page was just set: shows oExtras on it (page offsets), the words of Jesus in
    // red when blRed. pText is the text the page shows.
    void set_page(IQuirnTextData* pText, TPageExtras oExtras, bool blRed);
    const TPageExtras& extras() const { return m_oExtras; }

    // The tool tip at document position iPosition (plain text), empty where none is.
    QString tip_at(int iPosition) const;
    // The accessible name of what stands at iPosition ("Fußnote", "Querverweis",
    // "Strong-Nummer"), empty where nothing is.
    QString name_at(int iPosition) const;
    // Goes where the cross reference at iPosition leads; false when none is there.
    bool follow_at(int iPosition);
    // The context menu's entries for iPosition.
    void add_actions(QMenu* pMenu, int iPosition);

  protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

  private:
    explicit TPageExtrasView(TTextPane* pPane);
    const TPageNote* note_at(int iPosition) const;
    const TPageWord* word_at(int iPosition) const;

    TTextPane* m_pPane;
    IQuirnTextData* m_pText = nullptr;
    TPageExtras m_oExtras;
    std::function<void(ulong32)> m_fnJump;
    std::function<void(const QString&)> m_fnAllPlaces;
    std::function<const qrn::extras::ExtrasView*(IQuirnTextData*)> m_fnExtrasOf;
    std::function<std::string(const std::string&)> m_fnLexicon;
};

#endif
