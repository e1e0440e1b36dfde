#pragma once
// A view shown on the offscreen screen over a buffer holding the given
// lines, in a fixed font, ready for real key and mouse events.

#include "textengine/TextBuffer.h"
#include "TextPointPrinting.h"

#include <QFont>
#include <QSize>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

template <typename View>
struct ShownView
{
    explicit ShownView(const std::vector<std::string>& lines, QSize size = {800, 600})
    {
        buffer.CreateEmpty(LineEndCrLf);
        std::string text;
        for (size_t i = 0; i < lines.size(); ++i)
            text += (i ? "\r\n" : "") + lines[i];
        int endLine = 0, endChar = 0;
        buffer.InsertRaw(nullptr, 0, 0, text, endLine, endChar);
        view.SetFont(QFont(QStringLiteral("DejaVu Sans Mono"), 10));
        view.resize(size);
        view.AttachToBuffer(&buffer);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    CTextBuffer buffer;  // before the view, which detaches from it when destroyed
    View view;
};
