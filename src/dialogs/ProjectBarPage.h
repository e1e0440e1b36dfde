#pragma once
// Options > Project Bar: folders first, and which full paths the project
// explorer shows.

#include "dialogs/OptionsPage.h"

#include <functional>
#include <memory>

namespace Ui {
class CProjectBarPage;
}

class CProjectBarPage : public OptionsPage
{
    Q_OBJECT

public:
    // refreshExplorer redraws the explorer with the stored values.
    CProjectBarPage(AppSettings& settings, std::function<void()> refreshExplorer,
                    QWidget* parent = nullptr);
    ~CProjectBarPage() override;

    bool Apply() override;

protected:
    void Create() override;

private:
    AppSettings& m_settings;
    std::function<void()> m_refreshExplorer;
    OptionFlags m_flags;
    std::unique_ptr<Ui::CProjectBarPage> m_ui;
};
