#pragma once
// Lists every document window by caption for the user to pick one.

#include <QDialog>

#include <memory>

namespace Ui {
class CSelectWindowDialog;
}
class QListWidget;

class CSelectWindowDialog : public QDialog
{
    Q_OBJECT

public:
    CSelectWindowDialog(const QStringList& captions, int current, QWidget* parent = nullptr);
    ~CSelectWindowDialog() override;

    // The chosen row, or -1.
    int Chosen() const;
    QListWidget* List() const;

private:
    std::unique_ptr<Ui::CSelectWindowDialog> m_ui;
};
