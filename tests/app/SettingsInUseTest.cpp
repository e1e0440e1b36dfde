// The editor with settings that misbehave: a file that cannot be written,
// and window and pane sizes no screen can show.

#include "EditorFixture.h"
#include "RegFileText.h"
#include "output/OutputBar.h"

#include <QDockWidget>
#include <QGuiApplication>
#include <QScreen>

#include <climits>

namespace {


class SettingsInUse : public EditorFixture
{
};

TEST_F(SettingsInUse, AFileThatCannotBeWrittenIsReportedOnceOnApplicationOutput)
{
    // A regular file where the folder should be stops root as well.
    const QString folder = Write(QStringLiteral("QX Software"), "x");
    const QString path = folder + QStringLiteral("/Orvane Studio.reg");
    Start({}, std::make_unique<RegFileSettingsStore>(path, kRegRoot));
    theApp.clearOutput = 0;  // so that a second report would be a second row

    for (int i = 0; i < 3; ++i)
        TheSettingsStore().WriteProfileInt(QStringLiteral("General"), QStringLiteral("n"), i);
    TheMainFrame()->SaveLayout();

    COutputBar* output = TheMainFrame()->OutputWindow();
    ASSERT_EQ(output->RowCount(TabApplication), 1);
    ASSERT_EQ(output->ShownTab(), int(TabApplication));
    ASSERT_NE(output->ItemRow(0), nullptr);
    EXPECT_EQ(output->ItemRow(0)->text,
              QStringLiteral("Cannot save the settings to ") + path
                      + QStringLiteral(": Not a directory"));
    EXPECT_EQ(output->ItemRow(0)->image, int(ImageError));
}

// A normal exit's layout, then sizes no screen can show written over it, as
// a damaged or hand-edited file would hold them.
class SizesFromTheFile : public EditorFixture, public ::testing::WithParamInterface<int>
{
};

TEST_P(SizesFromTheFile, AreKeptOnTheScreen)
{
    const int stored = GetParam();
    auto owned = std::make_unique<SettingsStore>();
    SettingsStore& store = *owned;
    Start({}, std::move(owned));
    // Floating, the output window's stored size is its whole size.
    TheMainFrame()->OutputWindow()->setFloating(true);
    TheMainFrame()->close();
    theApp.ExitInstance();

    QWidget probe;
    const int side = std::clamp(stored, 0, 1000000);
    probe.setGeometry(20, 20, side, side);
    store.WriteProfileBinary(QStringLiteral("Workspace\\Main Window"),
                             QStringLiteral("WindowPlacement"), probe.saveGeometry());
    int bars = 0;
    for (const QString& section : store.Sections()) {
        if (!section.contains(QStringLiteral("-SCBar-")))
            continue;
        ++bars;
        for (const char* name : {"sizeHorzCX", "sizeHorzCY", "sizeVertCX", "sizeVertCY",
                                 "sizeFloatCX", "sizeFloatCY"})
            store.WriteProfileInt(section, QString::fromLatin1(name), stored);
    }
    ASSERT_GE(bars, 1);

    ASSERT_TRUE(theApp.InitInstance({}));
    CMainFrame* frame = TheMainFrame();
    ASSERT_TRUE(frame->OutputWindow()->isFloating());
    const QRect area = QGuiApplication::primaryScreen()->availableVirtualGeometry();
    const QSize window = frame->normalGeometry().size();
    EXPECT_TRUE(window.width() > 0 && window.width() <= area.width()) << window.width();
    EXPECT_TRUE(window.height() > 0 && window.height() <= area.height()) << window.height();
    for (const QDockWidget* dock : frame->findChildren<QDockWidget*>()) {
        SCOPED_TRACE(dock->objectName().toStdString());
        EXPECT_TRUE(dock->width() > 0 && dock->width() <= area.width()) << dock->width();
        EXPECT_TRUE(dock->height() > 0 && dock->height() <= area.height()) << dock->height();
    }
}

INSTANTIATE_TEST_SUITE_P(Huge, SizesFromTheFile, ::testing::Values(1000000, INT_MAX));
INSTANTIATE_TEST_SUITE_P(NegativeOrZero, SizesFromTheFile, ::testing::Values(-400, 0));

} // namespace
