#include <QTest>
class TestOutputCommands : public QObject
{
    Q_OBJECT
};
QTEST_APPLESS_MAIN(TestOutputCommands)
#include "test_output_commands.moc"
