/*
 * Carries three on/off settings between AppSettings and check boxes through m_flags: the values
 * are copied at construction, shown when Create builds the form, and written back by Apply, which
 * has nothing to refuse.
 */
#include "dialogs/GeneralPage.h"

#include "settings/AppSettings.h"

#include "ui_GeneralPage.h"

CGeneralPage::CGeneralPage(AppSettings& settings, QWidget* parent)
    : OptionsPage(parent),
      m_settings(settings),
      m_flags(settings, {{"saveOnSwitch", &AppSettings::saveOnSwitch},
                         {"clearOutput", &AppSettings::clearOutput},
                         {"reloadFiles", &AppSettings::reloadFiles}})
{
}

CGeneralPage::~CGeneralPage() = default;

void CGeneralPage::Create()
{
    m_ui = std::make_unique<Ui::CGeneralPage>();
    m_ui->setupUi(this);
    m_flags.Show(*this);
}

bool CGeneralPage::Apply()
{
    m_flags.Store(*this, m_settings);
    return true;
}
