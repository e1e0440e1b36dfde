#pragma once
// Tools > Options: five pages of settings. A page's controls are made when
// its tab is first shown, and only such pages are applied, in order, up to
// the first whose values are not valid.

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

struct AppSettings;
class OptionsPage;

namespace Ui {
class COptionsDialog;
}

class COptionsDialog : public QDialog
{
    Q_OBJECT

public:
    struct Hooks
    {
        // Redraws the project explorer with the stored values.
        std::function<void()> refreshExplorer;
        // Tells every view of every document the settings changed.
        std::function<void()> updateAllViews;
        // Writes the settings to the settings file.
        std::function<void()> commit;
    };

    COptionsDialog(AppSettings& settings, Hooks hooks, QWidget* parent = nullptr);
    ~COptionsDialog() override;

    // Applies every page made so far; false at the first that refused,
    // which is then shown.
    bool ApplyAll();
    OptionsPage* Page(int index) const;
    int PageCount() const { return int(m_pages.size()); }

    void accept() override;

private:
    void ShowPage(int index);

    std::vector<OptionsPage*> m_pages;
    Hooks m_hooks;
    std::unique_ptr<Ui::COptionsDialog> m_ui;
};
