#pragma once
// Asks what to search for, in which files and under which folder; the
// check boxes and the three histories are kept in the settings.

#include <QDialog>

#include <memory>

namespace Ui {
class CFindInFilesDlg;
}
class CMruComboBox;

class CFindInFilesDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CFindInFilesDlg(QWidget* parent = nullptr);
    ~CFindInFilesDlg() override;

    int wholeWord = 0;
    int matchCase = 0;
    int subfolders = 0;
    QString searchText;
    QString rootPath;
    QString fileTypes;

    CMruComboBox* SearchTextCombo() const;
    CMruComboBox* FileTypesCombo() const;
    CMruComboBox* RootPathCombo() const;
    // Proposes folder as the root path; the history stays in the list.
    void StartIn(const QString& folder);

public Q_SLOTS:
    void accept() override;

private:
    void LoadHistories();
    void ShowFields();
    void TakeFields();
    void OnBrowse();

    std::unique_ptr<Ui::CFindInFilesDlg> m_ui;
};
