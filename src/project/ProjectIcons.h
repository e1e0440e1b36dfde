#pragma once
// The explorer's pictures: fixed ones by number, as the tree refers to
// them, and the desktop's icon for each file type, added once per extension
// as files of that type are shown.

#include <QHash>
#include <QIcon>
#include <QString>

#include <vector>

class ProjectIcons
{
public:
    enum Image {
        ImageProject = 0,
        ImageFolderClosed = 1,
        ImageFolderOpen = 3,
        ImageFileMissing = 4,
        ImageFileNew = 5,
        ImageLinkOverlay = 8,
        FixedImages = 10,
    };

    ProjectIcons();

    // The picture of a file type for the file at path, added to the list the
    // first time its extension is seen; -1 when the file does not exist, has
    // no extension or the desktop has no icon for it. Programs and icon files
    // get a picture of their own each time, as each looks different.
    int GetFileIconIndex(const QString& path);

    const QIcon& Icon(int index) const;
    // The picture with the mark of a folder from elsewhere on disk.
    QIcon WithOverlay(int index) const;
    int Count() const { return int(m_icons.size()); }

private:
    std::vector<QIcon> m_icons;
    QHash<QString, int> m_byExtension;
};
