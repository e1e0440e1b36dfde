#include "dialogs/AboutDialog.h"

#include "ui_AboutDialog.h"

#include <QApplication>
#include <QStyle>

CAboutDialog::CAboutDialog(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::CAboutDialog>())
{
    m_ui->setupUi(this);
    QIcon icon = QApplication::windowIcon();
    if (icon.isNull())
        icon = style()->standardIcon(QStyle::SP_FileDialogDetailedView);
    m_ui->icon->setPixmap(icon.pixmap(32, 32));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

CAboutDialog::~CAboutDialog() = default;
