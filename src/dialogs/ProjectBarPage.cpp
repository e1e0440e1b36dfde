#include "dialogs/ProjectBarPage.h"

#include "settings/AppSettings.h"

#include "ui_ProjectBarPage.h"

CProjectBarPage::CProjectBarPage(AppSettings& settings, std::function<void()> refreshExplorer,
                                 QWidget* parent)
    : COptionsPage(parent),
      m_settings(settings),
      m_refreshExplorer(std::move(refreshExplorer)),
      m_foldersFirst(settings.foldersFirst),
      m_showProjectPaths(settings.showProjectPaths),
      m_showFolderPaths(settings.showFolderPaths),
      m_showFilePaths(settings.showFilePaths)
{
}

CProjectBarPage::~CProjectBarPage() = default;

void CProjectBarPage::Create()
{
    m_ui = std::make_unique<Ui::CProjectBarPage>();
    m_ui->setupUi(this);
    m_ui->foldersFirst->setChecked(m_foldersFirst != 0);
    m_ui->showProjectPaths->setChecked(m_showProjectPaths != 0);
    m_ui->showFolderPaths->setChecked(m_showFolderPaths != 0);
    m_ui->showFilePaths->setChecked(m_showFilePaths != 0);
}

bool CProjectBarPage::Apply()
{
    m_settings.foldersFirst = m_ui->foldersFirst->isChecked() ? 1 : 0;
    m_settings.showProjectPaths = m_ui->showProjectPaths->isChecked() ? 1 : 0;
    m_settings.showFolderPaths = m_ui->showFolderPaths->isChecked() ? 1 : 0;
    m_settings.showFilePaths = m_ui->showFilePaths->isChecked() ? 1 : 0;
    if (m_refreshExplorer)
        m_refreshExplorer();
    return true;
}
