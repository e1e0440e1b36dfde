#pragma once
// Where a byte of line-end-normalised text lies, as an error row gives it:
// 1-based line, and 1-based column counted in characters, so a UTF-8
// sequence's continuation bytes do not move it.

struct XmlTextPosition
{
    int line = 1;
    int column = 1;

    // Moves past one byte.
    void Pass(unsigned char byte)
    {
        if (byte == '\n') {
            ++line;
            column = 1;
        } else if ((byte & 0xC0) != 0x80) {
            ++column;
        }
    }
};
