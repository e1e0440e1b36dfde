/*
 * Fills the About box from its form and shows the application's own window icon in it.
 */
#include "dialogs/AboutDialog.h"

#include "ui_AboutDialog.h"

#include <QApplication>

CAboutDialog::CAboutDialog(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::CAboutDialog>())
{
    m_ui->setupUi(this);
    m_ui->icon->setPixmap(QApplication::windowIcon().pixmap(48, 48));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

// Defined here, where the form class is complete, as unique_ptr needs.
CAboutDialog::~CAboutDialog() = default;
