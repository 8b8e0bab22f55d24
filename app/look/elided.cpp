/*
 * Cuts text to the width a control has at that moment and offers the whole text as a tool tip when
 * something was cut. The label is cut once, when its text is set. The box stores nothing: painting
 * and its own tool tip both go through shown_text(), so they agree on what is cut.
 */
#include "look/elided.h"

#include <QHelpEvent>
#include <QLabel>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QToolTip>

#include "look/literal.h"

void set_elided_text(QLabel* pLabel, const QString& strText) {
    // Measured with the present font and width, so a later change of either needs a new call.
    const QString strShown =
        pLabel->fontMetrics().elidedText(strText, Qt::ElideRight, pLabel->contentsRect().width());
    pLabel->setText(strShown);
    const bool blCut = strShown != strText;
    pLabel->setToolTip(blCut ? tool_tip_literal(strText) : QString());
    pLabel->setAccessibleName(blCut ? strText : QString());
}

namespace {

// The room of the box's text.
QRect text_room(const QComboBox* pBox, const QStyleOptionComboBox& oOption) {
    return pBox->style()->subControlRect(QStyle::CC_ComboBox, &oOption,
                                         QStyle::SC_ComboBoxEditField, pBox);
}

}  // namespace

TElidingComboBox::TElidingComboBox(QWidget* pParent) : QComboBox(pParent) {}

QString TElidingComboBox::shown_text() const {
    QStyleOptionComboBox oOption;
    initStyleOption(&oOption);
    return fontMetrics().elidedText(oOption.currentText, Qt::ElideRight,
                                    text_room(this, oOption).width());
}

void TElidingComboBox::paintEvent(QPaintEvent*) {
    QStylePainter oPainter(this);
    oPainter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox oOption;
    initStyleOption(&oOption);
    oPainter.drawComplexControl(QStyle::CC_ComboBox, oOption);
    // Only this local option gets the cut text; currentText() stays whole for the comparison in
    // event().
    oOption.currentText = shown_text();
    oPainter.drawControl(QStyle::CE_ComboBoxLabel, oOption);
}

bool TElidingComboBox::event(QEvent* pEvent) {
    // A tool tip set on the box itself takes precedence.
    if (pEvent->type() != QEvent::ToolTip || !toolTip().isEmpty()) {
        return QComboBox::event(pEvent);
    }
    const QString strWhole = currentText();
    if (shown_text() != strWhole) {
        QToolTip::showText(static_cast<QHelpEvent*>(pEvent)->globalPos(),
                           tool_tip_literal(strWhole), this);
    } else {
        QToolTip::hideText();
        pEvent->ignore();
    }
    return true;
}
