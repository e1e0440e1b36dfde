#pragma once
// The per-user settings store: sections of typed values that keep their
// stored order. SettingsStore holds the data in memory; RegFileSettingsStore
// keeps it in a registry-export style text file shared by running instances.

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>
#include <functional>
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

    // Told where and why when changes cannot be stored: once for a run of
    // failed commits, not on every retry; a commit that succeeds ends the run.
    // A new handler is told of a run that is still going on.
    using WriteFailureHandler = std::function<void(const QString& where, const QString& why)>;
    void SetWriteFailureHandler(WriteFailureHandler handler);

protected:
    // Values keep their stored order; the index finds one by name, so that a
    // section of many values is written in linear time. It is built on the
    // first look-up: most sections read from the file are only enumerated,
    // or deleted whole.
    class Section
    {
    public:
        explicit Section(QString path, std::vector<Value> values = {});

        const QString& Path() const { return m_path; }
        const std::vector<Value>& Values() const { return m_values; }
        const Value* Find(const QString& name) const;
        // Overwriting keeps the value's place; a new one goes last.
        void Set(const Value& value);
        void Erase(const QString& name);

    private:
        const QHash<QString, size_t>& Index() const;

        QString m_path;
        std::vector<Value> m_values;
        mutable QHash<QString, size_t> m_index;
        mutable bool m_indexed = false;
    };
    // One change made by this process, replayed onto a fresh read of the file.
    struct Change
    {
        enum class Kind { SetValue, DeleteValue, DeleteSection, CreateSection } kind;
        QString section;
        Value value;  // SetValue: the value; DeleteValue: its name
        // SetValue of the default of a value this process read as missing:
        // it leaves a value another instance stored meanwhile.
        bool onlyIfMissing = false;
    };

    // The backend stores the pending changes; the memory store keeps them only
    // in memory. On success the backend may replace sections() with what it
    // stored (others' values merged in).
    virtual bool Commit(const std::vector<Change>& changes);

    std::vector<Section>& sections() { return m_sections; }
    const std::vector<Section>& sections() const { return m_sections; }
    static void Apply(std::vector<Section>& sections, const Change& change);

    // A backend whose Commit fails says where and why, for the handler.
    void SetWriteFailure(QString where, QString why);

private:
    void Record(Change change);
    // What this process last read or wrote for a value. A write that leaves
    // it as it was is no change of this process's and must not overwrite
    // what another instance stored meanwhile; one that leaves a missing
    // value's default stores it only where it is still missing.
    struct Seen
    {
        std::optional<Value> value;  // the value, or the default a missing one read as
        bool missing = false;
    };
    void NoteSeen(const QString& section, const QString& name, const Value* value,
                  std::optional<Value> readAs = std::nullopt) const;
    void WriteValue(const QString& section, Value value);

    std::vector<Section> m_sections;
    mutable QHash<QString, Seen> m_seen;
    std::vector<Change> m_pending;
    int m_batchDepth = 0;
    WriteFailureHandler m_onWriteFailure;
    QString m_failureWhere;
    QString m_failureWhy;
    bool m_failureReported = false;
};

// File backend. The file is read at construction; an unreadable file (not
// a registry export, not a regular file, or larger than kMaxFileBytes) is
// renamed with a ".bad" suffix and the store starts empty. Each commit
// re-reads the file under a lock file (unless it holds what this store last
// saw), replays this process's changes onto it and replaces the file atomically, so
// two instances never lose each other's values.
class RegFileSettingsStore : public SettingsStore
{
public:
    // rootKey is the registry path the sections hang from, for example
    // "HKEY_CURRENT_USER\Software\QX Software\Orvane Studio".
    RegFileSettingsStore(QString filePath, QString rootKey);
    ~RegFileSettingsStore() override;

    // Far beyond any real settings file; reading more could exhaust memory.
    static constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;

    const QString& FilePath() const { return m_filePath; }

    // Where the application keeps its settings:
    // $XDG_CONFIG_HOME/QX Software/Orvane Studio.reg (default ~/.config/...).
    static QString DefaultPath();

protected:
    bool Commit(const std::vector<Change>& changes) override;

private:
    QString m_filePath;
    QString m_rootKey;
    // A digest of the file's bytes as this store last read or wrote them;
    // empty when unknown. While the file still holds them, the file plus the
    // pending changes is what the store holds, and a commit need not parse
    // and merge it again. Bytes, not times: a rewrite within the same clock
    // tick keeps the times.
    QByteArray m_seen;
};

// The application's store, for the dialogs and views that keep their own
// settings; a memory store until the application installs its own.
SettingsStore& TheSettingsStore();
void SetTheSettingsStore(SettingsStore* store);
