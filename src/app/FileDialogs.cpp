#include "app/FileDialogs.h"

#include "framework/Prompter.h"
#include "framework/PathHelpers.h"
#include "resources/StringTable.h"

#include <QFileInfo>
#include <QRegularExpression>

QString DialogFilter(const char* tableFilter)
{
    const QStringList parts =
        QString::fromUtf8(tableFilter ? tableFilter : "").split(u'|', Qt::SkipEmptyParts);
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // Patterns may be separated by ';' or ','; the dialog wants spaces.
        const QString patterns =
            parts[i + 1].split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts)
                .join(u' ');
        QString name = parts[i];
        const qsizetype paren = name.lastIndexOf(u'(');
        if (paren >= 0)
            name = name.left(paren).trimmed();
        filters.append(name + QStringLiteral(" (") + patterns + u')');
    }
    return filters.join(QStringLiteral(";;"));
}

bool AskOpenFileNames(QWidget* owner, QStringList& names, bool multiple,
                      const QString& initialName, const QString& title, int filterId,
                      int filterIndex, const QString& defaultExtension, bool* readOnly)
{
    Prompter::FileRequest request;
    request.parent = owner;
    request.title = title;
    request.initialName = initialName;
    request.filter = DialogFilter(Resources::LoadString(filterId));
    request.filterIndex = filterIndex;
    request.defaultExtension = defaultExtension;
    request.multiple = multiple;
    request.readOnlyBox = readOnly != nullptr;
    const Prompter::FileAnswer answer = ThePrompter().AskOpenFileNames(request);
    if (!answer.accepted || answer.paths.isEmpty())
        return false;
    if (readOnly)
        *readOnly = answer.readOnly;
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
    if (!defaultExtension.isEmpty() && ExtensionPart(FileNamePart(path)).isEmpty()
        && !path.endsWith(u'.'))
        path += u'.' + defaultExtension;
    return true;
}
