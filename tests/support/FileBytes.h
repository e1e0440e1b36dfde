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

inline void WriteBytes(const QString& path, QByteArrayView bytes)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    EXPECT_EQ(file.write(bytes.data(), bytes.size()), bytes.size()) << path.toStdString();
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
