/*
 * Shows the captions in a list and reports the row picked. The OK button follows the current row,
 * and activating a row accepts the dialog just as OK would.
 */
#include "mainframe/SelectWindowDialog.h"

#include "ui_SelectWindowDialog.h"

#include <QPushButton>

#include <algorithm>

SelectWindowDialog::SelectWindowDialog(const QStringList& captions, int current,
                                         QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::SelectWindowDialog>())
{
    m_ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_ui->windows->addItems(captions);
    m_ui->windows->setCurrentRow(current);
    m_ui->windows->setFocus();
    // Room for the captions without a scroll bar sideways.
    m_ui->windows->setMinimumWidth(std::min(m_ui->windows->sizeHintForColumn(0) + 40, 640));
    connect(m_ui->windows, &QListWidget::itemActivated, this, &QDialog::accept);
    connect(m_ui->windows, &QListWidget::currentRowChanged, this, [this](int row) {
        m_ui->buttons->button(QDialogButtonBox::Ok)->setEnabled(row >= 0);
    });
    // The row was set before the handler above was connected, so the button's first state is set
    // here; a current of -1 starts it disabled.
    m_ui->buttons->button(QDialogButtonBox::Ok)->setEnabled(current >= 0);
}

SelectWindowDialog::~SelectWindowDialog() = default;

// Reads the list's current row even after a cancel, so the caller has to check the dialog's result
// first.
int SelectWindowDialog::Chosen() const
{
    return m_ui->windows->currentRow();
}

QListWidget* SelectWindowDialog::List() const
{
    return m_ui->windows;
}
