/*
 * Keeps the explorer's pictures in one vector, where a picture's position is the number the tree
 * knows it by. The fixed ones are set at construction and file type icons are appended behind
 * them, so a number once given out keeps its meaning. Pictures with the link mark are drawn on
 * request and not stored.
 */
#include "project/ProjectIcons.h"

#include "framework/PathHelpers.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>

namespace {

QIcon Svg(const char* name)
{
    return QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(name)));
}

} // namespace

// Numbers below FixedImages that are not set here hold null icons; the first file type icon gets
// number 10.
ProjectIcons::ProjectIcons() : m_icons(FixedImages)
{
    m_icons[ImageProject] = Svg("project");
    m_icons[ImageFolderClosed] = Svg("folder-closed");
    m_icons[ImageFolderOpen] = Svg("folder-open");
    m_icons[ImageFileMissing] = Svg("file-missing");
    m_icons[ImageFileNew] = Svg("file-new");
    m_icons[ImageLinkOverlay] = Svg("link-overlay");
}

int ProjectIcons::GetFileIconIndex(const QString& path)
{
    const QString extension = ExtensionPart(path);
    const QFileInfo file(path);
    if (!file.exists() || file.isDir() || extension.isEmpty())
        return -1;
    const bool ownPicture = extension == QLatin1String("exe") || extension == QLatin1String("ico");
    if (!ownPicture) {
        const auto cached = m_byExtension.constFind(extension);
        if (cached != m_byExtension.constEnd())
            return *cached;
    }
    static QFileIconProvider provider;
    QIcon icon = provider.icon(file);
    // Without an icon theme the type's icon draws nothing: the desktop's
    // plain page stands in.
    if (icon.pixmap(16, 16).isNull())
        icon = provider.icon(QAbstractFileIconProvider::File);
    if (icon.pixmap(16, 16).isNull())
        return -1;
    // Growing the vector can move its icons, so a reference obtained from Icon must not be held
    // across this call.
    m_icons.push_back(icon);
    const int index = int(m_icons.size()) - 1;
    m_byExtension.insert(extension, index);
    return index;
}

const QIcon& ProjectIcons::Icon(int index) const
{
    // A static one, so the returned reference stays valid for an index such as -1.
    static const QIcon none;
    return index >= 0 && index < int(m_icons.size()) ? m_icons[std::size_t(index)] : none;
}

QIcon ProjectIcons::WithOverlay(int index) const
{
    QIcon marked;
    // Each size is drawn separately, so the mark fits the picture without scaling. An unknown
    // index yields an icon without pictures.
    for (const int side : {16, 24, 32, 48}) {
        QPixmap picture = Icon(index).pixmap(side, side);
        if (picture.isNull())
            continue;
        QPainter painter(&picture);
        Icon(ImageLinkOverlay).paint(&painter, QRect(0, 0, side, side));
        marked.addPixmap(picture);
    }
    return marked;
}
