/*
 * Gives the option pages their shared parts: building controls on demand, remembering a refused
 * control, moving check boxes to and from integer settings, and handling font fields. Settings
 * reach the controls when a page is built and are changed only from its Apply. FillFontList and
 * ChosenFace work as a pair through a property set on the list, which tells a substitute face from
 * a real choice.
 */
#include "dialogs/OptionsPage.h"

#include "framework/Prompter.h"
#include "settings/AppSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>

void OptionsPage::EnsureCreated()
{
    if (m_created)
        return;
    // Set before Create, so a nested call while the controls are being made returns at once.
    m_created = true;
    Create();
    // Controls made inside a page already on screen would appear only once
    // the event loop runs again; a page can be applied before that.
    if (isVisible()) {
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!child->testAttribute(Qt::WA_WState_ExplicitShowHide))
                child->show();
        }
    }
}

bool OptionsPage::Refuse(QWidget* control)
{
    m_refused = control;
    return false;
}

void OptionsPage::FocusRefused()
{
    if (!m_refused)
        return;
    m_refused->setFocus();
    if (auto* field = qobject_cast<QLineEdit*>(m_refused))
        field->selectAll();
}

OptionFlags::OptionFlags(const AppSettings& settings,
                         std::initializer_list<std::pair<const char*, Field>> flags)
{
    // The value is copied now, so Show presents what the setting held at construction even if it
    // changes before the controls are made.
    for (const auto& [control, field] : flags)
        m_flags.push_back({control, field, settings.*field});
}

void OptionFlags::Show(QWidget& page) const
{
    for (const Flag& flag : m_flags) {
        // Boxes are found by object name; a flag without a matching box is passed over here and in
        // Store, which leaves its setting as it was.
        if (auto* box = page.findChild<QCheckBox*>(QString::fromLatin1(flag.control)))
            box->setChecked(flag.value != 0);
    }
}

void OptionFlags::Store(const QWidget& page, AppSettings& settings) const
{
    for (const Flag& flag : m_flags) {
        if (auto* box = page.findChild<QCheckBox*>(QString::fromLatin1(flag.control)))
            settings.*flag.field = box->isChecked() ? 1 : 0;
    }
}

namespace OptionsControls {

namespace {
const char kStandInProperty[] = "standInIndex";
} // namespace

void FillFontList(QComboBox& list, bool fixedPitch, const QString& face)
{
    QStringList families;
    for (const QString& family : QFontDatabase::families(QFontDatabase::Latin)) {
        if (QFontDatabase::isPrivateFamily(family))
            continue;
        if (!fixedPitch || QFontDatabase::isFixedPitch(family))
            families.append(family);
    }
    families.sort(Qt::CaseInsensitive);
    families.removeDuplicates();
    list.clear();
    list.addItems(families);
    // The first face that begins with the stored one, ignoring case.
    int chosen = -1;
    // An empty face would match every family, so it skips the search and leaves nothing chosen.
    for (int i = 0; i < families.size() && !face.isEmpty(); ++i) {
        if (families[i].startsWith(face, Qt::CaseInsensitive)) {
            chosen = i;
            break;
        }
    }
    // A face this machine lacks is drawn in a stand-in: show that one, but
    // keep the stored face unless the user picks another.
    int standIn = -1;
    if (chosen < 0 && !face.isEmpty()) {
        QFont font(face);
        if (fixedPitch)
            font.setStyleHint(QFont::TypeWriter);
        // Left at -1 when the substitute is not in the list, for instance because the fixed-pitch
        // filter dropped it; the placeholder then shows.
        standIn = chosen = int(families.indexOf(QFontInfo(font).family()));
    }
    // Otherwise the field names the stored face, chosen from none.
    list.setPlaceholderText(face);
    list.setProperty(kStandInProperty, standIn);
    list.setCurrentIndex(chosen);
}

QString ChosenFace(const QComboBox& list, const QString& stored)
{
    // With a prefix match standIn is -1, so a stored "Cour" shown as "Courier" at index 3 is
    // returned as "Courier"; with a substitute at index 3 both are 3 and the stored face comes
    // back.
    const int standIn = list.property(kStandInProperty).toInt();
    return list.currentIndex() >= 0 && list.currentIndex() != standIn ? list.currentText()
                                                                       : stored;
}

bool ReadFontSize(QLineEdit& field, int& size)
{
    bool ok = false;
    const int value = field.text().trimmed().toInt(&ok);
    // " 12 " gives 12, while "4", "121" and "12.5" are turned down and leave size untouched.
    if (ok && value >= kMinFontSize && value <= kMaxFontSize) {
        size = value;
        return true;
    }
    ThePrompter().MessageBox(QCoreApplication::translate("OptionsPage",
                                                         "Please enter a whole number from %1 "
                                                         "to %2 for the size.")
                                 .arg(kMinFontSize)
                                 .arg(kMaxFontSize),
                             Prompter::OK, Prompter::IconExclamation);
    return false;
}

} // namespace OptionsControls
