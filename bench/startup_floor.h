// The toolkit's floor at start-up: a window of the app's size with one Japanese label, so that Qt,
// its platform plugin and a Japanese font are all it costs, nothing of ours.
#pragma once

#include <QLabel>
#include <QWidget>

#include <memory>

inline std::unique_ptr<QWidget> build_startup_floor()
{
    using namespace Qt::StringLiterals;
    auto window = std::make_unique<QWidget>();
    window->resize(800, 720);
    new QLabel(u"事故報告書作成アプリ"_s, window.get());
    return window;
}
