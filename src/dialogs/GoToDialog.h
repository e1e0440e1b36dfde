#pragma once
// Asks for a line number to go to.

#include <QDialog>

#include <memory>

namespace Ui {
class CGoToDialog;
}

class CGoToDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CGoToDialog(QWidget* parent = nullptr);
    ~CGoToDialog() override;

    // The text as typed.
    QString lineText;

protected:
    void showEvent(QShowEvent* event) override;
    void accept() override;

private:
    std::unique_ptr<Ui::CGoToDialog> m_ui;
};
