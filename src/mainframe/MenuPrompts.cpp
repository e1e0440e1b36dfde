#include "mainframe/MenuPrompts.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QStatusTipEvent>

namespace {

class GreyedItemPrompts : public QObject
{
public:
    GreyedItemPrompts(QMenu& menu, QWidget& statusOwner)
        : QObject(&menu), m_owner(&statusOwner)
    {
        menu.installEventFilter(this);
        connect(&menu, &QMenu::aboutToHide, this, [this] { Show(nullptr); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseMove && !m_delivering) {
            auto* menu = static_cast<QMenu*>(watched);
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            QAction* action = menu->actionAt(at);
            const bool greyed = action && !action->isEnabled() && !action->isSeparator();
            // The menu shows an enabled item's prompt and clears the bar on a
            // greyed one: ours goes away before the menu's and comes after.
            if (!greyed)
                Show(nullptr);
            m_delivering = true;
            QCoreApplication::sendEvent(menu, event);
            m_delivering = false;
            if (greyed)
                Show(action);
            return true;
        }
        if (event->type() == QEvent::Leave) {
            Show(nullptr);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Only ever clears what it showed itself: an enabled item's prompt is
    // the menu's business.
    void Show(QAction* greyed)
    {
        if (greyed == m_shown || !m_owner)
            return;
        m_shown = greyed;
        QStatusTipEvent tip(greyed ? greyed->statusTip() : QString());
        QCoreApplication::sendEvent(m_owner, &tip);
    }

    QPointer<QWidget> m_owner;
    QAction* m_shown = nullptr;
    bool m_delivering = false;
};

} // namespace

void ShowPromptsOfGreyedItems(QMenu& menu, QWidget& statusOwner)
{
    new GreyedItemPrompts(menu, statusOwner);
}
