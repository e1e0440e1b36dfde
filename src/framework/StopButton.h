#pragma once
// The Stop button a long background job puts beside the output window's
// tabs: hidden until the job runs.

#include <QString>

class QToolButton;

QToolButton* NewStopButton(const QString& objectName, const QString& toolTip);
