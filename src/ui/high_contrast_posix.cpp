// Linux: Qt 6.4's platform themes report no contrast setting, so the program's colours stay.
#include "ui/high_contrast.h"

bool system_high_contrast_on()
{
    return false;
}
