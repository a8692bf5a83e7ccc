#pragma once
#include <QWidget>
class ReportApp : public QWidget
{
    Q_OBJECT
public:
    ReportApp();
};
