#pragma once
// The program's own open and save prompts: its filter lists, initial filter
// and default extension, through the prompter.

#include <QString>
#include <QStringList>

class QWidget;

// A filter of the string table ("Name|*.a;*.b|...||") in the file dialog's
// form ("Name (*.a *.b);;...").
QString DialogFilter(const char* tableFilter);

// On OK appends the choice to names: one full path, or, when several files
// were chosen, their folder followed by the bare names. The dialog starts in
// folder when one is given.
bool AskOpenFileNames(QWidget* owner, QStringList& names, bool multiple,
                      const QString& initialName, const QString& title, int filterId,
                      int filterIndex, const QString& defaultExtension, bool* readOnly,
                      const QString& folder = QString());
// On OK stores the chosen path, with the default extension added when the
// typed name has none.
bool AskSaveFileName(QWidget* owner, QString& path, const QString& initialName,
                     const QString& title, int filterId, int filterIndex,
                     const QString& defaultExtension);
