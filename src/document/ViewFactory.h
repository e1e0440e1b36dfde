#pragma once
// Views are made by the class name their view kind carries, so frames can
// create a kind's view without knowing its class.

#include <QString>

#include <functional>

class CView;
class QWidget;

using ViewMaker = std::function<CView*(QWidget* parent)>;

void RegisterViewClass(const QString& className, ViewMaker maker);
// Null when no maker is registered for the class or it made nothing.
CView* CreateViewOfClass(const QString& className, QWidget* parent);
// Whether a maker is registered for the class: a kind whose view is not
// part of the program gets no tab.
bool CanCreateViewOfClass(const QString& className);
