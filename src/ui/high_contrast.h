// Whether the user has asked the system for high contrast, where the system tells it.
#pragma once

// Windows: a contrast theme is on (SPI_GETHIGHCONTRAST with HCF_HIGHCONTRASTON). Linux: Qt 6.4
// tells of no contrast setting, so never.
bool system_high_contrast_on();
