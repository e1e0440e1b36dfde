/*
 * Gives the frame keyboard shortcuts for stepping through and closing document windows, and keeps
 * the windows' own menus from competing for the close key. InstallWindowKeys adds the actions,
 * whose handlers call the arrangement functions, and puts an event filter on the area's viewport.
 * The filter acts at the moment a window is added there, so installation has to come before the
 * windows.
 */
#include "mainframe/WindowKeys.h"

#include "mainframe/WindowArrangement.h"

#include <QAction>
#include <QEvent>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QWidget>

#include <functional>

namespace {

void AddKeys(QWidget& frame, const char* name, const QStringList& keys,
             std::function<void()> run)
{
    auto* action = new QAction(&frame);
    action->setObjectName(QString::fromLatin1(name));
    QList<QKeySequence> sequences;
    for (const QString& key : keys)
        sequences.append(QKeySequence(key));
    action->setShortcuts(sequences);
    // Reacts while the frame's window is active, whichever child has the focus; it takes effect
    // only because the action is added to the frame below.
    action->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(action, &QAction::triggered, &frame, std::move(run));
    frame.addAction(action);
}

// A document window's own menu would claim Ctrl+F4 as well, and only
// while the focus is inside it; the frame's key serves everywhere. The
// menu still names the key.
class SystemMenuKeys : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ChildAdded) {
            auto* window = qobject_cast<QMdiSubWindow*>(static_cast<QChildEvent*>(event)->child());
            if (window && window->systemMenu())
                TakeCloseKeys(*window->systemMenu());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static void TakeCloseKeys(QMenu& menu)
    {
        const QList<QKeySequence> closeKeys = QKeySequence::keyBindings(QKeySequence::Close);
        for (QAction* action : menu.actions()) {
            const QList<QKeySequence> keys = action->shortcuts();
            if (keys.isEmpty() || !closeKeys.contains(keys.front()))
                continue;
            // Two enabled actions sharing a key in the same scope are ambiguous to Qt, which then
            // triggers neither.
            action->setShortcuts({});
            // The text before the tab is kept: "&Close\tCtrl+W" becomes "&Close\tCtrl+F4".
            action->setText(action->text().section(u'\t', 0, 0) + QStringLiteral("\tCtrl+F4"));
        }
    }
};

} // namespace

void InstallWindowKeys(QWidget& frame, QMdiArea& area)
{
    area.viewport()->installEventFilter(new SystemMenuKeys(&area));
    AddKeys(frame, "NextWindowKeys", {"Ctrl+F6", "Ctrl+Tab"},
            [&area] { ActivateNextWindow(area, false); });
    // Shift+Tab arrives as Backtab.
    AddKeys(frame, "PreviousWindowKeys",
            {"Ctrl+Shift+F6", "Ctrl+Shift+Tab", "Ctrl+Shift+Backtab"},
            [&area] { ActivateNextWindow(area, true); });
    AddKeys(frame, "CloseWindowKeys", {"Ctrl+F4"}, [&area] { CloseActiveWindow(area); });
}
