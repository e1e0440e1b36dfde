// The main frame's status bar: the message pane with the idle message or the
// prompt of the command under the pointer, and the indicator panes.

#include "mainframe/MainFrame.h"

#include "framework/View.h"
#include "resources/MenuTables.h"
#include "resources/StringTable.h"
#include "resources/commands.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>

namespace {

QString PaneText(int paneId)
{
    const char* text = Resources::LoadString(paneId);
    return text ? QString::fromUtf8(text) : QString();
}

// The longest position the pane must show whole; wider ones are cut off
// rather than pushing the panes to its right about while the caret moves.
QString WidestPosition()
{
    const char* format = Resources::LoadString(ID_INDICATOR_POSITION);
    return format ? QString::asprintf(format, "99999-99999", "9999-9999").trimmed() : QString();
}

} // namespace

void CMainFrame::CreateStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("Bar%1").arg(IDW_STATUS_BAR));
    for (int paneId : Resources::StatusPanes()) {
        auto* pane = new QLabel(bar);
        pane->setObjectName(QStringLiteral("Pane%1").arg(paneId));
        m_panes.emplace(paneId, pane);
        if (paneId == ID_SEPARATOR) {
            // A command prompt hides it while shown (QStatusBar's temporary
            // message), which the menus and tool buttons send on hover.
            pane->setText(PaneText(IDS_IDLE_MESSAGE));
            // QStatusBar draws its messages 6 px in but places its first
            // widget 2 px in: the idle text starts where the prompts do.
            pane->setIndent(4);
            bar->addWidget(pane, 1);
            continue;
        }
        pane->setFrameShape(QFrame::StyledPanel);
        pane->setFrameShadow(QFrame::Sunken);
        // Each indicator is as wide as its string and keeps that width.
        QString widest = PaneText(paneId);
        const QFontMetrics metrics = pane->fontMetrics();
        if (paneId == ID_INDICATOR_POSITION
            && metrics.horizontalAdvance(WidestPosition()) > metrics.horizontalAdvance(widest))
            widest = WidestPosition();
        pane->setText(widest);
        pane->setFixedWidth(pane->sizeHint().width());
        pane->setText(QStringLiteral(" "));
        bar->addPermanentWidget(pane);
    }
}

QString CMainFrame::StatusMessage() const
{
    const QString prompt = statusBar()->currentMessage();
    if (!prompt.isEmpty())
        return prompt;
    const QLabel* idle = StatusPane(ID_SEPARATOR);
    return idle ? idle->text() : QString();
}

void CMainFrame::SetBusyMessage(const void* owner, const QString& text)
{
    std::erase_if(m_busy, [owner](const auto& entry) { return entry.first == owner; });
    if (!text.isEmpty())
        m_busy.emplace_back(owner, text);
    if (QLabel* idle = StatusPane(ID_SEPARATOR))
        idle->setText(m_busy.empty() ? PaneText(IDS_IDLE_MESSAGE) : m_busy.back().second);
}

void CMainFrame::UpdateStatusPanes()
{
    const CView* view = nullptr;
    if (auto* child = dynamic_cast<CMDIChildFrame*>(m_mdiArea->currentSubWindow()))
        view = child->GetActiveView();
    const std::optional<CView::CaretStatus> caret =
        view ? view->SourceViewStatus() : std::nullopt;

    auto setPane = [this](int id, const QString& text) {
        if (QLabel* pane = StatusPane(id); pane && pane->text() != text)
            pane->setText(text);
    };
    QString position = QStringLiteral(" ");
    if (caret) {
        QString lines = QString::number(caret->startRow + 1);
        QString chars = QString::number(caret->startColumn + 1);
        if (caret->startRow != caret->endRow || caret->startColumn != caret->endColumn) {
            lines += u'-' + QString::number(caret->endRow + 1);
            chars += u'-' + QString::number(caret->endColumn + 1);
        }
        position = QString::asprintf(Resources::LoadString(ID_INDICATOR_POSITION),
                                     lines.toUtf8().constData(), chars.toUtf8().constData());
    }
    setPane(ID_INDICATOR_POSITION, position);
    setPane(ID_INDICATOR_OVR,
            caret && caret->overwrite ? PaneText(ID_INDICATOR_OVR) : QStringLiteral(" "));
    setPane(ID_INDICATOR_READ, view && view->DocumentReadOnly() ? PaneText(ID_INDICATOR_READ)
                                                                : QStringLiteral(" "));
}
