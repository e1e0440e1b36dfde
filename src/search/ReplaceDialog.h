#pragma once
// The Replace dialog of an editing view: find and replacement texts with
// their histories, the options and the scope (the selection the command
// started with, or the whole file). Its buttons search and replace in the
// view while it stays open.

#include "textengine/TextPoint.h"

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class ReplaceDialog;
}

class CTextEditView;

class ReplaceDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ReplaceDialog(CTextEditView* view, QWidget* parent = nullptr);
    ~ReplaceDialog() override;

    // Puts the fields into the controls; showing the dialog does it when
    // the caller has not.
    void InitControls();

    QString findText;
    QString replaceText;
    bool matchCase = false;
    bool wholeWord = false;
    int scope = 1;  // 0 the selection, 1 the whole file
    bool scopeAllowed = false;
    // The match shown now, and where the search goes on from.
    bool found = false;
    TextPoint foundAt;
    // Where searching starts over after a search found nothing.
    TextPoint currentPos;
    // The selection scope, kept in step with the replacements.
    TextPoint blockBegin;
    TextPoint blockEnd;
    // How many matches the last Replace All replaced.
    int replacedCount = 0;

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void ReadControls();
    void UpdateButtons();
    void OnFindNext();
    void OnReplace();
    void OnReplaceAll();
    void AddReplaceText();
    // Replaces the match shown, its deletion recorded as deleteAction;
    // false when the view refused.
    bool ReplaceFound(int deleteAction);
    void Search(bool tellFailure = true);

    std::unique_ptr<Ui::ReplaceDialog> m_ui;
    CTextEditView* m_view;
    bool m_initialised = false;
};
