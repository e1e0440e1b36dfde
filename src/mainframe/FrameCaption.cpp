// The main window's caption: the program's name and the active document
// window's caption, and nothing else.

#include "mainframe/MainFrame.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

// Qt reads "[*]" in a title as the place of a modified mark, and a file
// name may contain it: doubled it stands for itself.
QString Literal(QString title)
{
    title.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
    return title;
}

} // namespace

void CMainFrame::FollowActiveDocument()
{
    QString title = QStringLiteral("Orvane Studio");
    const QMdiSubWindow* child = m_mdiArea->currentSubWindow();
    if (child && !child->isHidden() && !child->windowTitle().isEmpty())
        title += QStringLiteral(" - ") + child->windowTitle();
    title = Literal(title);
    if (windowTitle() != title)
        setWindowTitle(title);
}

void CMainFrame::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // A maximised document window writes "caption - [its caption]" here;
    // the caption stays the one above.
    if (event->type() == QEvent::WindowTitleChange)
        FollowActiveDocument();
}
