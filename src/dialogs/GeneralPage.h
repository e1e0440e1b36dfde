#pragma once
// Options > General: saving before a view switch, clearing the output,
// reloading files changed outside.

#include "dialogs/OptionsPage.h"

#include <memory>

namespace Ui {
class CGeneralPage;
}

class CGeneralPage : public OptionsPage
{
    Q_OBJECT

public:
    CGeneralPage(AppSettings& settings, QWidget* parent = nullptr);
    ~CGeneralPage() override;

    bool Apply() override;

protected:
    void Create() override;

private:
    AppSettings& m_settings;
    OptionFlags m_flags;
    std::unique_ptr<Ui::CGeneralPage> m_ui;
};
