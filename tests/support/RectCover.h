#pragma once
// Window tilings: rectangles that cover an area exactly, readable in failure
// messages.

#include <QList>
#include <QRect>
#include <QString>

#include <gtest/gtest.h>

#include <string>

inline std::string Describe(const QRect& r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
        .toStdString();
}

// Inside the area, no two overlapping, together as large as the area.
inline void ExpectExactCover(const QList<QRect>& rects, const QRect& area,
                             const std::string& name)
{
    qint64 covered = 0;
    for (int i = 0; i < rects.size(); ++i) {
        EXPECT_TRUE(area.contains(rects[i])) << name << " " << Describe(rects[i]);
        covered += qint64(rects[i].width()) * rects[i].height();
        for (int j = i + 1; j < rects.size(); ++j)
            EXPECT_FALSE(rects[i].intersects(rects[j])) << name << " " << i << "/" << j;
    }
    EXPECT_EQ(covered, qint64(area.width()) * area.height()) << name;
}
