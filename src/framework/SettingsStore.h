#pragma once
// The per-user settings store: sections of typed values that keep their
// stored order. SettingsStore holds the data in memory; RegFileSettingsStore
// keeps it in a registry-export style text file shared by running instances.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class SettingsStore
{
public:
    enum class Type { Int, String, Binary };

    struct Value
    {
        QString name;          // empty for the section's unnamed value
        Type type = Type::String;
        std::int32_t number = 0;  // Type::Int
        QString text;          // Type::String
        QByteArray bytes;      // Type::Binary
    };

    SettingsStore();
    virtual ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Sections are paths of names joined by '\', relative to the application
    // root ("Editor\Colors"). A missing value yields the default; a value of
    // another type counts as missing.
    int GetProfileInt(const QString& section, const QString& name, int def) const;
    QString GetProfileString(const QString& section, const QString& name,
                             const QString& def = {}) const;
    std::optional<QByteArray> GetProfileBinary(const QString& section, const QString& name) const;
    std::optional<Value> GetValue(const QString& section, const QString& name) const;

    // Writing creates the section when missing; overwriting a value keeps its
    // place in the stored order.
    void WriteProfileInt(const QString& section, const QString& name, int value);
    void WriteProfileString(const QString& section, const QString& name, const QString& value);
    void WriteProfileBinary(const QString& section, const QString& name, const QByteArray& value);
    void DeleteValue(const QString& section, const QString& name);
    // Deletes the section with its values and every section below it.
    void DeleteSection(const QString& section);
    // Creates the section when missing (opening a key creates it).
    void CreateSection(const QString& section);

    // True while the section or any section below it exists, as with registry keys.
    bool HasSection(const QString& section) const;
    // Values in stored order, the unnamed value included.
    std::vector<Value> EnumValues(const QString& section) const;
    // Names of every section, in stored order.
    std::vector<QString> Sections() const;

    // Writes made while a Batch lives reach the backend together when the
    // outermost Batch ends; writes outside a Batch reach it at once.
    class Batch
    {
    public:
        explicit Batch(SettingsStore& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        SettingsStore& m_store;
    };

    // Hands pending changes to the backend now; false when it could not store
    // them. They then stay pending, and the next write or Flush retries them.
    bool Flush();

protected:
    struct Section
    {
        QString path;
        std::vector<Value> values;
    };
    // One change made by this process, replayed onto a fresh read of the file.
    struct Change
    {
        enum class Kind { SetValue, DeleteValue, DeleteSection, CreateSection } kind;
        QString section;
        Value value;  // SetValue: the value; DeleteValue: its name
    };

    // The backend stores the pending changes; the memory store keeps them only
    // in memory. On success the backend may replace sections() with what it
    // stored (others' values merged in).
    virtual bool Commit(const std::vector<Change>& changes);

    std::vector<Section>& sections() { return m_sections; }
    const std::vector<Section>& sections() const { return m_sections; }
    static void Apply(std::vector<Section>& sections, const Change& change);

private:
    void Record(Change change);

    std::vector<Section> m_sections;
    std::vector<Change> m_pending;
    int m_batchDepth = 0;
};

// File backend. The file is read at construction; an unreadable file is
// renamed with a ".bad" suffix and the store starts empty. Each commit
// re-reads the file under a lock file, replays this process's changes onto it
// and replaces the file atomically, so two instances never lose each other's
// values.
class RegFileSettingsStore : public SettingsStore
{
public:
    // rootKey is the registry path the sections hang from, for example
    // "HKEY_CURRENT_USER\Software\QX Software\Orvane Studio".
    RegFileSettingsStore(QString filePath, QString rootKey);
    ~RegFileSettingsStore() override;

    const QString& FilePath() const { return m_filePath; }

    // Where the application keeps its settings:
    // $XDG_CONFIG_HOME/QX Software/Orvane Studio.reg (default ~/.config/...).
    static QString DefaultPath();

protected:
    bool Commit(const std::vector<Change>& changes) override;

private:
    QString m_filePath;
    QString m_rootKey;
};

// The application's store, for the dialogs and views that keep their own
// settings; a memory store until the application installs its own.
SettingsStore& TheSettingsStore();
void SetTheSettingsStore(SettingsStore* store);
