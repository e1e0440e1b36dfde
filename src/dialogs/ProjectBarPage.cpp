/*
 * Moves four on/off settings between AppSettings and check boxes through m_flags: copied at
 * construction, shown by Create, stored by Apply, which then has the explorer redrawn and reports
 * success.
 */
#include "dialogs/ProjectBarPage.h"

#include "settings/AppSettings.h"

#include "ui_ProjectBarPage.h"

CProjectBarPage::CProjectBarPage(AppSettings& settings, std::function<void()> refreshExplorer,
                                 QWidget* parent)
    : OptionsPage(parent),
      m_settings(settings),
      m_refreshExplorer(std::move(refreshExplorer)),
      m_flags(settings, {{"foldersFirst", &AppSettings::foldersFirst},
                         {"showProjectPaths", &AppSettings::showProjectPaths},
                         {"showFolderPaths", &AppSettings::showFolderPaths},
                         {"showFilePaths", &AppSettings::showFilePaths}})
{
}

CProjectBarPage::~CProjectBarPage() = default;

void CProjectBarPage::Create()
{
    m_ui = std::make_unique<Ui::CProjectBarPage>();
    m_ui->setupUi(this);
    m_flags.Show(*this);
}

bool CProjectBarPage::Apply()
{
    m_flags.Store(*this, m_settings);
    // Runs after Store because the redraw uses the stored values; an empty function is skipped.
    if (m_refreshExplorer)
        m_refreshExplorer();
    return true;
}
