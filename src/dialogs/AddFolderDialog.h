#pragma once
// Asks which folder on disk to add to a project, which of its files and
// whether its subfolders come too; the pattern lists typed are remembered.

#include <QDialog>

#include <memory>

namespace Ui {
class CAddFolderDialog;
}
class CMruComboBox;

class CAddFolderDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CAddFolderDialog(QWidget* parent = nullptr);
    ~CAddFolderDialog() override;

    const QString& RootPath() const { return m_rootPath; }
    // The pattern list as typed; blank means no files.
    const QString& Patterns() const { return m_patterns; }
    bool AddSubfolders() const { return m_addSubfolders; }

    CMruComboBox* PatternsCombo() const;

public Q_SLOTS:
    void accept() override;

private:
    void ShowFields();
    void TakeFields();
    void OnBrowse();

    std::unique_ptr<Ui::CAddFolderDialog> m_ui;
    QString m_rootPath;
    QString m_patterns;
    bool m_addSubfolders = false;
};
