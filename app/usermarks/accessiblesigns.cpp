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

// The further sources of items, in the order they were added.
std::vector<TViewportItems>& item_sources() {
    static std::vector<TViewportItems> s_aSources;
    return s_aSources;
}

// What pViewport shows: the signs of the page's marks, or of the parallel view's rows', then
// the items of every further source.
std::vector<TViewportItem> signs_in(const QWidget* pViewport) {
    std::vector<TShownSign> aSigns;
    if (const TPageMarks* pMarks = marks_of(pViewport)) {
        aSigns = pMarks->shown_signs();
    } else if (const TRowMarks* pRows = TRowMarks::find(pViewport)) {
        aSigns = pRows->shown_signs();
    }
    std::vector<TViewportItem> aItems;
    for (TShownSign& oSign : aSigns) {
        aItems.push_back(
            {QAccessible::Graphic, oSign.rect, oSign.name, oSign.about, oSign.tool_tip(), {}});
    }
    for (const TViewportItems& fnItems : item_sources()) {
        for (TViewportItem& oItem : fnItems(pViewport)) {
            aItems.push_back(std::move(oItem));
        }
    }
    return aItems;
}

// One item: the iIndex-th of those the viewport shows now. It stands for no object of its
// own, so it is registered with QAccessible, which gives it the id a screen reader names it
// by; the viewport's interface deletes it when it goes. An item that can be pressed says so.
class TSignInterface : public QAccessibleInterface, public QAccessibleActionInterface {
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
        TViewportItem oItem;
        if (!shown(&oItem)) {
            return {};
        }
        switch (eText) {
            case QAccessible::Name:
                return oItem.strName;
            case QAccessible::Description:
                return oItem.strDescription;
            case QAccessible::Help:
                return oItem.strHelp;
            default:
                return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        TViewportItem oItem;
        if (!shown(&oItem)) {
            return {};
        }
        return QRect(m_pViewport->mapToGlobal(oItem.oRect.topLeft()), oItem.oRect.size());
    }
    QAccessible::Role role() const override {
        TViewportItem oItem;
        return shown(&oItem) ? oItem.eRole : QAccessible::Graphic;
    }
    QAccessible::State state() const override {
        QAccessible::State oState;
        if (!isValid()) {
            oState.invisible = true;
        }
        return oState;
    }
    void* interface_cast(QAccessible::InterfaceType eType) override {
        return eType == QAccessible::ActionInterface
                   ? static_cast<QAccessibleActionInterface*>(this)
                   : nullptr;
    }

    QStringList actionNames() const override {
        TViewportItem oItem;
        return shown(&oItem) && oItem.fnPress ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& strAction) override {
        TViewportItem oItem;
        if (strAction == pressAction() && shown(&oItem) && oItem.fnPress) {
            oItem.fnPress();
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

  private:
    // Whether the viewport shows its item iIndex now; pItem (if given) gets it.
    bool shown(TViewportItem* pItem) const {
        if (!m_pViewport) {
            return false;
        }
        std::vector<TViewportItem> aItems = signs_in(m_pViewport);
        if (m_iIndex >= static_cast<int>(aItems.size())) {
            return false;
        }
        if (pItem != nullptr) {
            *pItem = std::move(aItems[static_cast<std::size_t>(m_iIndex)]);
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
        const std::vector<TViewportItem> aItems = signs_in(widget());
        for (std::size_t u = 0; u < aItems.size(); ++u) {
            if (aItems[u].oRect.contains(at)) {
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

void add_viewport_items(TViewportItems fnItems) {
    install_accessible_signs();
    item_sources().push_back(std::move(fnItems));
}

void announce_signs_changed(QWidget* pViewport) {
    if (!QAccessible::isActive()) {
        return;
    }
    QAccessibleEvent oEvent(pViewport, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&oEvent);
}
