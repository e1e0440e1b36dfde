/*
 * Turns typed text into a row that exists: "12abc" in 100 lines gives row 11, while "-5" or no
 * digits gives row 0.
 */
#include "document/GoToLine.h"

#include <algorithm>
#include <climits>

int GoToLineRow(const QString& typed, int lineCount)
{
    qsizetype i = 0;
    const qsizetype n = typed.size();
    // The blanks atoi skips: space and \t \n \v \f \r.
    while (i < n && (typed[i] == u' ' || (typed[i] >= u'\t' && typed[i] <= u'\r')))
        ++i;
    bool negative = false;
    if (i < n && (typed[i] == u'+' || typed[i] == u'-')) {
        negative = typed[i] == u'-';
        ++i;
    }
    long long value = 0;
    while (i < n && typed[i] >= u'0' && typed[i] <= u'9') {
        // Capping after each digit keeps the next multiplication within long long, however many
        // digits are typed.
        value = std::min<long long>(value * 10 + (typed[i].unicode() - u'0'), INT_MAX + 1LL);
        ++i;
    }
    if (negative)
        value = -value;
    const long long line = std::clamp<long long>(value, 1, std::max(lineCount, 1));
    return int(line - 1);
}
