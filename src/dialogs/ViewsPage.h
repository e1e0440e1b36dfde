#pragma once
// Options > Views: the file-type table, each row's extensions, the views it
// offers and its colouring, edited in a working copy that Apply stores.

#include "dialogs/OptionsPage.h"
#include "settings/AppSettings.h"

#include <memory>

namespace Ui {
class CViewsPage;
}

class CViewsPage : public OptionsPage
{
    Q_OBJECT

public:
    CViewsPage(AppSettings& settings, QWidget* parent = nullptr);
    ~CViewsPage() override;

    bool Apply() override;

    // The most selected rows that showing their state and Delete consider.
    static constexpr int kMaxSelectedRows = 60;

protected:
    void Create() override;

private:
    // Selected rows in list order, at most limit of them (0: all).
    std::vector<int> SelectedRows(int limit) const;
    void ShowSelectionState();
    void OnViewChecked(int view, bool checked);
    void OnSyntaxChosen(int kind);
    void OnAdd();
    void OnDelete();

    AppSettings& m_settings;
    FileTypeTable m_working;
    bool m_settingChecks = false;
    std::unique_ptr<Ui::CViewsPage> m_ui;
};
