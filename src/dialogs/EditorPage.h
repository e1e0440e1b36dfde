#pragma once
// Options > Editor: the source view's syntax colours, font and size, edited
// in a working copy that Apply stores.

#include "dialogs/OptionsPage.h"
#include "settings/AppSettings.h"

#include <memory>

namespace Ui {
class CEditorPage;
}

class CEditorPage : public OptionsPage
{
    Q_OBJECT

public:
    CEditorPage(AppSettings& settings, QWidget* parent = nullptr);
    ~CEditorPage() override;

    bool Apply() override;

    // The entries of the colour list and their slots, in list order.
    static const std::vector<std::pair<const char*, int>>& ColourEntries();

protected:
    void Create() override;

private:
    void OnColourEntryChanged();
    void OnColourAccepted(const QColor& color);

    AppSettings& m_settings;
    EditorStyle m_working;
    std::unique_ptr<Ui::CEditorPage> m_ui;
};
