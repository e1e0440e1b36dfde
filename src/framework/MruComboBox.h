#pragma once
// A combo box that remembers what was typed into a field: up to a fixed
// number of entries, most recent first, no two equal ignoring letter case,
// kept in a section of the settings store.

#include <QComboBox>
#include <QString>

#include <memory>

class CMruList;
class SettingsStore;

class CMruComboBox : public QComboBox
{
    Q_OBJECT

public:
    // The store defaults to the application's (TheSettingsStore()).
    explicit CMruComboBox(QWidget* parent = nullptr);
    ~CMruComboBox() override;  // saves when saveOnDestroy

    void SetStore(SettingsStore& store);

    void SetSection(const QString& section);
    // Ignored unless the format holds "%d".
    void SetEntryFormat(const QString& format);
    // -1 for n <= 0 or when the list cannot be made; else the previous
    // count when a list existed, 0 when none did.
    int SetMaxEntries(int n);
    bool SetRefillOnAdd(bool flag);
    bool SetSaveOnAdd(bool flag);
    void SetSaveOnDestroy(bool flag) { m_saveOnDestroy = flag; }
    bool IsUsable() const;

    bool Load();
    // The usual set-up of an owning dialog: section, format, size, then
    // Load and Refill; false when the combo is not usable.
    bool SetUp(const QString& section, const QString& format, int maxEntries);
    // Rebuilds the drop-down list from the entries, keeping the typed text.
    void Refill();
    bool Add(const QString& text);
    bool Save();

    // The remembered entries, slot 0 first (empty slots included).
    QStringList Entries() const;

private:
    bool RebuildList();
    SettingsStore& Store() const;

    SettingsStore* m_store = nullptr;  // null: the application's store
    std::unique_ptr<CMruList> m_list;
    QString m_section;
    QString m_entryFormat;
    int m_maxEntries = 10;
    bool m_saveOnDestroy = true;
    bool m_saveOnAdd = false;
    bool m_refillOnAdd = false;
    bool m_settingsChanged = false;
};
