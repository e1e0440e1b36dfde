#pragma once
// The Find dialog of a text view: the search text with its history, the
// options and the direction. Find Next searches the view while the dialog
// stays open, and closes it once something is found.

#include "textengine/TextPoint.h"

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class FindDialog;
}

class CTextView;

// The message for a search that found nothing.
void ShowCannotFind(const QString& what);

class FindDialog : public QDialog
{
    Q_OBJECT

public:
    // view may be null: then Find Next only closes the dialog.
    explicit FindDialog(CTextView* view, QWidget* parent = nullptr);
    ~FindDialog() override;

    // Puts the fields into the controls; showing the dialog does it when
    // the caller has not.
    void InitControls();

    QString text;
    bool matchCase = false;
    bool wholeWord = false;
    int direction = 1;  // 0 up, 1 down
    TextPoint currentPos;

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void ReadControls();
    void UpdateButtons();
    void OnFindNext();

    std::unique_ptr<Ui::FindDialog> m_ui;
    CTextView* m_view;
    bool m_initialised = false;
};
