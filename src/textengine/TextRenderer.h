#pragma once
// Paints lines of text with their colouring into any QPainter: the screen,
// an image for benchmarks, a printer. Every character sits at the left edge
// of its own cells on a fixed grid (tabs expanded, a UTF-8 character in one
// cell or two, control bytes as ^X in two), so the text never drifts from
// the caret however the font's advance rounds.

#include "textengine/ColourRuns.h"
#include "textengine/CookieCache.h"
#include "textengine/TextPoint.h"

#include <QColor>
#include <QFont>
#include <QRawFont>

#include <array>
#include <string_view>
#include <utility>
#include <vector>

class QPainter;
class QRect;

class TextRenderer
{
public:
    // Where the colours and the colouring of the lines come from.
    class Client
    {
    public:
        virtual QColor ColourOf(int colourIndex) const = 0;
        virtual LineCookie ColourLine(LineCookie start, int line, TextBlock* blocks,
                                      int& count) = 0;
        // Colours only the first bytes of a line, as if the line ended there,
        // writing blocks for those bytes only; the returned state then means
        // nothing.
        virtual LineCookie ColourLineStart(LineCookie start, int line, int bytes,
                                           TextBlock* blocks, int& count) = 0;

    protected:
        ~Client() = default;
    };

    // What a paint shows besides the text.
    struct Look
    {
        int firstColumn = 0;
        int tabSize = 4;
        TextRange selection;  // ordered
        bool currentLine = false;
    };

    explicit TextRenderer(Client& client) : m_client(client) {}

    void SetFont(const QFont& font);
    // Measured again on the next use.
    void ResetMetrics();
    const QFont& Font() const { return m_font; }
    int LineHeight() const;
    int CharWidth() const;

    // line -1 is a row below the text. text is the line's bytes; lineCount
    // the buffer's, for the state cache.
    void DrawLine(QPainter& painter, const QRect& rect, int line, std::string_view text,
                  int lineCount, const Look& look);
    QColor CurrentLineColour() const;

    // The line-end states of the lines, kept between paints.
    CookieCache& Cookies() { return m_cookies; }
    // The text or its colouring changed: no run drawn before holds.
    void ForgetRuns()
    {
        m_shortRuns.cache = {};
        m_longRuns.cache = {};
    }
    // Only line changed, from byte x on: where its first shown cell was found
    // still holds when that lies well before x, so typing at the far end of
    // a huge line does not walk all of it again.
    void ForgetRunsFrom(int line, int x);
    void ForgetColouring()
    {
        m_cookies.Reset();
        ForgetRuns();
    }

private:
    void PrepareGlyphs();
    struct LineRuns;
    // The runs kept for a line of this length.
    LineRuns& RunsFor(std::string_view text);
    // Colours the line at least as far as byte need (all of a short line).
    void ColourRuns(LineRuns& runs, int line, std::string_view text, int lineCount, int need);

    Client& m_client;
    QFont m_font;
    mutable int m_lineHeight = -1;
    mutable int m_charWidth = -1;
    // The font's glyphs, placed cell by cell when drawing.
    QRawFont m_rawFont;
    std::array<quint32, 128> m_asciiGlyphs{};
    bool m_glyphsReady = false;
    CookieCache m_cookies;
    // The colour runs of the last line drawn and where its first shown cell
    // starts; so the caret blinking on a huge line does not colour it again
    // and again.
    struct LineDrawCache
    {
        int line = -1;
        bool coloured = false;
        int colouredTo = 0;  // bytes coloured; a very long line may have fewer
        int blockCount = 0;
        int firstColumn = -1;
        int x = 0;
        int column = 0;
        // Cell boundaries (byte, column) every so often along a huge line,
        // as far as drawing has walked it, so scrolling back starts near.
        std::vector<std::pair<int, int>> marks;
    };
    struct LineRuns
    {
        LineDrawCache cache;
        std::vector<TextBlock> blocks;
    };
    // A huge line keeps its own, so the short lines drawn with it (its
    // file's last, empty line, say) do not make it colour and walk again.
    LineRuns m_shortRuns;
    LineRuns m_longRuns;
};
