/*
 * Makes a hidden tool button with a translated label and the style's stop icon; it has no parent,
 * so the caller must give it one and show it when needed.
 */
#include "framework/StopButton.h"

#include <QCoreApplication>
#include <QStyle>
#include <QToolButton>

QToolButton* NewStopButton(const QString& objectName, const QString& toolTip)
{
    auto* button = new QToolButton;
    button->setObjectName(objectName);
    button->setText(QCoreApplication::translate("StopButton", "Stop"));
    button->setToolTip(toolTip);
    button->setIcon(button->style()->standardIcon(QStyle::SP_BrowserStop));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->hide();
    return button;
}
