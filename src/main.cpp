#include "app/EditorApp.h"
#include "framework/QtPrompter.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QtPrompter prompter;
    SetPrompter(&prompter);

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    if (!theApp.InitInstance(arguments))
        return 1;
    QApplication::exec();
    return theApp.ExitInstance();
}
