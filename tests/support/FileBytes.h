#pragma once
// Whole files as bytes, for tests that write a file, act on it and read it
// back.

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <string>

inline void WriteBytes(const QString& path, const std::string& bytes)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes.data(), qint64(bytes.size()));
}

inline std::string ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "<unreadable>";
}
