#include "ui/report_app.h"
ReportApp::ReportApp() {}
