#pragma once
// Options > XML Tree: which nodes the tree shows, whether they may be
// edited, and its font.

#include "dialogs/OptionsPage.h"

#include <memory>

namespace Ui {
class CXMLTreePage;
}

class CXMLTreePage : public OptionsPage
{
    Q_OBJECT

public:
    CXMLTreePage(AppSettings& settings, QWidget* parent = nullptr);
    ~CXMLTreePage() override;

    bool Apply() override;

protected:
    void Create() override;

private:
    AppSettings& m_settings;
    OptionFlags m_flags;
    QString m_font;
    std::unique_ptr<Ui::CXMLTreePage> m_ui;
};
