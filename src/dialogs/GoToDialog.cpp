/*
 * Keeps the typed text in lineText, which fills the field each time the dialog is shown and is
 * updated here only on accept, so a cancelled edit leaves it as it was.
 */
#include "dialogs/GoToDialog.h"

#include "ui_GoToDialog.h"

#include <QPushButton>

CGoToDialog::CGoToDialog(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::CGoToDialog>())
{
    m_ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    QPushButton* go = m_ui->buttons->addButton(tr("Go"), QDialogButtonBox::AcceptRole);
    go->setDefault(true);
    connect(m_ui->buttons, &QDialogButtonBox::accepted, this, &CGoToDialog::accept);
}

CGoToDialog::~CGoToDialog() = default;

void CGoToDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_ui->lineEdit->setText(lineText);
    m_ui->lineEdit->setFocus();
}

void CGoToDialog::accept()
{
    lineText = m_ui->lineEdit->text();
    QDialog::accept();
}
