// Names longer than the room a control has for them: shown up to "..." where they would be
// cut, with the whole name as the tool tip and the accessible name.
#ifndef QRN_APP_LOOK_ELIDED_H
#define QRN_APP_LOOK_ELIDED_H

#include <QComboBox>
#include <QString>

class QLabel;

// Shows strText in pLabel (a one-line label of fixed width), elided when it does not fit.
void set_elided_text(QLabel* pLabel, const QString& strText);

// A drop-down list that shows its current entry elided when it is wider than the box, with
// the whole entry as its tool tip; the opened list shows every entry whole.
class TElidingComboBox : public QComboBox {
  public:
    explicit TElidingComboBox(QWidget* pParent = nullptr);

    // The entry as the box shows it ("..." where it is cut).
    QString shown_text() const;

  protected:
    bool event(QEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;
};

#endif
