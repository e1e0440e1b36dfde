/*
 * Ties the option pages to one set of buttons. Each page is made empty with the dialog and builds
 * its controls when ShowPage first reaches its tab; OK and Apply both go through ApplyAll, which
 * stores the built pages in tab order, then redraws the views and commits. A refusal stops that
 * chain and keeps the dialog open.
 */
#include "dialogs/OptionsDialog.h"

#include "dialogs/EditorPage.h"
#include "dialogs/GeneralPage.h"
#include "dialogs/ProjectBarPage.h"
#include "dialogs/ViewsPage.h"
#include "dialogs/XmlTreePage.h"

#include "ui_OptionsDialog.h"

#include <QPushButton>

#include <algorithm>

COptionsDialog::COptionsDialog(AppSettings& settings, Hooks hooks, QWidget* parent)
    : QDialog(parent), m_hooks(std::move(hooks)), m_ui(std::make_unique<Ui::COptionsDialog>())
{
    m_ui->setupUi(this);
    m_pages = {
        new CGeneralPage(settings),
        new CProjectBarPage(settings, m_hooks.refreshExplorer),
        new CEditorPage(settings),
        new CXMLTreePage(settings),
        new CViewsPage(settings),
    };
    // Matched to m_pages by position, so a page added or moved there needs the same change here;
    // addTab then takes ownership of the page.
    const char* titles[] = {"General", "Project Bar", "Editor", "XML Tree", "Views"};
    for (std::size_t i = 0; i < m_pages.size(); ++i)
        m_ui->tabs->addTab(m_pages[i], tr(titles[i]));
    m_ui->buttons->button(QDialogButtonBox::Apply)->setText(tr("&Apply"));
    connect(m_ui->buttons, &QDialogButtonBox::accepted, this, &COptionsDialog::accept);
    connect(m_ui->buttons, &QDialogButtonBox::rejected, this, &COptionsDialog::reject);
    connect(m_ui->buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this,
            [this] { ApplyAll(); });
    connect(m_ui->tabs, &QTabWidget::currentChanged, this, &COptionsDialog::ShowPage);
    // The tabs were added before currentChanged was connected, so the first page has to be built
    // by hand.
    ShowPage(0);
    // Room for the colour list and the file types without scrolling much.
    const QFontMetrics metrics = fontMetrics();
    resize(std::max(width(), metrics.averageCharWidth() * 78),
           std::max(height(), metrics.height() * 24));
}

COptionsDialog::~COptionsDialog() = default;

OptionsPage* COptionsDialog::Page(int index) const
{
    return index >= 0 && index < PageCount() ? m_pages[std::size_t(index)] : nullptr;
}

void COptionsDialog::ShowPage(int index)
{
    if (OptionsPage* page = Page(index)) {
        page->EnsureCreated();
        if (m_ui->tabs->currentIndex() != index)
            m_ui->tabs->setCurrentIndex(index);
    }
}

bool COptionsDialog::ApplyAll()
{
    for (int i = 0; i < PageCount(); ++i) {
        OptionsPage* page = m_pages[std::size_t(i)];
        if (!page->IsCreated())
            continue;
        // Pages before the refusing one have already stored their values, but neither hook below
        // runs for them.
        if (!page->Apply()) {
            // The page has said what is wrong; show the user where.
            m_ui->tabs->setCurrentIndex(i);
            // Follows the tab switch, as a control on a hidden page cannot take the focus.
            page->FocusRefused();
            return false;
        }
    }
    if (m_hooks.updateAllViews)
        m_hooks.updateAllViews();
    if (m_hooks.commit)
        m_hooks.commit();
    return true;
}

void COptionsDialog::accept()
{
    if (ApplyAll())
        QDialog::accept();
}
