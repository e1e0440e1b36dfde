/*
 * Edits the file-type table through a list whose row i stands for m_working[i]; adding and
 * deleting must change both alike. Create copies the table from the settings and fills the
 * controls, each edit goes into m_working, and Apply alone writes the copy back.
 * ShowSelectionState runs the other way, from m_working to the view checks and the colouring box,
 * with m_settingChecks keeping its own changes from being taken for edits.
 */
#include "dialogs/ViewsPage.h"

#include "framework/Prompter.h"
#include "resources/StringTable.h"
#include "syntax/Colouring.h"

#include "ui_ViewsPage.h"

namespace {

// Position i of a views string belongs to view i.
constexpr char kViewLetters[] = {'s', 'x', 'b'};
constexpr int kViewCount = 3;

QString EntryText(const FileTypeEntry& row)
{
    return row.extensions.isEmpty() ? QStringLiteral("(Default)") : row.extensions;
}

QStringList Extensions(const QString& list)
{
    // Empty parts are dropped, so "c,,h" gives two extensions and "," gives none; spaces are kept.
    return list.split(u',', Qt::SkipEmptyParts);
}

} // namespace

CViewsPage::CViewsPage(AppSettings& settings, QWidget* parent)
    : OptionsPage(parent), m_settings(settings)
{
}

CViewsPage::~CViewsPage() = default;

void CViewsPage::Create()
{
    m_ui = std::make_unique<Ui::CViewsPage>();
    m_ui->setupUi(this);
    m_ui->extensionList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_working = m_settings.fileTypes;
    for (const FileTypeEntry& row : m_working)
        m_ui->extensionList->addItem(EntryText(row));
    for (const char* name : {"Source/Text View", "XML Tree View", "Browser Preview"}) {
        auto* item = new QListWidgetItem(tr(name), m_ui->viewsList);
        // Without the selectable flag a row here can only be ticked, not selected.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // SyntaxLabel ends the list with null, and a label's position is the syntaxKind stored for it.
    for (int kind = 0; SyntaxLabel(kind); ++kind)
        m_ui->syntaxList->addItem(tr(SyntaxLabel(kind)));

    connect(m_ui->extensionList, &QListWidget::itemSelectionChanged, this,
            &CViewsPage::ShowSelectionState);
    connect(m_ui->viewsList, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (!m_settingChecks)
            OnViewChecked(m_ui->viewsList->row(item), item->checkState() == Qt::Checked);
    });
    // activated comes only from the user, so setCurrentIndex in ShowSelectionState needs no guard
    // such as the checks have.
    connect(m_ui->syntaxList, &QComboBox::activated, this, &CViewsPage::OnSyntaxChosen);
    connect(m_ui->addButton, &QPushButton::clicked, this, &CViewsPage::OnAdd);
    connect(m_ui->deleteButton, &QPushButton::clicked, this, &CViewsPage::OnDelete);
    if (m_ui->extensionList->count() > 0)
        m_ui->extensionList->item(0)->setSelected(true);
    // Needed when the table is empty, as then no selection signal comes to set the controls.
    ShowSelectionState();
}

std::vector<int> CViewsPage::SelectedRows(int limit) const
{
    std::vector<int> rows;
    for (int i = 0; i < m_ui->extensionList->count(); ++i) {
        if (limit && int(rows.size()) == limit)
            break;
        if (m_ui->extensionList->item(i)->isSelected())
            rows.push_back(i);
    }
    return rows;
}

void CViewsPage::ShowSelectionState()
{
    const std::vector<int> rows = SelectedRows(kMaxSelectedRows);
    m_settingChecks = true;
    for (int view = 0; view < kViewCount; ++view) {
        // Checked when some row offers it and none lacks it; rows whose
        // views string is too short to say are not counted.
        bool any = false;
        bool lacking = false;
        for (int row : rows) {
            const QString& views = m_working[std::size_t(row)].views;
            if (views.size() < kViewCount)
                continue;
            if (views.at(view) == QLatin1Char(kViewLetters[view]))
                any = true;
            else
                lacking = true;
        }
        m_ui->viewsList->item(view)->setCheckState(any && !lacking ? Qt::Checked
                                                                  : Qt::Unchecked);
    }
    m_settingChecks = false;
    // Kinds 2 and 2 give 2; kinds 2 and 5 fall back to -1, which leaves the box with no choice.
    int kind = -1;
    for (int row : rows) {
        const int rowKind = m_working[std::size_t(row)].syntaxKind;
        if (kind == -1) {
            kind = rowKind;
        } else if (kind != rowKind) {
            kind = -1;
            break;
        }
    }
    m_ui->syntaxList->setCurrentIndex(kind >= 0 && kind < m_ui->syntaxList->count() ? kind : -1);
}

void CViewsPage::OnViewChecked(int view, bool checked)
{
    if (view < 0 || view >= kViewCount)
        return;
    for (int row : SelectedRows(0)) {
        QString& views = m_working[std::size_t(row)].views;
        // A short string gains the positions before this one as '-'.
        while (views.size() < kViewCount)
            views += u'-';
        // With "s" and view 2 ticked, the padding gives "s--" and this line "s-b"; unticking view
        // 0 then gives "--b".
        views[view] = checked ? QChar(QLatin1Char(kViewLetters[view])) : QChar(u'-');
    }
}

void CViewsPage::OnSyntaxChosen(int kind)
{
    if (kind < 0)
        return;
    for (int row : SelectedRows(0))
        m_working[std::size_t(row)].syntaxKind = kind;
}

void CViewsPage::OnAdd()
{
    const QString text = m_ui->extensionField->text();
    const QStringList added = Extensions(text);
    if (added.isEmpty())
        return;
    for (const FileTypeEntry& row : m_working) {
        const QStringList existing = Extensions(row.extensions);
        for (const QString& extension : added) {
            // One extension already in the table turns down the whole entry; "H" and "h" count as
            // different.
            if (existing.contains(extension, Qt::CaseSensitive)) {
                const char* text = Resources::LoadString(IDS_FILE_EXTENSION_EXISTS);
                ThePrompter().MessageBox(QString::fromUtf8(text), Prompter::OK,
                                         Prompter::IconExclamation);
                m_ui->extensionField->setFocus();
                return;
            }
        }
    }
    // The typed text becomes one row, even for a list such as "c,h", starting with the source view
    // alone and syntax kind 0.
    m_working.push_back({text, QStringLiteral("s--"), 0});
    m_ui->extensionList->addItem(text);
}

void CViewsPage::OnDelete()
{
    std::vector<int> rows = SelectedRows(kMaxSelectedRows);
    // From the last, so the earlier indices hold; the default row stays.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if (*it == 0)
            continue;
        // takeItem hands the item over, so it is deleted here. With rows 1 and 3 selected, 3 goes
        // first and 1 still names the right entry.
        delete m_ui->extensionList->takeItem(*it);
        m_working.erase(m_working.begin() + *it);
    }
    ShowSelectionState();
}

bool CViewsPage::Apply()
{
    // The copy stays in use after this, so further edits and another Apply build on it.
    m_settings.fileTypes = m_working;
    return true;
}
