/*
 * Packs the caller's arguments into a request for the prompter and unpacks the answer. Both
 * prompts build their filter from the string table, and both leave the caller's variables
 * untouched when the user cancels or no path comes back.
 */
#include "app/FileDialogs.h"

#include "framework/FileFilter.h"
#include "framework/Prompter.h"
#include "framework/PathHelpers.h"
#include "resources/StringTable.h"

#include <QFileInfo>

QString DialogFilter(const char* tableFilter)
{
    return DialogFilterFromTable(tableFilter);
}

bool AskOpenFileNames(QWidget* owner, QStringList& names, bool multiple,
                      const QString& initialName, const QString& title, int filterId,
                      int filterIndex, const QString& defaultExtension, bool* readOnly,
                      const QString& folder)
{
    Prompter::FileRequest request;
    request.parent = owner;
    request.folder = folder;
    request.title = title;
    request.initialName = initialName;
    request.filter = DialogFilter(Resources::LoadString(filterId));
    request.filterIndex = filterIndex;
    request.defaultExtension = defaultExtension;
    request.multiple = multiple;
    // The box is offered only to a caller that gave somewhere to store the answer.
    request.readOnlyBox = readOnly != nullptr;
    const Prompter::FileAnswer answer = ThePrompter().AskOpenFileNames(request);
    if (!answer.accepted || answer.paths.isEmpty())
        return false;
    if (readOnly)
        *readOnly = answer.readOnly;
    // The choices /d/a.xml and /d/b.xml append "/d", "a.xml", "b.xml". One entry therefore means a
    // full path, and callers that go by the size must pass an empty list.
    if (!multiple || answer.paths.size() == 1) {
        names.append(answer.paths.front());
        return true;
    }
    // Several files come from one folder: the folder, then each name.
    names.append(QFileInfo(answer.paths.front()).absolutePath());
    for (const QString& path : answer.paths)
        names.append(FileNamePart(path));
    return true;
}

bool AskSaveFileName(QWidget* owner, QString& path, const QString& initialName,
                     const QString& title, int filterId, int filterIndex,
                     const QString& defaultExtension)
{
    Prompter::FileRequest request;
    request.parent = owner;
    request.title = title;
    request.initialName = initialName;
    request.filter = DialogFilter(Resources::LoadString(filterId));
    request.filterIndex = filterIndex;
    request.defaultExtension = defaultExtension;
    const Prompter::FileAnswer answer = ThePrompter().AskSaveFileName(request);
    if (!answer.accepted || answer.paths.isEmpty())
        return false;
    path = answer.paths.front();
    // With "xml" as the default, "note" becomes "note.xml", while "note.txt" and "note." stay as
    // typed. Only the file name is examined, so the dot in /my.dir/note does not count as an
    // extension.
    if (!defaultExtension.isEmpty() && ExtensionPart(FileNamePart(path)).isEmpty()
        && !path.endsWith(u'.'))
        path += u'.' + defaultExtension;
    return true;
}
