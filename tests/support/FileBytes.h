#pragma once
// Whole files as bytes, for tests that write a file, act on it and read it
// back.

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

// Whether all of it was written, for steps that must not go on after a failure.
inline bool WriteBytes(const QString& path, QByteArrayView bytes)
{
    QFile file(path);
    const bool opened = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    EXPECT_TRUE(opened) << path.toStdString();
    const qint64 written = opened ? file.write(bytes.data(), bytes.size()) : -1;
    EXPECT_EQ(written, bytes.size()) << path.toStdString();
    return written == bytes.size();
}

// As std::string or, for tests that compare Qt byte arrays, as QByteArray.
template <typename Bytes = std::string>
Bytes ReadBytes(const QString& path)
{
    QFile file(path);
    const QByteArray bytes =
        file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    if constexpr (std::is_same_v<Bytes, QByteArray>)
        return bytes;
    else
        return bytes.toStdString();
}
