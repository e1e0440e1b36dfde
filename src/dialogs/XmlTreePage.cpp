/*
 * Edits what the XML tree shows and the font it uses. Create fills the check boxes, font list and
 * size field from the copied flags and current settings; Apply reads the size first and stores
 * nothing if it is refused.
 */
#include "dialogs/XmlTreePage.h"

#include "settings/AppSettings.h"

#include "ui_XmlTreePage.h"

CXMLTreePage::CXMLTreePage(AppSettings& settings, QWidget* parent)
    : OptionsPage(parent),
      m_settings(settings),
      m_flags(settings, {{"editXMLTree", &AppSettings::editXMLTree},
                         {"showAttributes", &AppSettings::showAttributes},
                         {"showText", &AppSettings::showText},
                         {"showComments", &AppSettings::showComments}})
{
}

CXMLTreePage::~CXMLTreePage() = default;

void CXMLTreePage::Create()
{
    // Kept so that ChosenFace can return it when nothing else is picked.
    m_font = m_settings.treeFont;
    m_ui = std::make_unique<Ui::CXMLTreePage>();
    m_ui->setupUi(this);
    m_flags.Show(*this);
    OptionsControls::FillFontList(*m_ui->fontList, false, m_font);
    m_ui->sizeField->setText(QString::number(m_settings.treeFontSize));
}

bool CXMLTreePage::Apply()
{
    int size = 0;
    if (!OptionsControls::ReadFontSize(*m_ui->sizeField, size))
        return Refuse(m_ui->sizeField);
    m_flags.Store(*this, m_settings);
    m_settings.treeFont = OptionsControls::ChosenFace(*m_ui->fontList, m_font);
    m_settings.treeFontSize = size;
    return true;
}
