// Feeds arbitrary bytes to the project file reader as a project file.
// Besides crashes it checks that whatever the reader accepts survives our
// own writer: written and read again, the same files and folders come back.

#include "framework/PathHelpers.h"
#include "project/ProjectItem.h"
#include "project/Workspace.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <unistd.h>

namespace {

// Where each node lies, as the nodes see it (stored paths may lack their
// last separator, so they are not compared as written).
void Describe(const CProjectFolder& folder, QStringList& out)
{
    for (const auto& sub : folder.folders) {
        out << u'D' + sub->FullPath() + u'|' + sub->name + u'{';
        Describe(*sub, out);
        out << QStringLiteral("}");
    }
    for (const auto& file : folder.files)
        out << u'F' + file->FullPath() + u'|' + file->name;
}

QString ScratchFile(const char* what)
{
    // Memory-backed, so the writer's flush to disk costs nothing.
    const QString folder = QFile::exists(QStringLiteral("/dev/shm")) ? QStringLiteral("/dev/shm")
                                                                     : QStringLiteral("/tmp");
    return folder + QStringLiteral("/project_reader_fuzz_%1_%2.xpr")
                        .arg(::getpid())
                        .arg(QString::fromLatin1(what));
}

// The scratch files go when the run ends.
struct ScratchFiles
{
    QString input = ScratchFile("in");
    QString output = ScratchFile("out");
    ~ScratchFiles()
    {
        QFile::remove(input);
        QFile::remove(output);
    }
};

bool WriteRaw(const QString& path, const uint8_t* data, size_t size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
           && file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const ScratchFiles scratch;
    const QString& input = scratch.input;
    const QString& output = scratch.output;
    if (!WriteRaw(input, data, size))
        std::abort();

    Workspace first;
    if (!first.LoadProject(input))
        return 0;
    CProject& loaded = *first.projects.back();
    QStringList before;
    Describe(loaded, before);

    if (!loaded.WriteProjectFile(output))
        std::abort();
    Workspace second;
    if (!second.LoadProject(output))
        std::abort();
    QStringList after;
    Describe(*second.projects.back(), after);
    if (before != after)
        std::abort();
    return 0;
}
