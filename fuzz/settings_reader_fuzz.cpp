// Feeds arbitrary bytes to the settings file reader. Besides crashes it
// checks that whatever the reader accepts survives our own writer: written
// and read again, it must come back equal and be written identically.

#include "framework/RegFileFormat.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

bool SameValues(const std::vector<SettingsStore::Value>& a,
                const std::vector<SettingsStore::Value>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const SettingsStore::Value& x = a[i];
        const SettingsStore::Value& y = b[i];
        if (x.name != y.name || x.type != y.type || x.number != y.number || x.text != y.text
            || x.bytes != y.bytes)
            return false;
    }
    return true;
}

bool SameSections(const std::vector<RegFile::Section>& a, const std::vector<RegFile::Section>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].path != b[i].path || !SameValues(a[i].values, b[i].values))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QString rootKey =
            QStringLiteral("HKEY_CURRENT_USER\\Software\\QX Software\\Orvane Studio");
    const QByteArray input =
            QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<std::vector<RegFile::Section>> first = RegFile::Parse(input, rootKey);
    if (!first)
        return 0;
    const QByteArray written = RegFile::Serialise(*first, rootKey);
    const std::optional<std::vector<RegFile::Section>> second = RegFile::Parse(written, rootKey);
    if (!second || !SameSections(*first, *second)
        || RegFile::Serialise(*second, rootKey) != written)
        std::abort();
    return 0;
}
