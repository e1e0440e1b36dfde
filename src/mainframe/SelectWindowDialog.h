#pragma once
// Lists every document window by caption for the user to pick one.

#include <QDialog>

#include <memory>

namespace Ui {
class SelectWindowDialog;
}
class QListWidget;

class SelectWindowDialog : public QDialog
{
    Q_OBJECT

public:
    SelectWindowDialog(const QStringList& captions, int current, QWidget* parent = nullptr);
    ~SelectWindowDialog() override;

    // The chosen row, or -1.
    int Chosen() const;
    QListWidget* List() const;

private:
    std::unique_ptr<Ui::SelectWindowDialog> m_ui;
};
