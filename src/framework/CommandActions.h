#pragma once
// One QAction per command id. Triggering an action sends its id along the
// current command route; before a menu opens and when the event loop goes
// idle the route's update handlers refresh the actions' state.

#include "framework/CmdTarget.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>
#include <map>

class QAction;
class QMenu;

class CommandActions : public QObject
{
    Q_OBJECT

public:
    using RouteProvider = std::function<CCmdRoute()>;

    explicit CommandActions(QObject* parent = nullptr);
    ~CommandActions() override;

    void SetRouteProvider(RouteProvider provider) { m_routeProvider = std::move(provider); }
    CCmdRoute Route() const;

    // The action of a command, made on first use with the given text.
    QAction* Action(int id, const QString& text = {});
    QAction* Find(int id) const;

    // Runs a command as its menu item would; false when nobody ran it.
    bool Execute(int id);

    void UpdateAction(QAction* action) const;
    void UpdateMenu(QMenu* menu) const;
    void UpdateAll() const;

    // Refresh all actions when the event loop goes idle after user input or
    // a RequestUpdate, at most once per interval; afterIdle runs after each
    // refresh (status panes and the like).
    void EnableIdleUpdates(int intervalMs, std::function<void()> afterIdle = {});
    // Something other than input changed what commands may do.
    void RequestUpdate() { m_dirty = true; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static void UpdateAction(QAction* action, const CCmdRoute& route);
    void OnAboutToBlock();
    void RunIdleUpdate();

    RouteProvider m_routeProvider;
    std::map<int, QAction*> m_actions;
    std::function<void()> m_afterIdle;
    QElapsedTimer m_sinceIdleUpdate;
    QTimer m_idleTimer;
    int m_idleInterval = 0;
    bool m_idleEnabled = false;
    bool m_dirty = true;
};
