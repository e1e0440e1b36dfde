/*
 * Answers the project model from public fields that a test sets beforehand, and adds requests such
 * as save, close or activate to one list in the order they come. The link to the project file is a
 * plain pointer set from outside, and the file is told of a closing either by LinkClose or by the
 * destructor, not by both.
 */
#pragma once
// An open document as the project model sees it, recording what it was
// asked. The editor's document class does not offer this side yet, and the
// model needs no more of a document than this.

#include "framework/ProjectLink.h"

#include <QStringList>

class FakeDocument : public ProjectDocument
{
public:
    explicit FakeDocument(QString pathName = {}, QString title = {})
        : pathName(std::move(pathName)), title(std::move(title)) {}
    ~FakeDocument() override
    {
        if (linked)
            linked->DocumentClosing();
    }

    QString LinkPathName() const override { return pathName; }
    QString LinkTitle() const override { return title; }
    bool LinkIsModified() const override { return modified; }
    bool LinkIsReadOnly() const override { return readOnly; }
    void LinkSetReadOnly(bool value) override { readOnly = value; calls << "readonly"; }
    bool LinkSaveModified() override { calls << "ask-save"; return saveAnswer; }
    // Reports success and leaves the modified flag as it is.
    bool LinkSave() override { calls << "save"; return true; }
    void LinkClose() override
    {
        calls << "close";
        closed = true;
        // The link is cleared before the file is told, so a call back finds none and the
        // destructor does not tell it again.
        if (ProjectFileLink* file = std::exchange(linked, nullptr))
            file->DocumentClosing();
    }
    void LinkActivate() override { calls << "activate"; }
    void LinkSetPathName(const QString& path) override
    {
        calls << "path " + path;
        // Set before the file is told, so that it reads the new path if it asks.
        pathName = path;
        if (linked)
            linked->DocumentPathChanged(path);
    }
    void LinkRefreshTitle() override { calls << "title"; }
    void LinkStopWatching() override { calls << "stop-watch"; }
    void LinkStartWatching() override { calls << "start-watch"; }
    ProjectFileLink* LinkedFile() const override { return linked; }
    void SetLinkedFile(ProjectFileLink* file) override { linked = file; }

    QString pathName;
    QString title;
    bool modified = false;
    bool readOnly = false;
    bool saveAnswer = true;
    bool closed = false;
    ProjectFileLink* linked = nullptr;
    QStringList calls;
};
