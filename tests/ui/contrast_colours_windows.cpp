#include "contrast_colours.h"

#include <array>
#include <windows.h>

namespace
{

// A dark contrast theme's colours, each apart from the others, so a pixel tells which it is.
const ThemeColours theme{QColor(0x20, 0x20, 0x20), QColor(0x00, 0x00, 0x30),
                         QColor(0xFF, 0xFF, 0xFF), QColor(0x8E, 0xE3, 0xF0)};
constexpr std::array<int, 8> elements = {COLOR_BTNFACE,  COLOR_WINDOW,    COLOR_WINDOWTEXT,
                                         COLOR_BTNTEXT,  COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT,
                                         COLOR_GRAYTEXT, COLOR_3DFACE};
std::array<COLORREF, elements.size()> before{};

COLORREF colour_ref(const QColor& colour)
{
    return RGB(colour.red(), colour.green(), colour.blue());
}

} // namespace

ContrastColours::ContrastColours()
{
    for (std::size_t i = 0; i < elements.size(); ++i)
        before[i] = GetSysColor(elements[i]);
    const std::array<COLORREF, elements.size()> wanted = {
        colour_ref(theme.window), colour_ref(theme.field),     colour_ref(theme.text),
        colour_ref(theme.text),   colour_ref(theme.highlight), RGB(0x26, 0x3B, 0x50),
        RGB(0xA6, 0xA6, 0xA6),    colour_ref(theme.window)};
    if (SetSysColors(int(elements.size()), elements.data(), wanted.data()))
        m_set = theme;
}

ContrastColours::~ContrastColours()
{
    if (m_set)
        SetSysColors(int(elements.size()), elements.data(), before.data());
}
