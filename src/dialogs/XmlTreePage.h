#pragma once
// Options > XML Tree: which nodes the tree shows, whether they may be
// edited, and its font.

#include "dialogs/OptionsPage.h"

#include <memory>

struct AppSettings;

namespace Ui {
class CXMLTreePage;
}

class CXMLTreePage : public COptionsPage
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
    int m_editXMLTree;
    int m_showAttributes;
    int m_showText;
    int m_showComments;
    QString m_font;
    std::unique_ptr<Ui::CXMLTreePage> m_ui;
};
