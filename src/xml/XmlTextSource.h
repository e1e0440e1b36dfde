#pragma once
// A document's bytes as libxml2 reads them: in pieces, from memory or from a
// file, with every CR LF and lone CR handed over as LF. XML reads them so
// anyway, but libxml2 counts a line only at an LF, so this keeps its line
// numbers those of XML. Nothing is copied whole: a 100 MB file is read in
// blocks and never held in memory.

#include "xml/XmlAttributeCounter.h"
#include "xml/XmlEntityExpansion.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

class XmlTextSource
{
public:
    virtual ~XmlTextSource() = default;

    // Starts again at the first byte; false when that fails.
    bool Rewind();
    // Up to size line-end-normalised bytes; 0 at the end, -1 when reading
    // failed (ReadError() says why) or a start tag holds more attributes
    // than XmlAttributeCounter allows (the error is placed at that tag).
    long Read(char* into, std::size_t size);
    // For reads with libxml2's limits lifted, from the next Rewind on: also
    // refuses elements nested too deep and references past the bound on
    // expanding the given entities.
    void Guard(const XmlEntitySizes& entities);
    const QString& ReadError() const { return m_readError; }
    // Where the read error lies in the text, 1-based; 0: nowhere in particular.
    int ReadErrorLine() const { return m_errorLine; }
    int ReadErrorColumn() const { return m_errorColumn; }

protected:
    virtual bool RewindRaw() = 0;
    // The file's own bytes; 0 at the end, -1 on failure (with SetReadError).
    virtual long ReadRaw(char* into, std::size_t size) = 0;
    void SetReadError(const QString& message) { m_readError = message; }

private:
    long Normalise(char* bytes, long size);
    void RefuseAt(std::uint64_t offset, XmlAttributeCounter::Refusal why);

    XmlAttributeCounter m_attributes;
    std::optional<XmlEntitySizes> m_entities;
    std::optional<XmlExpansionBound> m_bound;
    bool m_refused = false;
    int m_errorLine = 0;
    int m_errorColumn = 0;
    bool m_started = false;
    bool m_normalise = true;
    bool m_afterCr = false;
    QString m_readError;
};

class MemoryTextSource : public XmlTextSource
{
public:
    explicit MemoryTextSource(std::string_view text) : m_text(text) {}

protected:
    bool RewindRaw() override;
    long ReadRaw(char* into, std::size_t size) override;

private:
    std::string_view m_text;
    std::size_t m_at = 0;
};

class FileTextSource : public XmlTextSource
{
public:
    FileTextSource() = default;
    ~FileTextSource() override;
    FileTextSource(const FileTextSource&) = delete;
    FileTextSource& operator=(const FileTextSource&) = delete;

    // False, with ReadError() set, when the file cannot be opened for reading.
    bool Open(const QString& path);

protected:
    bool RewindRaw() override;
    long ReadRaw(char* into, std::size_t size) override;

private:
    int m_fd = -1;
};
