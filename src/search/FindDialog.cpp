/*
 * Moves the search options between the dialog's public fields and its controls, and runs one
 * search per press of Find Next. The fields reach the controls at the latest when the dialog is
 * first shown, and are read back on Find Next and on reject, so the caller finds the user's
 * choices in them either way. A search starts from currentPos.
 */
#include "search/FindDialog.h"

#include "framework/Prompter.h"
#include "resources/StringTable.h"
#include "search/BufferFind.h"
#include "textengine/TextView.h"

#include "ui_FindDialog.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>

#include <string>

void ShowCannotFind(const QString& what)
{
    QString message = QCoreApplication::translate(
        "FindDialog", Resources::LoadString(IDS_CANNOT_FIND_STRING));
    message.replace(QLatin1String("%s"), what);
    ThePrompter().MessageBox(message, Prompter::OK, Prompter::IconExclamation);
}

FindDialog::FindDialog(CTextView* view, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::FindDialog>()), m_view(view)
{
    m_ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    CMruComboBox* history = m_ui->FindWhat;
    history->SetUp(QStringLiteral("Find\\Search String"), QStringLiteral("Search String #%d"), 8);

    connect(history, &QComboBox::editTextChanged, this, &FindDialog::UpdateButtons);
    connect(m_ui->findNext, &QPushButton::clicked, this, &FindDialog::OnFindNext);
    connect(m_ui->cancel, &QPushButton::clicked, this, &FindDialog::reject);
}

// Defined here, where Ui::FindDialog is a complete type, as deleting m_ui needs.
FindDialog::~FindDialog() = default;

void FindDialog::InitControls()
{
    m_initialised = true;
    m_ui->FindWhat->setEditText(text);
    m_ui->matchWholeWord->setChecked(wholeWord);
    m_ui->matchCase->setChecked(matchCase);
    (direction == 0 ? m_ui->up : m_ui->down)->setChecked(true);
    // setEditText signals only a change of text, so an empty text put into an empty box would
    // leave the button as it was.
    UpdateButtons();
}

void FindDialog::showEvent(QShowEvent* event)
{
    // Later showings keep what the controls hold; new field values need a call of InitControls.
    if (!m_initialised)
        InitControls();
    QDialog::showEvent(event);
    m_ui->FindWhat->setFocus();
    m_ui->FindWhat->lineEdit()->selectAll();
}

void FindDialog::ReadControls()
{
    text = m_ui->FindWhat->currentText();
    wholeWord = m_ui->matchWholeWord->isChecked();
    matchCase = m_ui->matchCase->isChecked();
    direction = m_ui->up->isChecked() ? 0 : 1;
}

void FindDialog::UpdateButtons()
{
    m_ui->findNext->setEnabled(!m_ui->FindWhat->currentText().isEmpty());
}

void FindDialog::reject()
{
    ReadControls();
    QDialog::reject();
}

void FindDialog::OnFindNext()
{
    ReadControls();
    // The text enters the history before the search, so it is kept even when nothing is found.
    m_ui->FindWhat->Add(text);
    m_ui->FindWhat->Save();
    if (!m_view) {
        accept();
        return;
    }
    const std::string what = text.toStdString();
    unsigned flags = 0;
    if (matchCase)
        flags |= kFindMatchCase;
    if (wholeWord)
        flags |= kFindWholeWord;
    if (direction == 0)
        flags |= kFindUp;
    const CTextBuffer* buffer = m_view->Buffer();
    TextPoint found;
    if (buffer && FindInText(*buffer, what, currentPos, flags, true, found)) {
        // The length is in UTF-8 bytes, not characters: "é" counts as 2.
        m_view->HighlightText(found, int(what.size()));
        accept();
        return;
    }
    ShowCannotFind(text);
    // The next try goes over the whole text again.
    currentPos = TextPoint{};
}
