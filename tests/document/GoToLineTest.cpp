/*
 * Checks that typed line numbers, counted from one, become rows counted from zero and held within
 * the document: of 100 lines, "50" gives row 49 and "1000" row 99.
 */
#include "document/GoToLine.h"

#include <gtest/gtest.h>

TEST(GoToLine, TypedTextReadsAsAtoiAndStaysInTheDocument)
{
    const struct
    {
        const char* typed;
        int row;
    } cases[] = {
        {"1", 0},        {"50", 49},         {"  7", 6},     {"\t+7", 6},
        {"7abc", 6},     {"abc", 0},         {"", 0},        {"0", 0},
        {"-5", 0},       {"1000", 99},       {"99999999999999", 99},
        {"- 5", 0},      {"1 2", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GoToLineRow(QString::fromLatin1(c.typed), 100), c.row) << '"' << c.typed << '"';
    // An empty document gives row 0, not -1.
    EXPECT_EQ(GoToLineRow(QStringLiteral("5"), 0), 0);
}
