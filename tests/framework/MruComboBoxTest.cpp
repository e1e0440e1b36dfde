/*
 * Checks a most-recently-used list and the combo box built on it, which keep their entries as
 * numbered values in one section of a settings store. A new text goes into the list's slots first;
 * it reaches the drop-down on a refill and the store on a save, and both can be asked for or tied
 * to adding. The combo box also saves when destroyed unless told not to, so several tests switch
 * that off before they end. A section and a format with a placeholder must be set before the box
 * accepts entries.
 */
#include "framework/MruComboBox.h"
#include "framework/MruList.h"

#include "framework/SettingsStore.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kSection = QStringLiteral("Find");
// The placeholder takes the slot's number counted from one, so slot 0 is stored as "Search String
// #1".
const QString kFormat = QStringLiteral("Search String #%d");

// Has to give the same names as kFormat, since the tests use it to look up what the list wrote.
QString Name(int n)
{
    return QStringLiteral("Search String #%1").arg(n);
}

// Counts the commits, to tell one batch from a write per value.
class CountingStore : public SettingsStore
{
public:
    int commits = 0;

protected:
    bool Commit(const std::vector<Change>& changes) override
    {
        // The batch is still passed on to the base class, so the values are stored and can be read
        // back by the tests.
        ++commits;
        return SettingsStore::Commit(changes);
    }
};

// The store must outlive the returned combo box, whose destructor writes to it unless
// SetSaveOnDestroy(false) was called.
std::unique_ptr<CMruComboBox> MakeCombo(SettingsStore& store, const QString& section = kSection)
{
    auto combo = std::make_unique<CMruComboBox>();
    combo->SetStore(store);
    combo->SetSection(section);
    combo->SetEntryFormat(kFormat);
    return combo;
}

// Gives the visible drop-down rows, unlike Entries(), which also returns the empty slots.
QStringList Items(const QComboBox& combo)
{
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items.append(combo.itemText(i));
    return items;
}

}  // namespace

TEST(MruList, AddKeepsOneEntryPerTextMostRecentFirst)
{
    const struct
    {
        const char* what;
        int size;
        QStringList added;
        // Holds the whole list from the most recent slot on, with unfilled slots as empty strings,
        // so its length equals size.
        QStringList slots;
    } cases[] = {
        {"an equal entry moves up with the new case, the others keep their order", 4,
         {"a", "B", "c", "b"}, {"b", "c", "a", ""}},
        {"a new text drops the last slot of a full list", 3,
         {"a", "b", "c", "d"}, {"d", "c", "b"}},
        {"the same text twice", 3, {"a", "a"}, {"a", "", ""}},
        {"an entry in the middle of a full list", 3, {"a", "b", "c", "B"}, {"B", "c", "a"}},
        {"an entry in the last slot", 3, {"a", "b", "c", "A"}, {"A", "c", "b"}},
        {"a single slot", 1, {"a", "b", "B"}, {"B"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CMruList list(kSection, kFormat, c.size);
        // In the first case the slots go from "a" to "B, a" to "c, B, a". Adding "b" then finds
        // "B" regardless of case, takes it out and goes in front, giving "b, c, a" and one empty
        // slot.
        for (const QString& text : c.added)
            list.Add(text);
        EXPECT_EQ(list.Entries(), c.slots);
    }
}

TEST(MruList, WritesFilledSlotsInOneBatchAndDeletesEmptyOnes)
{
    CountingStore store;
    // This value sits under the third slot's name, which the two entries below leave empty, so
    // writing the list has to delete it. "Match Case" shares the section but not the numbering and
    // has to survive.
    store.WriteProfileString(kSection, Name(3), QStringLiteral("stale"));
    store.WriteProfileString(kSection, QStringLiteral("Match Case"), QStringLiteral("kept"));
    // The set-up writes may have been counted too, so the count restarts here.
    store.commits = 0;

    CMruList list(kSection, kFormat, 3);
    list.Add(QStringLiteral("older"));
    list.Add(QStringLiteral("newer"));
    list.WriteList(store);

    EXPECT_EQ(store.commits, 1);
    EXPECT_EQ(store.GetProfileString(kSection, Name(1)), QStringLiteral("newer"));
    EXPECT_EQ(store.GetProfileString(kSection, Name(2)), QStringLiteral("older"));
    // Asks whether the value exists at all, because an empty string left in the store would not be
    // a deletion.
    EXPECT_FALSE(store.GetValue(kSection, Name(3)).has_value());
    EXPECT_EQ(store.GetProfileString(kSection, QStringLiteral("Match Case")), QStringLiteral("kept"));

    // Reading replaces every slot, a missing value leaving its slot empty.
    CMruList read(kSection, kFormat, 3);
    // Three texts fill all three slots, so "before" would remain in the last one if reading
    // skipped the missing third value.
    read.Add(QStringLiteral("before"));
    read.Add(QStringLiteral("reading"));
    read.Add(QStringLiteral("these"));
    read.ReadList(store);
    EXPECT_EQ(read.Entries(), QStringList({"newer", "older", ""}));

    // The placeholder may stand in the middle of the name, with text kept on both sides.
    CMruList inner(kSection, QStringLiteral("Item%d Text"), 2);
    EXPECT_EQ(inner.ValueName(0), QStringLiteral("Item1 Text"));
    EXPECT_EQ(inner.ValueName(1), QStringLiteral("Item2 Text"));
}

TEST(MruComboBox, ShowsOnlyFilledSlotsAndKeepsTheTypedText)
{
    SettingsStore store;
    auto combo = MakeCombo(store);
    ASSERT_EQ(combo->SetMaxEntries(5), 0);
    combo->Add(QStringLiteral("one"));
    combo->Add(QStringLiteral("two"));
    EXPECT_EQ(combo->count(), 0);  // no refill on add unless asked

    // Set before the refill, which rebuilds the rows and must not replace what the user is typing
    // with an entry.
    combo->setEditText(QStringLiteral("typing"));
    combo->Refill();
    EXPECT_EQ(Items(*combo), QStringList({"two", "one"}));
    EXPECT_EQ(combo->currentText(), QStringLiteral("typing"));

    // The setters return the previous setting, here the initial false.
    EXPECT_FALSE(combo->SetRefillOnAdd(true));
    // "ONE" equals "one" apart from case, so it replaces that entry and the drop-down keeps two
    // rows.
    combo->Add(QStringLiteral("ONE"));
    EXPECT_EQ(Items(*combo), QStringList({"ONE", "two"}));
    EXPECT_EQ(combo->currentText(), QStringLiteral("typing"));
    EXPECT_TRUE(combo->SetRefillOnAdd(false));
    combo->SetSaveOnDestroy(false);
}

TEST(MruComboBox, EnterAddsNothingAndNothingCompletes)
{
    SettingsStore store;
    auto combo = MakeCombo(store);
    combo->Add(QStringLiteral("abcdef"));
    combo->Refill();
    EXPECT_EQ(combo->completer(), nullptr);

    combo->setEditText(QString());
    // "abc" begins the stored "abcdef", so a completer would have something to fill in here.
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("abc"));
    EXPECT_EQ(combo->currentText(), QStringLiteral("abc"));
    // By default an editable QComboBox inserts the typed text as an item on Return. Here "abc"
    // must end up neither in the rows nor in the list.
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(Items(*combo), QStringList({"abcdef"}));
    EXPECT_EQ(combo->Entries().first(), QStringLiteral("abcdef"));
    combo->SetSaveOnDestroy(false);
}

TEST(MruComboBox, FormatWithoutPlaceholderIsIgnored)
{
    SettingsStore store;
    store.WriteProfileString(kSection, QStringLiteral("Search String"), QStringLiteral("there"));
    {
        CMruComboBox combo;
        combo.SetStore(store);
        combo.SetSection(kSection);
        // Without a number in the name, all slots would share a single value.
        combo.SetEntryFormat(QStringLiteral("Search String"));
        EXPECT_FALSE(combo.IsUsable());
        EXPECT_FALSE(combo.Load());
        EXPECT_FALSE(combo.Add(QStringLiteral("x")));
        EXPECT_FALSE(combo.Save());
        EXPECT_EQ(combo.SetMaxEntries(5), -1);
        EXPECT_TRUE(combo.Entries().isEmpty());
    }  // nor does it save on destruction
    // The one value is the string written at the start of the test.
    EXPECT_EQ(store.EnumValues(kSection).size(), 1u);

    // A bad format after a good one leaves the good one in place.
    auto combo = MakeCombo(store);
    combo->SetEntryFormat(QStringLiteral("Search String"));
    EXPECT_TRUE(combo->IsUsable());
    combo->Add(QStringLiteral("x"));
    EXPECT_TRUE(combo->Save());
    EXPECT_EQ(store.GetProfileString(kSection, Name(1)), QStringLiteral("x"));
    EXPECT_EQ(store.GetProfileString(kSection, QStringLiteral("Search String")), QStringLiteral("there"));
    combo->SetSaveOnDestroy(false);
}

TEST(MruComboBox, SetMaxEntriesReportsThePreviousCount)
{
    SettingsStore store;
    auto combo = MakeCombo(store);
    // A refused count returns -1 and changes nothing, while an accepted one returns the count
    // before it, or 0 if there was no list yet.
    EXPECT_EQ(combo->SetMaxEntries(0), -1);
    EXPECT_EQ(combo->SetMaxEntries(-2), -1);
    EXPECT_TRUE(combo->Entries().isEmpty());  // nothing made on a refused count

    EXPECT_EQ(combo->SetMaxEntries(3), 0);
    EXPECT_EQ(combo->Entries(), QStringList({"", "", ""}));
    for (const char* text : {"a", "b", "c"})
        combo->Add(QString::fromLatin1(text));
    EXPECT_EQ(combo->SetMaxEntries(5), 3);
    EXPECT_EQ(combo->Entries(), QStringList({"c", "b", "a", "", ""}));
    // Shrinking cuts from the end, so the oldest goes first: "c, b, a" and two empty slots become
    // "c, b".
    EXPECT_EQ(combo->SetMaxEntries(2), 5);
    EXPECT_EQ(combo->Entries(), QStringList({"c", "b"}));
    EXPECT_EQ(combo->SetMaxEntries(0), -1);
    EXPECT_EQ(combo->Entries(), QStringList({"c", "b"}));

    CMruComboBox noSection;
    noSection.SetStore(store);
    noSection.SetEntryFormat(kFormat);
    // The count is valid, but without a section the list cannot be made.
    EXPECT_EQ(noSection.SetMaxEntries(4), -1);
    combo->SetSaveOnDestroy(false);
}

TEST(MruComboBox, SavesAndLoadsUnderNumberedNames)
{
    CountingStore store;
    auto combo = MakeCombo(store);
    EXPECT_FALSE(combo->Save());  // no list yet
    // The first add creates the list, which is why the save before it fails and this one succeeds.
    EXPECT_TRUE(combo->Add(QStringLiteral("first")));
    EXPECT_EQ(combo->Entries().size(), 10);  // the default count
    combo->Add(QStringLiteral("second"));
    combo->Add(QStringLiteral("third"));
    store.commits = 0;
    EXPECT_TRUE(combo->Save());
    EXPECT_EQ(store.commits, 1);
    EXPECT_EQ(store.GetProfileString(kSection, Name(1)), QStringLiteral("third"));
    EXPECT_EQ(store.GetProfileString(kSection, Name(2)), QStringLiteral("second"));
    EXPECT_EQ(store.GetProfileString(kSection, Name(3)), QStringLiteral("first"));
    EXPECT_FALSE(store.GetValue(kSection, Name(4)).has_value());
    combo->SetSaveOnDestroy(false);

    auto loaded = MakeCombo(store);
    // The count is set before loading, so four slots are read for three stored values and the last
    // stays empty. The refill then leaves that slot out of the drop-down.
    loaded->SetMaxEntries(4);
    EXPECT_TRUE(loaded->Load());
    EXPECT_EQ(loaded->Entries(), QStringList({"third", "second", "first", ""}));
    loaded->Refill();
    EXPECT_EQ(Items(*loaded), QStringList({"third", "second", "first"}));
    loaded->SetSaveOnDestroy(false);
}

TEST(MruComboBox, SavesOnDestructionOrOnAddWhenAsked)
{
    SettingsStore store;
    // The combo box is a temporary destroyed at the end of this statement, so its save is done
    // before the next line reads the store.
    MakeCombo(store)->Add(QStringLiteral("kept"));
    EXPECT_EQ(store.GetProfileString(kSection, Name(1)), QStringLiteral("kept"));

    {
        // Has a section of its own, so the section's absence afterwards proves that nothing was
        // written.
        auto quiet = MakeCombo(store, QStringLiteral("Quiet"));
        quiet->SetSaveOnDestroy(false);
        quiet->Add(QStringLiteral("lost"));
    }
    EXPECT_FALSE(store.HasSection(QStringLiteral("Quiet")));

    auto eager = MakeCombo(store, QStringLiteral("Eager"));
    // With this off, and the box still alive at the check, the value can only come from the save
    // on add.
    eager->SetSaveOnDestroy(false);
    EXPECT_FALSE(eager->SetSaveOnAdd(true));
    eager->Add(QStringLiteral("now"));
    EXPECT_EQ(store.GetProfileString(QStringLiteral("Eager"), Name(1)), QStringLiteral("now"));
    EXPECT_TRUE(eager->SetSaveOnAdd(false));
}

TEST(MruComboBox, ChangedSectionAndFormatApplyAtTheNextSave)
{
    SettingsStore store;
    auto combo = MakeCombo(store);
    combo->Add(QStringLiteral("a"));
    ASSERT_TRUE(combo->Save());

    // Changing the section and format keeps the entries: "a" is written again after "b" under the
    // new names, while the old section keeps its single value.
    combo->SetSection(QStringLiteral("Replace"));
    combo->SetEntryFormat(QStringLiteral("Replace String #%d"));
    combo->Add(QStringLiteral("b"));
    ASSERT_TRUE(combo->Save());
    const QString replace = QStringLiteral("Replace");
    EXPECT_EQ(store.GetProfileString(replace, QStringLiteral("Replace String #1")), QStringLiteral("b"));
    EXPECT_EQ(store.GetProfileString(replace, QStringLiteral("Replace String #2")), QStringLiteral("a"));
    EXPECT_EQ(store.EnumValues(kSection).size(), 1u);
    EXPECT_EQ(store.GetProfileString(kSection, Name(1)), QStringLiteral("a"));
    combo->SetSaveOnDestroy(false);
}

TEST(MruComboBox, UsesTheApplicationsStoreInstalledLater)
{
    CMruComboBox combo;
    combo.SetSection(kSection);
    combo.SetEntryFormat(kFormat);
    // The store below is declared later and so destroyed first; the combo box must not save when
    // its own turn comes.
    combo.SetSaveOnDestroy(false);
    SettingsStore installed;
    SetTheSettingsStore(&installed);
    combo.Add(QStringLiteral("here"));
    // The result is held in a variable so that the global store is reset before the checks, and
    // before the local store goes away.
    const bool saved = combo.Save();
    SetTheSettingsStore(nullptr);
    EXPECT_TRUE(saved);
    EXPECT_EQ(installed.GetProfileString(kSection, Name(1)), QStringLiteral("here"));
}
