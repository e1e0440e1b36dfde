#include "dialogs/XmlTreePage.h"

#include "settings/AppSettings.h"

#include "ui_XmlTreePage.h"

CXMLTreePage::CXMLTreePage(AppSettings& settings, QWidget* parent)
    : COptionsPage(parent),
      m_settings(settings),
      m_editXMLTree(settings.editXMLTree),
      m_showAttributes(settings.showAttributes),
      m_showText(settings.showText),
      m_showComments(settings.showComments)
{
}

CXMLTreePage::~CXMLTreePage() = default;

void CXMLTreePage::Create()
{
    m_font = m_settings.treeFont;
    m_ui = std::make_unique<Ui::CXMLTreePage>();
    m_ui->setupUi(this);
    m_ui->editXMLTree->setChecked(m_editXMLTree != 0);
    m_ui->showAttributes->setChecked(m_showAttributes != 0);
    m_ui->showText->setChecked(m_showText != 0);
    m_ui->showComments->setChecked(m_showComments != 0);
    OptionsControls::FillFontList(*m_ui->fontList, false, m_font);
    m_ui->sizeField->setText(QString::number(m_settings.treeFontSize));
}

bool CXMLTreePage::Apply()
{
    int size = 0;
    if (!OptionsControls::ReadFontSize(*m_ui->sizeField, size))
        return Refuse(m_ui->sizeField);
    m_settings.editXMLTree = m_ui->editXMLTree->isChecked() ? 1 : 0;
    m_settings.showAttributes = m_ui->showAttributes->isChecked() ? 1 : 0;
    m_settings.showText = m_ui->showText->isChecked() ? 1 : 0;
    m_settings.showComments = m_ui->showComments->isChecked() ? 1 : 0;
    m_settings.treeFont = OptionsControls::ChosenFace(*m_ui->fontList, m_font);
    m_settings.treeFontSize = size;
    return true;
}
