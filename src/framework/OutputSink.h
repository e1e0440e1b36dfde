#pragma once
// Where operations report their results: the output window implements it,
// tests record the rows.

#include <QString>

#include <memory>

enum OutputTab { TabApplication = 0, TabFindInFiles = 1, TabXmlOutput = 2 };
enum OutputImage { ImageNone = -1, ImageSuccess = 0, ImageError = 1, ImageBusy = 2, ImageFound = 3 };

struct OutputRow
{
    int tab = TabApplication;
    QString text;
    int image = ImageNone;
    QString result;
    int line = 0;
    int column = 0;
    int length = 0;
    QString lineText;
    // What a seek needs to find the row's place again: the file the line lies
    // in, and the serial number of the document the row came from (0: none).
    // A serial, not a pointer: the document may have closed since.
    QString path;
    quint64 document = 0;
};

class OutputSink
{
public:
    virtual ~OutputSink() = default;

    // Takes the row; the returned pointer stays valid until its tab is
    // cleared, so a producer may change its latest row and call UpdateRow.
    virtual OutputRow* AddRow(std::unique_ptr<OutputRow> row) = 0;
    virtual void UpdateRow() = 0;
    virtual void ClearTab(int tab, bool show) = 0;
    virtual void ShowTab(int tab, bool select) = 0;
    virtual int RowCount(int tab) const = 0;
    // How often the tab was cleared: a row added before the count changed
    // is gone, and a producer must not touch it.
    virtual int Clears(int tab) const = 0;
};
