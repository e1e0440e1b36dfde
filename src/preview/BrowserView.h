#pragma once
// The document as a web browser shows it: the file itself while it has no
// unsaved changes, otherwise a private copy of the current text, shown under
// an address beside the file so the page's images, styles and scripts load.

#include "framework/View.h"

#include <QWebEngineView>

class COrvaneDoc;

class CBrowserView : public QWebEngineView, public CView
{
    Q_OBJECT
    Q_PROPERTY(QString copyFolder READ CopyFolder)

public:
    explicit CBrowserView(QWidget* parent = nullptr);
    ~CBrowserView() override;

    static QString ClassName() { return QStringLiteral("CBrowserView"); }
    QString ViewClassName() const override { return ClassName(); }
    QWidget* ViewWidget() override { return this; }
    COrvaneDoc* Document() const;

    void OnDocumentClosing() override;
    void RebuildFromDocument() override { RefreshPreview(); }

    // Shows the file, or a copy of the modified text, or an empty page for
    // an untitled document without changes.
    void RefreshPreview();
    // This document's folder of copies; empty until the first copy.
    QString CopyFolder() const { return m_folder; }

private:
    void ShowCopy(COrvaneDoc& document);
    void ShowFolderError(const QString& why);
    void ReleaseCopies();

    QString m_key;
    QString m_folder;
};
