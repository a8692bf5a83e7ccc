// A contrast theme's colours given to the system for the length of a test, where the system lets a
// program set them (Windows, Wine included), and the colours before it given back at the end.
#pragma once

#include <QColor>

#include <optional>

struct ThemeColours
{
    QColor window; // behind labels and around the form (a button's face)
    QColor field;  // inside entries
    QColor text;
    QColor highlight;
};

class ContrastColours
{
public:
    ContrastColours();
    ~ContrastColours();
    ContrastColours(const ContrastColours&) = delete;
    ContrastColours& operator=(const ContrastColours&) = delete;

    // The theme's colours, once the system has them; none where they cannot be set.
    std::optional<ThemeColours> set() const { return m_set; }

private:
    std::optional<ThemeColours> m_set;
};
