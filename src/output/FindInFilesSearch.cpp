/*
 * Runs one text search at a time on a worker thread and lists its hits as rows of the Find in
 * Files tab. Start clears the tab and launches the worker, which posts each file's hits to this
 * object's thread as a queued call. OnFileHits turns them into rows, and OnSearchDone or Stop
 * joins the worker and lets Finish add the count. The mutex guards the number of posted files not
 * yet listed, and a generation number marks queued calls of an ended search as stale.
 */
#include "output/FindInFilesSearch.h"

#include "framework/OutputSink.h"
#include "framework/Prompter.h"
#include "output/FindInFilesDlg.h"
#include "output/OutputBar.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QToolButton>
#include <QTreeWidget>

CFindInFilesSearch::CFindInFilesSearch(COutputBar& output, QWidget* owner)
    : QObject(owner), m_output(output), m_owner(owner),
      m_stopButton(new QToolButton(output.ReportList()))
{
    m_stopButton->setObjectName(QStringLiteral("StopFindInFiles"));
    m_stopButton->setText(tr("Stop"));
    m_stopButton->setToolTip(tr("Stop searching"));
    m_stopButton->hide();
    connect(m_stopButton, &QToolButton::clicked, this, &CFindInFilesSearch::Stop);
}

// Ends a running search without going through Finish, so no count row is added and Finished is not
// emitted; the busy cursor must therefore be taken back here.
CFindInFilesSearch::~CFindInFilesSearch()
{
    m_stop = true;
    m_listed.notify_all();
    Join();
    if (m_running)
        QGuiApplication::restoreOverrideCursor();
}

void CFindInFilesSearch::Join()
{
    if (m_worker.joinable())
        m_worker.join();
}

bool CFindInFilesSearch::Run()
{
    CFindInFilesDlg dialog(m_owner);
    if (ThePrompter().RunDialog(dialog) != QDialog::Accepted)
        return false;
    FindInFilesOptions options;
    options.text = dialog.searchText;
    options.root = dialog.rootPath;
    options.types = dialog.fileTypes;
    options.subfolders = dialog.subfolders != 0;
    options.matchCase = dialog.matchCase != 0;
    options.wholeWord = dialog.wholeWord != 0;
    return Start(options);
}

bool CFindInFilesSearch::Start(const FindInFilesOptions& options)
{
    if (options.text.isEmpty() || options.root.isEmpty())
        return false;
    // Joins an earlier worker first, because assigning to a joinable std::thread terminates the
    // program. The count row this adds goes with the ClearTab that follows.
    Stop();
    m_output.ClearTab(TabFindInFiles, true);

    const quint64 generation = ++m_generation;
    // Measured in UTF-8 bytes to match the byte columns of the hits: a two-letter text with one é
    // gives 3.
    m_textLength = int(options.text.toUtf8().size());
    m_stop = false;
    m_pending = 0;
    m_running = true;
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    PlaceStopButton();
    m_stopButton->show();

    m_worker = std::thread([this, options, generation] {
        FindInFilesEngine engine;
        engine.Run(
            options,
            [this, generation](FileHits&& hits) {
                {
                    std::unique_lock lock(m_mutex);
                    // With 16 files posted and not yet listed, the worker sleeps here until
                    // OnFileHits lowers the number or a stop is requested.
                    m_listed.wait(lock, [this] { return m_pending < kMaxPending || m_stop; });
                    if (m_stop)
                        return;
                    ++m_pending;
                }
                auto shared = std::make_shared<FileHits>(std::move(hits));
                QMetaObject::invokeMethod(
                    this, [this, generation, shared] { OnFileHits(generation, *shared); },
                    Qt::QueuedConnection);
            },
            &m_stop);
        // Posted from the same thread as the hits, so it is delivered after them.
        QMetaObject::invokeMethod(
            this, [this, generation] { OnSearchDone(generation); }, Qt::QueuedConnection);
    });
    return true;
}

void CFindInFilesSearch::Stop()
{
    if (!m_running)
        return;
    m_stop = true;
    m_listed.notify_all();
    Join();
    // What is listed stays, with its count; hits still on their way are
    // dropped.
    ++m_generation;
    Finish();
}

void CFindInFilesSearch::OnFileHits(quint64 generation, const FileHits& hits)
{
    if (generation != m_generation || !m_running)
        return;  // a stopped search: its worker is gone
    {
        std::lock_guard lock(m_mutex);
        --m_pending;
    }
    m_listed.notify_one();
    for (const FindHit& hit : hits.hits) {
        auto row = std::make_unique<OutputRow>();
        row->tab = TabFindInFiles;
        row->image = ImageFound;
        row->text = hits.path;
        row->line = hit.line;
        row->column = hit.column;
        row->length = m_textLength;
        row->lineText = QString::fromUtf8(hit.lineText);
        m_output.AddRow(std::move(row));
    }
}

void CFindInFilesSearch::OnSearchDone(quint64 generation)
{
    if (generation != m_generation || !m_running)
        return;
    Join();
    Finish();
}

void CFindInFilesSearch::Finish()
{
    m_running = false;
    m_stopButton->hide();
    QGuiApplication::restoreOverrideCursor();
    // Read before the summary row goes in, so 12 hits give 12 and not 13.
    const int count = m_output.RowCount(TabFindInFiles);
    auto row = std::make_unique<OutputRow>();
    row->tab = TabFindInFiles;
    row->image = ImageNone;
    row->text = QString::asprintf("%d item(s) found.", count);
    m_output.AddRow(std::move(row));
    Q_EMIT Finished(count);
}

void CFindInFilesSearch::PlaceStopButton()
{
    QTreeWidget* list = m_output.ReportList();
    m_stopButton->adjustSize();
    const int x = list->width() - m_stopButton->width() - 4;
    // Right-aligned with a gap of 4: a list 300 wide and a button 50 wide give x = 246, and a list
    // narrower than the button gives 0.
    m_stopButton->move(std::max(0, x), 2);
    m_stopButton->raise();
}
