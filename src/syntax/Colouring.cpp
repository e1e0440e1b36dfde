/*
 * Turns a syntax code into its label and its colouring function, with null for codes it does not
 * know.
 */
#include "syntax/Colouring.h"

const char* SyntaxLabel(int kind)
{
    // Indexed by SyntaxKind, so the order must follow the enum's values.
    static const char* const labels[] = {"(None)", "HTML/XML", "C++", "ASP (N/A)",
                                         "CSS (Style Sheet)", "SQL"};
    return kind >= 0 && kind <= SyntaxSql ? labels[kind] : nullptr;
}

ColouringFunction ColouringFunctionFor(int kind)
{
    switch (kind) {
    case SyntaxHtml:
    case SyntaxAsp:
        return &ColourHtml;
    case SyntaxCpp:
        return &ColourCpp;
    case SyntaxCss:
        return &ColourCss;
    case SyntaxSql:
        return &ColourSql;
    default:
        return nullptr;
    }
}
