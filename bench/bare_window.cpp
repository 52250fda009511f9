// The yardstick for the start-up figures: a bare Qt Widgets window showing one
// label, built with the application's flags. With --quit-after-first-frame it
// exits right after its first frame is painted, as topout does.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>

namespace {

class FirstFrameQuitter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!quitting_ && event->type() == QEvent::Paint && watched->isWidgetType()) {
            quitting_ = true;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }

private:
    bool quitting_ = false;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    FirstFrameQuitter quitter;
    if (QCoreApplication::arguments().contains(QStringLiteral("--quit-after-first-frame")))
        app.installEventFilter(&quitter);

    QLabel label(QStringLiteral("Topout"));
    label.setAlignment(Qt::AlignCenter);
    label.resize(1280, 800);
    label.show();
    return app.exec();
}
