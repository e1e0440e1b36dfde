// Tools > Options in the running editor: what it applies shows in the open
// views at once and is in the settings file straight away.

#include "EditorFixture.h"
#include "RegFileText.h"
#include "dialogs/OptionsDialog.h"
#include "dialogs/OptionsPage.h"
#include "resources/commands.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

TEST_F(EditorFixture, OptionsAppliedRedrawTheOpenViewAndReachTheSettingsFile)
{
    const QString settingsPath = dir.filePath(QStringLiteral("settings.reg"));
    // A store that writes to a file takes the place of the fixture's memory store, so the test can
    // read back what was saved.
    Start({Write(QStringLiteral("a.xml"), "<a>text</a>\n")},
          std::make_unique<RegFileSettingsStore>(settingsPath, kRegRoot));
    CSourceView* view = View();
    ASSERT_NE(view, nullptr);
    const int lineHeight = view->GetLineHeight();
    QString chosenFace;

    // The lambda plays the user and runs inside the Run call below; its return value becomes the
    // answer of the dialog.
    prompter.ExpectDialog([&](QDialog& shown) {
        auto& dialog = dynamic_cast<COptionsDialog&>(shown);
        auto* tabs = dialog.findChild<QTabWidget*>();
        tabs->setCurrentIndex(2);
        auto* fonts = dialog.Page(2)->findChild<QComboBox*>(QStringLiteral("fontList"));
        // Picks an entry other than the current one, so the font really changes. The list needs at
        // least two fonts for this.
        fonts->setCurrentIndex(fonts->currentIndex() == 0 ? 1 : 0);
        chosenFace = fonts->currentText();
        dialog.Page(2)->findChild<QLineEdit*>(QStringLiteral("sizeField"))
            ->setText(QStringLiteral("24"));
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Apply)->click();
        // Applied while the dialog is still open.
        EXPECT_GT(view->GetLineHeight(), lineHeight);
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        return dialog.result();
    });
    ASSERT_TRUE(Run(ID_TOOLS_OPTIONS));
    ASSERT_EQ(prompter.DialogTitles().size(), 1u);
    EXPECT_EQ(prompter.DialogTitles()[0], QStringLiteral("Options"));
    // The system may use another family for the chosen name. QFontInfo gives the family really
    // used, so a substituted font does not fail the comparison.
    EXPECT_EQ(view->TextFont().family(), QFontInfo(QFont(chosenFace)).family());
    EXPECT_GT(view->GetLineHeight(), lineHeight);
    EXPECT_EQ(theApp.editor.fontSize, 24);
    // In the file now, not only at exit.
    const QString text = QString::fromUtf8(Read(settingsPath));
    // The size is stored as eight hexadecimal digits: the 24 typed above is 18 in base sixteen.
    EXPECT_TRUE(text.contains(QStringLiteral("\"FontSize\"=dword:00000018"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\"Font\"=\"") + chosenFace + QStringLiteral("\"")))
        << text.toStdString();
}

} // namespace
