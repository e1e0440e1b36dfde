/*
 * Keeps the dialog's answers in members and copies them to and from the widgets, ShowFields one
 * way and TakeFields the other. Browsing and OK both take the fields first, so the members match
 * what was typed. The pattern list is saved on a successful OK and not on cancel.
 */
#include "dialogs/AddFolderDialog.h"

#include "framework/MruComboBox.h"
#include "framework/Prompter.h"
#include "ui_AddFolderDialog.h"

#include <QFileInfo>
#include <QPushButton>

CAddFolderDialog::CAddFolderDialog(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::CAddFolderDialog>())
{
    m_ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_ui->buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(m_ui->buttons, &QDialogButtonBox::accepted, this, &CAddFolderDialog::accept);
    connect(m_ui->browse, &QPushButton::clicked, this, &CAddFolderDialog::OnBrowse);

    CMruComboBox* combo = m_ui->patterns;
    combo->SetRefillOnAdd(true);
    combo->SetUp(QStringLiteral("Add Folder\\File Types"), QStringLiteral("File Type #%d"), 8);
    // Offered, not remembered, until the user adds a folder with them.
    if (combo->count() == 0) {
        combo->addItem(QStringLiteral("*.*"));
        combo->addItem(QStringLiteral("*.xml;*.xsl;*.xsd;*.html;*.htm;*.xhtml;*.css"));
    }
    ShowFields();
    // Must follow ShowFields, which blanks the edit text with the still empty m_patterns;
    // selecting the first entry fills it in again.
    combo->setCurrentIndex(0);
}

CAddFolderDialog::~CAddFolderDialog() = default;

CMruComboBox* CAddFolderDialog::PatternsCombo() const
{
    return m_ui->patterns;
}

void CAddFolderDialog::ShowFields()
{
    m_ui->rootPath->setText(m_rootPath);
    m_ui->patterns->setEditText(m_patterns);
    m_ui->addSubfolders->setChecked(m_addSubfolders);
}

void CAddFolderDialog::TakeFields()
{
    m_rootPath = m_ui->rootPath->text();
    m_patterns = m_ui->patterns->currentText();
    m_addSubfolders = m_ui->addSubfolders->isChecked();
}

void CAddFolderDialog::OnBrowse()
{
    // ShowFields rewrites all three widgets, so without this a pattern or tick entered before
    // browsing would be lost. It also makes the typed path the one handed to the folder prompt.
    TakeFields();
    const QString folder = ThePrompter().AskFolder(
        this, tr("Select the folder you wish to add below."), m_rootPath);
    if (folder.isEmpty())
        return;
    m_rootPath = folder;
    ShowFields();
}

void CAddFolderDialog::accept()
{
    TakeFields();
    // An empty path counts as missing too. Returning without calling the base accept keeps the
    // dialog open for another try.
    if (!QFileInfo::exists(m_rootPath)) {
        ThePrompter().MessageBox(tr("The specified folder does not exist. Please try again."),
                                 Prompter::OK, Prompter::IconExclamation);
        return;
    }
    m_ui->patterns->Add(m_patterns);
    m_ui->patterns->Save();
    QDialog::accept();
}
