/*
 * Searches and replaces in an editing view from a dialog that stays open. Each button first copies
 * the controls into the public fields, and the work then uses those fields. Search looks from
 * foundAt on and selects what it finds in the view; ReplaceFound replaces that selection and moves
 * foundAt past it. The found flag links the two: a replacement is made only while it is set.
 */
#include "search/ReplaceDialog.h"

#include "search/BufferFind.h"
#include "search/FindDialog.h"
#include "textengine/TextBuffer.h"
#include "textengine/TextEditView.h"
#include "textengine/UndoGroup.h"

#include "ui_ReplaceDialog.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QStatusBar>

#include <string>

ReplaceDialog::ReplaceDialog(CTextEditView* view, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::ReplaceDialog>()), m_view(view)
{
    m_ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    m_ui->FindWhat->SetUp(QStringLiteral("Find\\Search String"),
                          QStringLiteral("Search String #%d"), 8);
    m_ui->ReplaceWith->SetUp(QStringLiteral("Find\\Replace String"),
                             QStringLiteral("Replace String #%d"), 8);

    connect(m_ui->FindWhat, &QComboBox::editTextChanged, this, &ReplaceDialog::UpdateButtons);
    connect(m_ui->ReplaceWith, &QComboBox::editTextChanged, this, &ReplaceDialog::UpdateButtons);
    connect(m_ui->findNext, &QPushButton::clicked, this, &ReplaceDialog::OnFindNext);
    connect(m_ui->replace, &QPushButton::clicked, this, &ReplaceDialog::OnReplace);
    connect(m_ui->replaceAll, &QPushButton::clicked, this, &ReplaceDialog::OnReplaceAll);
    connect(m_ui->cancel, &QPushButton::clicked, this, &ReplaceDialog::reject);
}

ReplaceDialog::~ReplaceDialog() = default;

void ReplaceDialog::InitControls()
{
    m_initialised = true;
    m_ui->FindWhat->setEditText(findText);
    m_ui->ReplaceWith->setEditText(replaceText);
    m_ui->matchWholeWord->setChecked(wholeWord);
    m_ui->matchCase->setChecked(matchCase);
    // Without a selection to search, the whole file is the only scope, whatever the caller had
    // set.
    if (!scopeAllowed)
        scope = 1;
    m_ui->scopeSelection->setEnabled(scopeAllowed);
    (scope == 0 ? m_ui->scopeSelection : m_ui->scopeWholeFile)->setChecked(true);
    UpdateButtons();
}

void ReplaceDialog::showEvent(QShowEvent* event)
{
    // Only the first showing fills the controls, so showing the dialog again keeps what the user
    // typed.
    if (!m_initialised)
        InitControls();
    QDialog::showEvent(event);
    m_ui->FindWhat->setFocus();
    m_ui->FindWhat->lineEdit()->selectAll();
}

void ReplaceDialog::ReadControls()
{
    findText = m_ui->FindWhat->currentText();
    replaceText = m_ui->ReplaceWith->currentText();
    wholeWord = m_ui->matchWholeWord->isChecked();
    matchCase = m_ui->matchCase->isChecked();
    scope = m_ui->scopeSelection->isChecked() ? 0 : 1;
}

void ReplaceDialog::UpdateButtons()
{
    const bool can = !m_ui->FindWhat->currentText().isEmpty();
    m_ui->findNext->setEnabled(can);
    m_ui->replace->setEnabled(can);
    m_ui->replaceAll->setEnabled(can);
}

void ReplaceDialog::reject()
{
    // Closing also reads the controls, so the caller finds the last texts and options in the
    // fields even if no button was used.
    ReadControls();
    QDialog::reject();
}

void ReplaceDialog::Search(bool tellFailure)
{
    const std::string what = findText.toStdString();
    unsigned flags = 0;
    if (matchCase)
        flags |= kFindMatchCase;
    if (wholeWord)
        flags |= kFindWholeWord;
    const CTextBuffer* buffer = m_view->Buffer();
    TextPoint match;
    const bool hit = buffer
        && (scope == 0
                ? FindInBlock(*buffer, what, foundAt, blockBegin, blockEnd, flags, false, match)
                : FindInText(*buffer, what, foundAt, flags, false, match));
    if (hit) {
        foundAt = match;
        // The length is in UTF-8 bytes, as is the text that was searched for.
        m_view->HighlightText(match, int(what.size()));
        found = true;
        return;
    }
    if (tellFailure)
        ShowCannotFind(findText);
    // The next search starts over from the top of its scope, so pressing Find Next again after a
    // failure wraps round.
    currentPos = scope == 0 ? blockBegin : TextPoint{};
    found = false;
}

bool ReplaceDialog::ReplaceFound(int deleteAction)
{
    const std::string with = replaceText.toStdString();
    const int oldLength = int(findText.toStdString().size());
    // This replaces whatever the view has selected, which Search made the match. On refusal no
    // position is moved.
    if (!m_view->ReplaceSelection(with, deleteAction))
        return false;
    if (scopeAllowed) {
        // Only the rest of the match's line moves; lines keep their numbers.
        const int delta = int(with.size()) - oldLength;
        // Replacing "ab" at column 4 by "abcd" gives a delta of 2, so a block end at column 10 of
        // that line moves to 12. A point at or before column 4 stays.
        for (TextPoint* point : {&blockBegin, &blockEnd}) {
            if (point->y == foundAt.y && point->x > foundAt.x)
                point->x += delta;
        }
    }
    // Goes past the new text, so it is not searched again: replacing "a" by "aa" would otherwise
    // go on without end. Done after the loop above, which compares with the match's old start.
    foundAt.x += int(with.size());
    return true;
}

void ReplaceDialog::AddReplaceText()
{
    m_ui->ReplaceWith->Add(replaceText);
    m_ui->ReplaceWith->Save();
}

void ReplaceDialog::OnFindNext()
{
    ReadControls();
    m_ui->FindWhat->Add(findText);
    m_ui->FindWhat->Save();
    if (!m_view)
        return;
    // One column on, not the whole match, so overlapping matches are found: "aa" in "aaa" at 0 and
    // then at 1.
    if (found)
        ++foundAt.x;
    else
        foundAt = currentPos;
    Search();
}

void ReplaceDialog::OnReplace()
{
    ReadControls();
    AddReplaceText();
    if (!m_view)
        return;
    // With no match shown, the first press only finds one; the next press replaces it and moves on
    // to the following match.
    if (found)
        ReplaceFound(ActionDeleteSelection);
    else
        foundAt = currentPos;
    Search();
}

void ReplaceDialog::OnReplaceAll()
{
    ReadControls();
    AddReplaceText();
    if (!m_view || !m_view->Buffer())
        return;
    // The whole file means all of it, not what lies after the caret: a tag
    // renamed only from the caret on would no longer match its partner.
    if (scope == 1) {
        // Forgetting the shown match makes the search below begin at the top of the file.
        found = false;
        currentPos = {};
    }
    // In the selection scope a match already shown is the first to be replaced, and those before
    // it are left.
    if (!found) {
        foundAt = currentPos;
        Search(false);
    }
    replacedCount = 0;
    {
        // One undo step for the lot, named as a replacement: two steps per
        // match would let the history's limit cut a large one in half.
        UndoGroup group(*m_view->Buffer(), m_view);
        // Ends when nothing more is found or the view refuses a replacement; only a refusal leaves
        // found set.
        while (found && ReplaceFound(ActionReplace)) {
            ++replacedCount;
            Search(false);
        }
    }
    const QString count = tr("%n occurrence(s) replaced.", nullptr, replacedCount);
    if (auto* frame = qobject_cast<QMainWindow*>(m_view->window()))
        frame->statusBar()->showMessage(count);
    if (!found)
        ShowCannotFind(findText);
}
