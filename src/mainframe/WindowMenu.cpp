/*
 * Keeps the tail of a popup menu in step with the open document windows and activates the one
 * picked. Whenever the popup is about to show, Rebuild removes the items it added before and
 * appends fresh ones, leaving the others alone. With more windows than the list holds, a last item
 * leads to ChooseWindow, which offers them all in a dialog. Both routes end in Activate.
 */
#include "mainframe/WindowMenu.h"

#include "framework/Prompter.h"
#include "mainframe/SelectWindowDialog.h"
#include "mainframe/WindowArrangement.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>

namespace {

// A caption as menu text: its own "&" is not a mnemonic.
QString MenuText(int number, const QString& caption)
{
    QString text = caption;
    text.replace(u'&', QStringLiteral("&&"));
    // The caption goes in last, so a "%1" inside it is not taken for a placeholder. Number 2 with
    // "R&D" gives "&2 R&&D".
    return QStringLiteral("&%1 %2").arg(number).arg(text);
}

void Activate(QMdiArea& area, QMdiSubWindow* window)
{
    if (!window || window->isHidden())
        return;
    if (window->isMinimized())
        window->showNormal();
    area.setActiveSubWindow(window);
}

} // namespace

WindowMenu::WindowMenu(QMdiArea& area, QMenu& popup)
    : QObject(&popup), m_area(area), m_popup(popup)
{
    connect(&m_popup, &QMenu::aboutToShow, this, &WindowMenu::Rebuild);
}

void WindowMenu::Rebuild()
{
    for (QAction* action : std::as_const(m_added)) {
        m_popup.removeAction(action);
        action->deleteLater();
    }
    m_added.clear();
    const QList<QMdiSubWindow*> windows = DocumentWindows(m_area);
    if (windows.isEmpty())
        return;
    auto add = [this](QAction* action) {
        m_popup.addAction(action);
        m_added.append(action);
    };
    auto* separator = new QAction(&m_popup);
    separator->setSeparator(true);
    add(separator);
    const QMdiSubWindow* current = m_area.currentSubWindow();
    for (int i = 0; i < windows.size() && i < kListed; ++i) {
        // The guarded pointer turns null if the window is deleted before the item is triggered;
        // Activate then does nothing.
        QPointer<QMdiSubWindow> window = windows[i];
        auto* item = new QAction(MenuText(i + 1, window->windowTitle()), &m_popup);
        // Only the active window carries a mark; the style would draw an
        // empty box beside every other checkable item.
        item->setCheckable(window == current);
        item->setChecked(window == current);
        connect(item, &QAction::triggered, this, [this, window] { Activate(m_area, window); });
        add(item);
    }
    if (windows.size() > kListed) {
        auto* more = new QAction(tr("&More Windows..."), &m_popup);
        connect(more, &QAction::triggered, this, &WindowMenu::ChooseWindow);
        add(more);
    }
}

void WindowMenu::ChooseWindow()
{
    // The chosen index refers to this list, so it must not be refreshed after the dialog. Its
    // pointers may dangle by then and are only compared until a fresh list confirms them.
    const QList<QMdiSubWindow*> windows = DocumentWindows(m_area);
    QStringList captions;
    for (const QMdiSubWindow* window : windows)
        captions.append(window->windowTitle());
    // With no current window in the list, indexOf passes -1.
    SelectWindowDialog dialog(captions, int(windows.indexOf(m_area.currentSubWindow())),
                               m_area.window());
    if (ThePrompter().RunDialog(dialog) != QDialog::Accepted)
        return;
    const int chosen = dialog.Chosen();
    // A window may have closed while the dialog was open.
    if (chosen >= 0 && chosen < windows.size() && DocumentWindows(m_area).contains(windows[chosen]))
        Activate(m_area, windows[chosen]);
}
