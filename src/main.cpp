#include "app/EditorApp.h"
#include "framework/QtPrompter.h"
#include "framework/UnattendedPrompter.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QtPrompter prompter;
    UnattendedPrompter unattended;
    // A run that ends by itself after showing its file has nobody to ask.
    if (qEnvironmentVariableIntValue("ORVANE_QUIT_AFTER_FIRST_PAINT") == 1)
        SetPrompter(&unattended);
    else
        SetPrompter(&prompter);

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    if (!theApp.InitInstance(arguments))
        return 1;
    QApplication::exec();
    return theApp.ExitInstance();
}
