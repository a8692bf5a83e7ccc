// Windows: the contrast theme that the user chose in Settings, or with Left Alt+Left Shift+PrtScn.
#include "ui/high_contrast.h"

#include <windows.h>

bool system_high_contrast_on()
{
    HIGHCONTRASTW contrast{};
    contrast.cbSize = sizeof(contrast);
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, contrast.cbSize, &contrast, 0) &&
           (contrast.dwFlags & HCF_HIGHCONTRASTON);
}
