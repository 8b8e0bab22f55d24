// The main window's vertical scroll bar: one position per verse of the shown text. Every way
// of moving it (arrows, page clicks, the thumb, the wheel, its context menu) goes through
// on_vscroll, so the navigator decides where the text stands.
#ifndef QRN_APP_WINDOW_VERSESCROLLBAR_H
#define QRN_APP_WINDOW_VERSESCROLLBAR_H

#include <QCoreApplication>
#include <QScrollBar>

#include "window/wheelnotches.h"

class QMenu;
class TMainWindow;

class TVerseScrollBar : public QScrollBar {
    Q_DECLARE_TR_FUNCTIONS(TVerseScrollBar)

  public:
    TVerseScrollBar(TMainWindow* pMain, QWidget* pParent);

    // The context menu for a click at pos: "Hierher" (the verse at pos), "Anfang", "Ende",
    // "Seite auf", "Seite ab", "Zeile auf", "Zeile ab". The caller owns it.
    QMenu* create_context_menu(const QPoint& pos);
    // The position the bar would take with its thumb centred on pos.
    int value_at(const QPoint& pos) const;

  protected:
    void contextMenuEvent(QContextMenuEvent* pEvent) override;
    // One verse per notch, as over the pane (Qt's own step would be several lines).
    void wheelEvent(QWheelEvent* pEvent) override;

  private:
    void on_action(int iAction);

    TMainWindow* m_pMain;
    TWheelNotches m_oWheel;
};

#endif
