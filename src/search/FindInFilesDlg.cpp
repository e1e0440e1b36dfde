/*
 * Fills the dialog from the settings and the three histories, and writes them back only when the
 * user accepts. The public fields and the controls are two copies: ShowFields copies to the
 * controls, TakeFields copies back, and typing changes only the controls. The caller reads the
 * fields after accept, which takes them first.
 */
#include "search/FindInFilesDlg.h"

#include "framework/MruComboBox.h"
#include "framework/Prompter.h"
#include "framework/SettingsStore.h"
#include "ui_FindInFilesDlg.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The settings section of the three check boxes; the histories have sections of their own beneath
// this name.
const QString kFind = QStringLiteral("Find");

} // namespace

CFindInFilesDlg::CFindInFilesDlg(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::CFindInFilesDlg>())
{
    m_ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The accept role makes this button raise the box's accepted signal, which leads to accept()
    // below.
    QPushButton* find = m_ui->buttons->addButton(tr("Find"), QDialogButtonBox::AcceptRole);
    find->setDefault(true);
    connect(m_ui->buttons, &QDialogButtonBox::accepted, this, &CFindInFilesDlg::accept);
    connect(m_ui->browse, &QPushButton::clicked, this, &CFindInFilesDlg::OnBrowse);

    const SettingsStore& store = TheSettingsStore();
    matchCase = store.GetProfileInt(kFind, QStringLiteral("MatchCase"), 0);
    wholeWord = store.GetProfileInt(kFind, QStringLiteral("WholeWord"), 0);
    subfolders = store.GetProfileInt(kFind, QStringLiteral("Subfolders"), 0);
    LoadHistories();
    // Must come before the loop below: the text fields are still empty here and would blank the
    // entries it selects. They stay empty until TakeFields runs.
    ShowFields();
    // Each field starts with its most recent entry.
    for (CMruComboBox* combo : {SearchTextCombo(), FileTypesCombo(), RootPathCombo()}) {
        if (combo->count() > 0)
            combo->setCurrentIndex(0);
    }
}

CFindInFilesDlg::~CFindInFilesDlg() = default;

CMruComboBox* CFindInFilesDlg::SearchTextCombo() const
{
    return m_ui->searchText;
}

CMruComboBox* CFindInFilesDlg::FileTypesCombo() const
{
    return m_ui->fileTypes;
}

CMruComboBox* CFindInFilesDlg::RootPathCombo() const
{
    return m_ui->rootPath;
}

void CFindInFilesDlg::StartIn(const QString& folder)
{
    QString root = folder;
    // Drops one trailing slash, so "/home/a/" becomes "/home/a"; the root "/" alone is kept.
    if (root.size() > 1 && root.endsWith(u'/'))
        root.chop(1);
    m_ui->rootPath->setEditText(QDir::toNativeSeparators(root));
}

void CFindInFilesDlg::LoadHistories()
{
    // The same section, entry names and length as in FindDialog, so both dialogs offer one history
    // of search texts. Change them in both places.
    m_ui->searchText->SetUp(QStringLiteral("Find\\Search String"),
                            QStringLiteral("Search String #%d"), 8);
    m_ui->fileTypes->SetUp(QStringLiteral("Find\\File Types"), QStringLiteral("File Type #%d"), 8);
    m_ui->rootPath->SetUp(QStringLiteral("Find\\Search Path"), QStringLiteral("Search Path #%d"),
                          8);
    // Offered, not remembered, until the user searches with them.
    if (m_ui->fileTypes->count() == 0)
        m_ui->fileTypes->addItem(QStringLiteral("*.*"));
    if (m_ui->rootPath->count() == 0)
        m_ui->rootPath->addItem(QDir::toNativeSeparators(QDir::homePath()));
}

void CFindInFilesDlg::ShowFields()
{
    // Any stored value but 0 shows as checked; TakeFields brings it back as 1.
    m_ui->wholeWord->setChecked(wholeWord != 0);
    m_ui->matchCase->setChecked(matchCase != 0);
    m_ui->subfolders->setChecked(subfolders != 0);
    m_ui->searchText->setEditText(searchText);
    m_ui->rootPath->setEditText(rootPath);
    m_ui->fileTypes->setEditText(fileTypes);
}

void CFindInFilesDlg::TakeFields()
{
    wholeWord = m_ui->wholeWord->isChecked() ? 1 : 0;
    matchCase = m_ui->matchCase->isChecked() ? 1 : 0;
    subfolders = m_ui->subfolders->isChecked() ? 1 : 0;
    searchText = m_ui->searchText->currentText();
    rootPath = m_ui->rootPath->currentText();
    fileTypes = m_ui->fileTypes->currentText();
}

void CFindInFilesDlg::OnBrowse()
{
    // Saves what was typed into the fields first, as ShowFields below rewrites every control from
    // them. It also gives AskFolder the current path.
    TakeFields();
    const QString folder = ThePrompter().AskFolder(
        this, tr("Select the folder you wish to search."), rootPath);
    // No folder chosen: the controls stay as they are.
    if (folder.isEmpty())
        return;
    rootPath = folder;
    ShowFields();
}

void CFindInFilesDlg::accept()
{
    TakeFields();
    SettingsStore& store = TheSettingsStore();
    {
        // The inner braces end the batch once the check boxes are written, before the histories
        // are saved.
        SettingsStore::Batch batch(store);
        store.WriteProfileInt(kFind, QStringLiteral("MatchCase"), matchCase);
        store.WriteProfileInt(kFind, QStringLiteral("WholeWord"), wholeWord);
        store.WriteProfileInt(kFind, QStringLiteral("Subfolders"), subfolders);
    }
    // Texts and boxes are paired by index, so both arrays must keep the same order. The texts come
    // from the fields, so nothing Add does to a box can alter them.
    const QString texts[] = {searchText, fileTypes, rootPath};
    CMruComboBox* combos[] = {m_ui->searchText, m_ui->fileTypes, m_ui->rootPath};
    for (int i = 0; i < 3; ++i) {
        combos[i]->Add(texts[i]);
        combos[i]->Save();
    }
    QDialog::accept();
}
