// What assistive technology is told about the widgets that Qt's own interfaces describe wrongly.
#pragma once

// Installs the accessible interfaces of the time fields, the window and the date's calendar, once
// per process after the application exists. Qt builds an interface only when an assistive
// technology asks for one, so without one this costs nothing.
void install_accessible_interfaces();
