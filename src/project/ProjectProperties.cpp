// The properties box of a node, and handing nodes to the desktop's programs.
#include "project/Workspace.h"

#include "framework/Prompter.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

namespace {

QString LongDateTime(const QDateTime& time)
{
    return QLocale().toString(time, QLocale::LongFormat);
}

}  // namespace

ItemProperties Workspace::ShowProperties(const CProjectItem* node) const
{
    ItemProperties shown;
    if (!node)
        return shown;
    shown.shown = true;
    if (node->project && node->project->isMiscellaneous) {
        shown.icon = Prompter::IconInformation;
        shown.text = QStringLiteral(
            "The Miscellaneous project is not a project that exists as a file on your hard "
            "disk.\nInstead, it is a logical gathering of files which CAN be saved as a project "
            "file with a different name.");
        return shown;
    }
    QString fullPath = node->FullPath();
    if (fullPath.size() > 1 && fullPath.endsWith(u'/'))
        fullPath.chop(1);
    const QFileInfo info(fullPath);
    if (!info.exists()) {
        shown.icon = Prompter::IconExclamation;
        shown.text = QStringLiteral("The file was not found");
        return shown;
    }
    // Not every file system records a creation time; the last change of the
    // file's status is the nearest it has.
    QDateTime created = info.birthTime();
    if (!created.isValid())
        created = info.metadataChangeTime();
    QStringList flags;
    // Even the superuser, who may write anything, sees a file its owner
    // made read-only as read-only.
    if (!info.isWritable() || !(info.permissions() & QFileDevice::WriteOwner))
        flags << QStringLiteral("Read-Only");
    if (info.fileName().startsWith(u'.'))
        flags << QStringLiteral("Hidden");
    shown.icon = Prompter::IconInformation;
    shown.text = QStringLiteral("File:\t\t %1\nSize:\t\t %2 Bytes\nDate Created:\t %3\n"
                                "Date Modified:\t %4\nFlags:\t\t ")
                     .arg(node->FullPath(), QString::number(info.size()), LongDateTime(created),
                          LongDateTime(info.lastModified()))
                 + flags.join(QStringLiteral(", ")) + u'\n';
    return shown;
}

bool Workspace::OpenInDefaultViewer()
{
    if (!CanOpenInDefaultViewer() || !m_services.openWithDesktop)
        return false;
    return m_services.openWithDesktop(currentItem->FullPath());
}

bool Workspace::LocateInExplorer()
{
    if (!CanLocateCurrent() || !m_services.showInFileManager)
        return false;
    const QString path =
        currentItem->kind == KindFolder ? currentItem->FullPath() : currentItem->path;
    if (path.isEmpty())
        return false;
    return m_services.showInFileManager(path);
}
