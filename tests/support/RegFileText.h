#pragma once
// The fixed parts of a settings file: its first line and the key that every
// section of ours lives under, as a registry export writes them.

#include <QByteArray>
#include <QString>

inline const QByteArray kRegHeader = "Windows Registry Editor Version 5.00\n\n";
inline const QString kRegRoot =
    QStringLiteral("HKEY_CURRENT_USER\\Software\\QX Software\\Orvane Studio");
