/*
 * Keeps sections of typed values in memory and passes changes to them on to a backend. A write,
 * deletion or section creation becomes a Change, which Record applies to m_sections and queues in
 * m_pending; Flush then gives the queue to the virtual Commit, at once or when the outermost Batch
 * ends. The getters note what they found in m_seen, and WriteValue compares against it, so that
 * writing back a value just read is no change. Apply works on any section list, so a backend can
 * replay the changes onto data read afresh.
 */
#include "framework/SettingsStore.h"

#include <algorithm>

namespace {

// The root ("") holds every section; otherwise "Views" holds "Views\X" but not "ViewsX".
bool IsAtOrBelow(const QString& path, const QString& section)
{
    if (section.isEmpty())
        return true;
    return path.startsWith(section)
            && (path.size() == section.size() || path.at(section.size()) == u'\\');
}

template <typename Sections>
auto FindSection(Sections& sections, const QString& path)
{
    return std::find_if(sections.begin(), sections.end(),
                        [&path](const auto& section) { return section.Path() == path; });
}

template <typename Sections>
const SettingsStore::Value* Lookup(const Sections& sections, const QString& section,
                                   const QString& name)
{
    const auto s = FindSection(sections, section);
    return s == sections.end() ? nullptr : s->Find(name);
}

} // namespace

SettingsStore::Section::Section(QString path, std::vector<Value> values)
    : m_path(std::move(path))
    , m_values(std::move(values))
{
}

// Built on first use; from then on Set and Erase keep it up to date.
const QHash<QString, size_t>& SettingsStore::Section::Index() const
{
    if (!m_indexed) {
        m_index.reserve(qsizetype(m_values.size()));
        for (size_t i = 0; i < m_values.size(); ++i)
            m_index.insert(m_values[i].name, i);
        m_indexed = true;
    }
    return m_index;
}

// The pointer is into m_values, so it holds only until the next Set or Erase on this section.
const SettingsStore::Value* SettingsStore::Section::Find(const QString& name) const
{
    const QHash<QString, size_t>& index = Index();
    const auto at = index.constFind(name);
    return at == index.cend() ? nullptr : &m_values[*at];
}

void SettingsStore::Section::Set(const Value& value)
{
    // The index must be built before m_index is used directly, or an existing name would look new
    // and be added twice.
    Index();
    const auto at = m_index.constFind(value.name);
    if (at != m_index.cend()) {
        m_values[*at] = value;
        return;
    }
    m_index.insert(value.name, m_values.size());
    m_values.push_back(value);
}

void SettingsStore::Section::Erase(const QString& name)
{
    Index();
    const auto at = m_index.constFind(name);
    if (at == m_index.cend())
        return;
    // Copied first, as erasing from the hash invalidates the iterator.
    const size_t position = *at;
    m_index.erase(at);
    m_values.erase(m_values.begin() + std::ptrdiff_t(position));
    // Later values moved down by one: with a, b, c and b erased, c goes from 2 to 1.
    for (size_t i = position; i < m_values.size(); ++i)
        m_index[m_values[i].name] = i;
}

SettingsStore::SettingsStore() = default;
// Does not flush: a virtual call from here would reach this class's Commit and not the backend's,
// so a backend must flush in its own destructor.
SettingsStore::~SettingsStore() = default;

namespace {

// The separator keeps pairs such as "ab", "c" and "a", "bc" apart. The section comes first so that
// DeleteSection can match keys by prefix.
QString SeenKey(const QString& section, const QString& name)
{
    return section + QChar(0x1f) + name;
}

bool SameValue(const SettingsStore::Value& a, const SettingsStore::Value& b)
{
    if (a.type != b.type)
        return false;
    switch (a.type) {
    case SettingsStore::Type::Int: return a.number == b.number;
    case SettingsStore::Type::String: return a.text == b.text;
    case SettingsStore::Type::Binary: return a.bytes == b.bytes;
    }
    return false;
}

} // namespace

// A found value is noted as stored, even when its type is not the one asked for; a missing one is
// noted with the default the caller got, if there was one.
void SettingsStore::NoteSeen(const QString& section, const QString& name, const Value* value,
                             std::optional<Value> readAs) const
{
    m_seen[SeenKey(section, name)] =
            value ? Seen{*value, false} : Seen{std::move(readAs), true};
}

int SettingsStore::GetProfileInt(const QString& section, const QString& name, int def) const
{
    const Value* value = Lookup(m_sections, section, name);
    NoteSeen(section, name, value, Value{name, Type::Int, def, {}, {}});
    return value && value->type == Type::Int ? value->number : def;
}

QString SettingsStore::GetProfileString(const QString& section, const QString& name,
                                        const QString& def) const
{
    const Value* value = Lookup(m_sections, section, name);
    NoteSeen(section, name, value, Value{name, Type::String, 0, def, {}});
    return value && value->type == Type::String ? value->text : def;
}

std::optional<QByteArray> SettingsStore::GetProfileBinary(const QString& section,
                                                          const QString& name) const
{
    const Value* value = Lookup(m_sections, section, name);
    NoteSeen(section, name, value);
    if (value && value->type == Type::Binary)
        return value->bytes;
    return std::nullopt;
}

std::optional<SettingsStore::Value> SettingsStore::GetValue(const QString& section,
                                                            const QString& name) const
{
    const Value* value = Lookup(m_sections, section, name);
    NoteSeen(section, name, value);
    if (value)
        return *value;
    return std::nullopt;
}

// Example: GetProfileInt returns the default 5 for a missing value. Writing 5 then records a
// change marked onlyIfMissing, writing 6 a plain one; had 5 been stored, writing 5 would record
// nothing.
void SettingsStore::WriteValue(const QString& section, Value value)
{
    const QString key = SeenKey(section, value.name);
    Change change{Change::Kind::SetValue, section, value};
    if (const auto seen = m_seen.constFind(key);
        seen != m_seen.cend() && seen->value && SameValue(*seen->value, value)) {
        if (!seen->missing)
            return;
        // Its default, read as missing: another instance may have stored it since.
        change.onlyIfMissing = true;
    }
    // From now on the value counts as present, so writing it again returns early, even while its
    // commit is still pending.
    m_seen[key] = Seen{std::move(value), false};
    Record(std::move(change));
}

void SettingsStore::WriteProfileInt(const QString& section, const QString& name, int value)
{
    WriteValue(section, Value{name, Type::Int, value, {}, {}});
}

void SettingsStore::WriteProfileString(const QString& section, const QString& name,
                                       const QString& value)
{
    WriteValue(section, Value{name, Type::String, 0, value, {}});
}

void SettingsStore::WriteProfileBinary(const QString& section, const QString& name,
                                       const QByteArray& value)
{
    WriteValue(section, Value{name, Type::Binary, 0, {}, value});
}

// Deletions are recorded even when nothing local matches: the file may hold
// the value or section from another instance, and the intent is that it goes.
void SettingsStore::DeleteValue(const QString& section, const QString& name)
{
    m_seen.remove(SeenKey(section, name));
    Change change{Change::Kind::DeleteValue, section, {}};
    change.value.name = name;
    Record(std::move(change));
}

void SettingsStore::DeleteSection(const QString& section)
{
    // Whatever was seen in it is gone: writing it again is a change.
    m_seen.removeIf([&section](const auto& seen) { return seen.key().startsWith(section); });
    Record({Change::Kind::DeleteSection, section, {}});
}

void SettingsStore::CreateSection(const QString& section)
{
    Record({Change::Kind::CreateSection, section, {}});
}

// Like a registry key, a section exists while it or any section below it does.
bool SettingsStore::HasSection(const QString& section) const
{
    return std::any_of(m_sections.begin(), m_sections.end(),
                       [&section](const Section& s) { return IsAtOrBelow(s.Path(), section); });
}

// Returns copies, so the caller may write to the store while going through them. Nothing is noted
// in m_seen, so a value only enumerated and then written back counts as a change.
std::vector<SettingsStore::Value> SettingsStore::EnumValues(const QString& section) const
{
    const auto s = FindSection(m_sections, section);
    return s == m_sections.end() ? std::vector<Value>() : s->Values();
}

std::vector<QString> SettingsStore::Sections() const
{
    std::vector<QString> paths;
    paths.reserve(m_sections.size());
    for (const Section& section : m_sections)
        paths.push_back(section.Path());
    return paths;
}

SettingsStore::Batch::Batch(SettingsStore& store)
    : m_store(store)
{
    ++m_store.m_batchDepth;
}

SettingsStore::Batch::~Batch()
{
    // An inner batch only lowers the count, from 2 to 1 for example; the last one to end flushes.
    // The store must outlive its batches.
    if (--m_store.m_batchDepth == 0)
        m_store.Flush();
}

bool SettingsStore::Flush()
{
    if (m_pending.empty())
        return true;
    // A failed commit keeps the changes pending (they are already visible in
    // memory), so the next write or Flush retries them, in order.
    if (!Commit(m_pending)) {
        // The flag is set only when a handler is called, so a run of failures that began without
        // one is reported at the first failure after a handler is set.
        if (!m_failureReported && m_onWriteFailure) {
            m_failureReported = true;
            m_onWriteFailure(m_failureWhere, m_failureWhy);
        }
        return false;
    }
    m_failureReported = false;
    m_pending.clear();
    return true;
}

void SettingsStore::SetWriteFailureHandler(WriteFailureHandler handler)
{
    m_onWriteFailure = std::move(handler);
    m_failureReported = false;
}

void SettingsStore::SetWriteFailure(QString where, QString why)
{
    m_failureWhere = std::move(where);
    m_failureWhy = std::move(why);
}

// Success lets Flush clear m_pending, which would otherwise grow with each change.
bool SettingsStore::Commit(const std::vector<Change>&)
{
    return true;
}

// Deleting what is not there and creating what exists do nothing, so changes can be replayed onto
// sections that differ from those they were made on.
void SettingsStore::Apply(std::vector<Section>& sections, const Change& change)
{
    switch (change.kind) {
    case Change::Kind::CreateSection:
        if (FindSection(sections, change.section) == sections.end())
            sections.emplace_back(change.section);
        break;
    case Change::Kind::SetValue: {
        auto section = FindSection(sections, change.section);
        if (section == sections.end()) {
            sections.emplace_back(change.section);
            // Looked up anew because emplace_back may move the sections and invalidate iterators.
            section = std::prev(sections.end());
        } else if (change.onlyIfMissing && section->Find(change.value.name)) {
            break;
        }
        section->Set(change.value);
        break;
    }
    case Change::Kind::DeleteValue: {
        const auto section = FindSection(sections, change.section);
        if (section != sections.end())
            section->Erase(change.value.name);
        break;
    }
    case Change::Kind::DeleteSection:
        std::erase_if(sections, [&change](const Section& section) {
            return IsAtOrBelow(section.Path(), change.section);
        });
        break;
    }
}

void SettingsStore::Record(Change change)
{
    // Applied before the flush, because a backend may store sections() as they stand instead of
    // replaying the changes.
    Apply(m_sections, change);
    m_pending.push_back(std::move(change));
    if (m_batchDepth == 0)
        Flush();
}

namespace {
SettingsStore* g_theStore = nullptr;
}

SettingsStore& TheSettingsStore()
{
    static SettingsStore fallback;
    return g_theStore ? *g_theStore : fallback;
}

// The pointer is not owned: pass null before the store is destroyed, and the fallback serves
// again. Values are not carried over between the two.
void SetTheSettingsStore(SettingsStore* store)
{
    g_theStore = store;
}
