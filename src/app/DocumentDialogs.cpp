/*
 * Fills in two questions of the document services. The go-to callback holds a reference to
 * services, which must outlive it, and reads mainWindow only when called.
 */
#include "app/DocumentDialogs.h"

#include "app/FileDialogs.h"
#include "dialogs/GoToDialog.h"
#include "document/DocumentServices.h"
#include "framework/Prompter.h"

void InstallDocumentDialogs(DocumentServices& services)
{
    services.askSaveFileName = AskSaveFileName;
    services.askGoToLine = [&services](QString& lineText) {
        CGoToDialog dialog(services.mainWindow);
        if (ThePrompter().RunDialog(dialog) != QDialog::Accepted)
            return false;
        lineText = dialog.lineText;
        return true;
    };
}
