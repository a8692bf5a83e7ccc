#include "contrast_colours.h"

// Linux has no system colours that a program sets; the test reads the palette Qt gives.
ContrastColours::ContrastColours() = default;
ContrastColours::~ContrastColours() = default;
