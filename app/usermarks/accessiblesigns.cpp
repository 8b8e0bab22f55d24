#include "usermarks/accessiblesigns.h"

#include <vector>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPlainTextEdit>
#include <QPointer>

#include "usermarks/pagemarks.h"
#include "usermarks/rowmarks.h"

namespace {

// The marks of the page that pViewport shows, or null.
const TPageMarks* marks_of(const QWidget* pViewport) {
    const auto* pPane = pViewport != nullptr
                            ? qobject_cast<const QPlainTextEdit*>(pViewport->parentWidget())
                            : nullptr;
    return pPane != nullptr && pPane->viewport() == pViewport ? TPageMarks::find(pPane) : nullptr;
}

// The signs pViewport shows: the page's, or the parallel view's rows'.
std::vector<TShownSign> signs_in(const QWidget* pViewport) {
    if (const TPageMarks* pMarks = marks_of(pViewport)) {
        return pMarks->shown_signs();
    }
    const TRowMarks* pRows = TRowMarks::find(pViewport);
    return pRows != nullptr ? pRows->shown_signs() : std::vector<TShownSign>{};
}

// One sign: the iIndex-th of those the viewport shows now. It stands for no object of its
// own, so it is registered with QAccessible, which gives it the id a screen reader names it
// by; the viewport's interface deletes it when it goes.
class TSignInterface : public QAccessibleInterface {
  public:
    TSignInterface(QWidget* pViewport, int iIndex) : m_pViewport(pViewport), m_iIndex(iIndex) {}

    bool isValid() const override { return m_pViewport != nullptr && shown(nullptr); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        QAccessibleInterface* pParent = parent();
        return pParent != nullptr ? pParent->window() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        return m_pViewport ? QAccessible::queryAccessibleInterface(m_pViewport) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text eText) const override {
        TShownSign oSign;
        if (!shown(&oSign)) {
            return {};
        }
        switch (eText) {
            case QAccessible::Name:
                return oSign.name;
            case QAccessible::Description:
                return oSign.about;
            case QAccessible::Help:
                return oSign.tool_tip();
            default:
                return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        TShownSign oSign;
        if (!shown(&oSign)) {
            return {};
        }
        return QRect(m_pViewport->mapToGlobal(oSign.rect.topLeft()), oSign.rect.size());
    }
    QAccessible::Role role() const override { return QAccessible::Graphic; }
    QAccessible::State state() const override {
        QAccessible::State oState;
        if (!isValid()) {
            oState.invisible = true;
        }
        return oState;
    }

  private:
    // Whether the viewport shows its sign iIndex now; pSign (if given) gets it.
    bool shown(TShownSign* pSign) const {
        if (!m_pViewport) {
            return false;
        }
        std::vector<TShownSign> aSigns = signs_in(m_pViewport);
        if (m_iIndex >= static_cast<int>(aSigns.size())) {
            return false;
        }
        if (pSign != nullptr) {
            *pSign = std::move(aSigns[static_cast<std::size_t>(m_iIndex)]);
        }
        return true;
    }

    QPointer<QWidget> m_pViewport;
    int m_iIndex;
};

// The viewport of a pane that shows marks: its child widgets, then the signs it shows.
class TAccessibleViewport : public QAccessibleWidget {
  public:
    explicit TAccessibleViewport(QWidget* pViewport) : QAccessibleWidget(pViewport) {}
    ~TAccessibleViewport() override {
        for (QAccessible::Id id : m_aSignIds) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }

    int childCount() const override { return QAccessibleWidget::childCount() + sign_count(); }
    QAccessibleInterface* child(int iIndex) const override {
        const int iWidgets = QAccessibleWidget::childCount();
        if (iIndex < iWidgets) {
            return QAccessibleWidget::child(iIndex);
        }
        const int iSign = iIndex - iWidgets;
        if (iSign >= sign_count()) {
            return nullptr;
        }
        while (m_aSigns.size() <= static_cast<std::size_t>(iSign)) {
            auto* pSign = new TSignInterface(widget(), static_cast<int>(m_aSigns.size()));
            m_aSignIds.push_back(QAccessible::registerAccessibleInterface(pSign));
            m_aSigns.push_back(pSign);
        }
        return m_aSigns[static_cast<std::size_t>(iSign)];
    }
    int indexOfChild(const QAccessibleInterface* pChild) const override {
        for (std::size_t u = 0; u < m_aSigns.size(); ++u) {
            if (m_aSigns[u] == pChild) {
                return pChild->isValid() ? QAccessibleWidget::childCount() + static_cast<int>(u)
                                         : -1;
            }
        }
        return QAccessibleWidget::indexOfChild(pChild);
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint at = widget()->mapFromGlobal(QPoint(x, y));
        const std::vector<TShownSign> aSigns = signs_in(widget());
        for (std::size_t u = 0; u < aSigns.size(); ++u) {
            if (aSigns[u].rect.contains(at)) {
                return child(QAccessibleWidget::childCount() + static_cast<int>(u));
            }
        }
        return QAccessibleWidget::childAt(x, y);
    }

  private:
    int sign_count() const { return static_cast<int>(signs_in(widget()).size()); }

    mutable std::vector<TSignInterface*> m_aSigns;
    mutable std::vector<QAccessible::Id> m_aSignIds;
};

// Every viewport of a plain-text pane, also one whose marks are made after a screen reader
// first asked for it: without marks it has no signs. And the viewport of the parallel view,
// whose row marks are made with it.
QAccessibleInterface* viewport_factory(const QString&, QObject* pObject) {
    auto* pWidget = qobject_cast<QWidget*>(pObject);
    const auto* pPane =
        pWidget != nullptr ? qobject_cast<const QPlainTextEdit*>(pWidget->parentWidget()) : nullptr;
    if ((pPane == nullptr || pPane->viewport() != pWidget) && TRowMarks::find(pWidget) == nullptr) {
        return nullptr;
    }
    return new TAccessibleViewport(pWidget);
}

}  // namespace

void install_accessible_signs() {
    static const bool blInstalled = [] {
        QAccessible::installFactory(viewport_factory);
        return true;
    }();
    (void)blInstalled;
}

void announce_signs_changed(QWidget* pViewport) {
    if (!QAccessible::isActive()) {
        return;
    }
    QAccessibleEvent oEvent(pViewport, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&oEvent);
}
