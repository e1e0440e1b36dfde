#pragma once
// The state an update handler gives one command: enabled, check mark, text.

#include <QString>

#include <optional>
#include <utility>

class CCmdUI
{
public:
    // itemText: what the command's menu item shows now, for handlers that
    // rewrite it and need to put the original back; empty without an item.
    explicit CCmdUI(int id, QString itemText = {}) : m_nID(id), m_itemText(std::move(itemText)) {}

    void Enable(bool on = true)
    {
        m_enabled = on;
        m_enableChanged = true;
    }
    // 0 unchecked, 1 checked.
    void SetCheck(int check = 1) { m_check = check; }
    void SetText(const QString& text) { m_text = text; }

    const int m_nID;

    const QString& ItemText() const { return m_itemText; }

    bool IsEnabled() const { return m_enabled; }
    bool EnableChanged() const { return m_enableChanged; }
    const std::optional<int>& Check() const { return m_check; }
    const std::optional<QString>& Text() const { return m_text; }

private:
    QString m_itemText;
    bool m_enabled = false;
    bool m_enableChanged = false;
    std::optional<int> m_check;
    std::optional<QString> m_text;
};
