// Prints QDir::tempPath() on one line, for tests/packaging/temp_path.sh to compare with the Windows
// temporary folder that Wine gives the program.
#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    std::puts(QDir::tempPath().toUtf8().constData());
    return 0;
}
