#include "dialogs/GeneralPage.h"

#include "settings/AppSettings.h"

#include "ui_GeneralPage.h"

CGeneralPage::CGeneralPage(AppSettings& settings, QWidget* parent)
    : COptionsPage(parent),
      m_settings(settings),
      m_saveOnSwitch(settings.saveOnSwitch),
      m_clearOutput(settings.clearOutput),
      m_reloadFiles(settings.reloadFiles)
{
}

CGeneralPage::~CGeneralPage() = default;

void CGeneralPage::Create()
{
    m_ui = std::make_unique<Ui::CGeneralPage>();
    m_ui->setupUi(this);
    m_ui->saveOnSwitch->setChecked(m_saveOnSwitch != 0);
    m_ui->clearOutput->setChecked(m_clearOutput != 0);
    m_ui->reloadFiles->setChecked(m_reloadFiles != 0);
}

bool CGeneralPage::Apply()
{
    m_settings.saveOnSwitch = m_ui->saveOnSwitch->isChecked() ? 1 : 0;
    m_settings.clearOutput = m_ui->clearOutput->isChecked() ? 1 : 0;
    m_settings.reloadFiles = m_ui->reloadFiles->isChecked() ? 1 : 0;
    return true;
}
