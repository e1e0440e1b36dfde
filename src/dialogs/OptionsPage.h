#pragma once
// One page of the Options dialog. The page object is made with the dialog
// and copies what it edits then or when its controls are made; its controls
// are made the first time its tab is shown, and a page never shown stores
// nothing.

#include <QWidget>

#include <initializer_list>
#include <utility>
#include <vector>

struct AppSettings;
class QComboBox;
class QLineEdit;

class OptionsPage : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    // Makes the controls, once.
    void EnsureCreated();
    bool IsCreated() const { return m_created; }
    // Validates and stores the page's values; false once the user has been
    // told what is wrong, with the focus on that control.
    virtual bool Apply() = 0;
    // Puts the focus on the control whose value Apply refused.
    void FocusRefused();

protected:
    virtual void Create() = 0;
    // For Apply: the control whose value is not valid; returns false.
    bool Refuse(QWidget* control);

private:
    bool m_created = false;
    QWidget* m_refused = nullptr;
};

// On/off settings shown as check boxes, each named after its setting's
// control: copied when the page is made, shown when its controls are, and
// stored from them on Apply.
class OptionFlags
{
public:
    using Field = int AppSettings::*;
    OptionFlags(const AppSettings& settings,
                std::initializer_list<std::pair<const char*, Field>> flags);

    void Show(QWidget& page) const;
    void Store(const QWidget& page, AppSettings& settings) const;

private:
    struct Flag
    {
        const char* control;
        Field field;
        int value;
    };
    std::vector<Flag> m_flags;
};

namespace OptionsControls {

// The families of the screen's fonts that can show Latin text, sorted;
// only those whose every character is as wide as the next when fixedPitch.
// Chooses the first that begins with face, or else the one drawn for it.
void FillFontList(QComboBox& list, bool fixedPitch, const QString& face);
// The list's chosen face; the stored one when none, or only the stand-in
// for it, is chosen.
QString ChosenFace(const QComboBox& list, const QString& stored);

constexpr int kMinFontSize = 5;
constexpr int kMaxFontSize = 120;
// The point size typed in field, or false after telling the user what it
// must be.
bool ReadFontSize(QLineEdit& field, int& size);

} // namespace OptionsControls
