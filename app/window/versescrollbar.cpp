/*
 * Turns what the user does to the scroll bar into scroll codes for on_vscroll(), which moves the
 * page. Arrows, wheel and menu raise slider actions that arrive in on_action(); the end of a drag
 * is reported separately. The bar does not decide where it stands: after an action it takes its
 * position from the navigator, whose verse numbers are its values.
 */
#include "window/versescrollbar.h"

#include <memory>

#include <QContextMenuEvent>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionSlider>

#include "state/appstate.h"
#include "window/mainwindow.h"
#include "navigat.h"
#include "window/pageview.h"

namespace {

// The scroll code of a slider action; -1 for actions that move nothing.
int scroll_code(int iAction) {
    switch (iAction) {
        case QAbstractSlider::SliderSingleStepSub:
            return SB_LINEUP;
        case QAbstractSlider::SliderSingleStepAdd:
            return SB_LINEDOWN;
        case QAbstractSlider::SliderPageStepSub:
            return SB_PAGEUP;
        case QAbstractSlider::SliderPageStepAdd:
            return SB_PAGEDOWN;
        case QAbstractSlider::SliderToMinimum:
            return SB_TOP;
        case QAbstractSlider::SliderToMaximum:
            return SB_BOTTOM;
        case QAbstractSlider::SliderMove:
            return SB_THUMBTRACK;
        default:
            return -1;
    }
}

}  // namespace

TVerseScrollBar::TVerseScrollBar(TMainWindow* pMain, QWidget* pParent)
    : QScrollBar(Qt::Vertical, pParent), m_pMain(pMain) {
    setObjectName("VScroll");
    setAccessibleName(tr("Position"));
    setFocusPolicy(Qt::NoFocus);
    setRange(0, 0);
    setSingleStep(1);
    setPageStep(1);
    connect(this, &QAbstractSlider::actionTriggered, this, &TVerseScrollBar::on_action);
    // Releasing the thumb is no slider action and does not pass through on_action(), so the end of
    // a drag is sent from here with its own code.
    connect(this, &QAbstractSlider::sliderReleased, this,
            [this] { on_vscroll(m_pMain, this, SB_THUMBPOSITION, sliderPosition()); });
}

void TVerseScrollBar::on_action(int iAction) {
    const int iCode = scroll_code(iAction);
    if (iCode >= 0) {
        // During this signal sliderPosition() is already the requested target, while value() is
        // still the old one.
        on_vscroll(m_pMain, this, iCode, sliderPosition());
    }
    // Qt commits the slider position after this slot: it must be the navigator's verse,
    // which show_page has set, also when the move was refused.
    const TAppState& a = m_pMain->state();
    if (a.m_pNavigator != nullptr && a.m_blTextReadable) {
        setSliderPosition(static_cast<int>(a.m_pNavigator->absolute_vers()));
    }
}

int TVerseScrollBar::value_at(const QPoint& pos) const {
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    const QRect rGroove =
        style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarGroove, this);
    const QRect rThumb =
        style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, this);
    // Half the thumb is taken off so that its middle lands on the click. With the groove at 16 and
    // 200 high, a thumb of 20 and a click at 116, that is 90 of 180, the middle of the range.
    // Clicks beyond either end give minimum or maximum.
    return QStyle::sliderValueFromPosition(minimum(), maximum(),
                                           pos.y() - rGroove.y() - rThumb.height() / 2,
                                           rGroove.height() - rThumb.height(), opt.upsideDown);
}

QMenu* TVerseScrollBar::create_context_menu(const QPoint& pos) {
    auto* pMenu = new QMenu(this);
    pMenu->setObjectName("ScrollMenu");
    auto add = [this, pMenu](const QString& strText, const char* cszName, auto slot) {
        QAction* pAction = pMenu->addAction(strText);
        pAction->setObjectName(QLatin1String(cszName));
        connect(pAction, &QAction::triggered, this, slot);
    };
    // Worked out now, from the click, because the item may be chosen much later with the mouse
    // elsewhere.
    const int iHere = value_at(pos);
    // A thumb move to the verse under the click, as a drag would end there.
    add(tr("Hierher"), "ScrollHere", [this, iHere] { setSliderPosition(iHere); });
    pMenu->addSeparator();
    const struct {
        const char* cszText;
        const char* cszName;
        SliderAction eAction;
    } aMoves[] = {
        {QT_TR_NOOP("Anfang"), "ScrollTop", SliderToMinimum},
        {QT_TR_NOOP("Ende"), "ScrollBottom", SliderToMaximum},
        {nullptr, nullptr, SliderNoAction},
        {QT_TR_NOOP("Seite auf"), "ScrollPageUp", SliderPageStepSub},
        {QT_TR_NOOP("Seite ab"), "ScrollPageDown", SliderPageStepAdd},
        {nullptr, nullptr, SliderNoAction},
        {QT_TR_NOOP("Zeile auf"), "ScrollLineUp", SliderSingleStepSub},
        {QT_TR_NOOP("Zeile ab"), "ScrollLineDown", SliderSingleStepAdd},
    };
    for (const auto& m : aMoves) {
        if (m.cszText == nullptr) {
            pMenu->addSeparator();
            continue;
        }
        // Copied for the lambda: m refers to the local table, which is gone by the time an item is
        // triggered.
        const SliderAction eAction = m.eAction;
        add(tr(m.cszText), m.cszName, [this, eAction] { triggerAction(eAction); });
    }
    return pMenu;
}

void TVerseScrollBar::contextMenuEvent(QContextMenuEvent* pEvent) {
    // exec() returns after the menu has closed, so it can be deleted here rather than pile up as a
    // child of the bar.
    const std::unique_ptr<QMenu> pMenu(create_context_menu(pEvent->pos()));
    pMenu->exec(pEvent->globalPos());
}

void TVerseScrollBar::wheelEvent(QWheelEvent* pEvent) {
    pEvent->accept();
    // One line step per notch, up for positive counts: 3 gives three steps up, -2 two down. Each
    // step passes through on_action(), so the next one starts from the navigator's verse.
    for (int iNotches = m_oWheel.take(pEvent); iNotches != 0;) {
        triggerAction(iNotches > 0 ? SliderSingleStepSub : SliderSingleStepAdd);
        iNotches += iNotches > 0 ? -1 : 1;
    }
}
