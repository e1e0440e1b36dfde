#pragma once
// The Window menu's list of open document windows: after its fixed items,
// the first nine windows numbered "&1" to "&9" with the active one checked,
// then "More Windows..." for the rest. Rebuilt each time the menu opens.

#include <QList>
#include <QObject>

class QAction;
class QMdiArea;
class QMenu;

class WindowMenu : public QObject
{
    Q_OBJECT

public:
    static constexpr int kListed = 9;

    WindowMenu(QMdiArea& area, QMenu& popup);

    void Rebuild();
    // Asks which of all the windows to activate.
    void ChooseWindow();

private:
    QMdiArea& m_area;
    QMenu& m_popup;
    // What Rebuild added, taken away by the next one.
    QList<QAction*> m_added;
};
