// Makes the README's pictures of the Linux window: the real main dialog on a display with a window manager, driven
// as a user would, every picture grabbed from the screen with the window's frame. tools/make-screenshots runs it.
//   qt_screenshots OUTPUT_DIR          the start-up, running, run-complete, results, cost-table, spread and analysis
//                                      pictures (and the analysis while it computes, when it still does)
//   qt_screenshots --to-png IN OUT     writes a picture (the Win32 program's bitmaps) as PNG
#include "engine/random.h"
#include "res/resource.h"
#include "ui/analysis_dialog.h"
#include "ui/main_dialog.h"
#include "ui/platform/qt/qt_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <string>

namespace {

QString outputDir;
int failures = 0;

// Lets the window and the window manager finish what they are doing.
void Settle(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

// The screen under these windows' frames, as the user sees it.
void Save(const QString& name, std::initializer_list<const QWidget*> windows) {
    QRect area;
    for (const QWidget* window : windows) area = area.united(window->frameGeometry());
    const QPixmap picture =
        QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    const QString path = outputDir + '/' + name;
    if (picture.isNull() || !picture.save(path, "PNG", 9)) {
        std::fprintf(stderr, "qt_screenshots: could not save %s\n", qPrintable(path));
        ++failures;
        return;
    }
    std::printf("%s: %dx%d\n", qPrintable(path), picture.width(), picture.height());
}

// Acts on the modal window that the next click opens, once it is on screen; the click returns when it is closed.
void WhenModalOpens(std::function<void(QDialog*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (modal == nullptr || !modal->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        Settle(500);
        act(modal);
    });
    timer->start();
}

// Grabs the window once the run has repainted its progress a few times, while the run still plays.
class MidRunGrab : public QObject {
public:
    MidRunGrab(QWidget* window, QWidget* progress) : window_(window) { progress->installEventFilter(this); }
    bool taken = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // Each repaint is flushed to the screen before the next one starts.
        if (event->type() == QEvent::Paint && !taken && ++paints_ == 6) {
            Save(QStringLiteral("running.png"), {window_});
            taken = true;
        }
        return false;
    }

private:
    QWidget* window_;
    int paints_ = 0;
};

template <class T>
T* Find(QWidget* window, const char* name) {
    return window->findChild<T*>(QString::fromLatin1(name));
}

int ToPng(const char* in, const char* out) {
    QImage image(QString::fromLocal8Bit(in));
    if (image.isNull() || !image.convertToFormat(QImage::Format_RGB888).save(QString::fromLocal8Bit(out), "PNG", 9)) {
        std::fprintf(stderr, "qt_screenshots: could not write %s as %s\n", in, out);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Reading and writing pictures needs no display.
    if (argc == 4 && std::string(argv[1]) == "--to-png") return ToPng(argv[2], argv[3]);
    if (argc != 2) {
        std::fprintf(stderr, "usage: qt_screenshots OUTPUT_DIR | --to-png IN OUT\n");
        return 2;
    }
    QApplication application(argc, argv);
    outputDir = QString::fromLocal8Bit(argv[1]);

    CmelvoraDlg dialog;
    dialog.Create();
    QWidget* window = platform::QtWindowOf(dialog);
    window->move(40, 40);
    window->activateWindow();
    Settle(1000);
    Save(QStringLiteral("start-up.png"), {window});

    // A long run, so that it is still playing when its progress has been painted a few times.
    Find<QLineEdit>(window, "IDC_SAMPLES")->setText(QStringLiteral("10000"));
    Find<QLineEdit>(window, "IDC_TARGET_STAR")->setText(QStringLiteral("24"));
    SeedRandom(20240601);
    MidRunGrab running(window, Find<QLabel>(window, "IDC_PROGRESS"));
    WhenModalOpens([window](QDialog* notice) {
        Save(QStringLiteral("run-complete.png"), {window, notice});
        notice->accept();
    });
    // Pressed as a user would: the button takes the focus.
    Find<QAbstractButton>(window, "IDC_START")->setFocus(Qt::MouseFocusReason);
    Find<QAbstractButton>(window, "IDC_START")->click();
    if (!running.taken) {
        std::fprintf(stderr, "qt_screenshots: the run ended before its progress was painted\n");
        ++failures;
    }
    Settle(500);
    Save(QStringLiteral("results.png"), {window});

    WhenModalOpens([window](QDialog* table) {
        Save(QStringLiteral("cost-table.png"), {window, table});
        table->accept();
    });
    Find<QAbstractButton>(window, "IDC_COST_TABLE")->click();

    WhenModalOpens([](QDialog* spread) {
        Save(QStringLiteral("spread.png"), {spread});
        spread->reject();
    });
    Find<QAbstractButton>(window, "IDC_SPREAD")->click();

    // The exact answer, for a goal whose curve it draws in full: while it computes, and when its curve and choices
    // have come.
    Find<QLineEdit>(window, "IDC_TARGET_STAR")->setText(QStringLiteral("22"));
    Find<QAbstractButton>(window, "IDC_EXACT")->click();
    CAnalysisDlg* analysis = dialog.AnalysisDialog();
    if (analysis == nullptr) {
        std::fprintf(stderr, "qt_screenshots: the analysis dialog did not open\n");
        return 1;
    }
    QWidget* analysisWindow = platform::QtWindowOf(*analysis);
    Settle(300);
    if (analysis->Computing()) Save(QStringLiteral("analysis-computing.png"), {analysisWindow});
    QElapsedTimer waited;
    waited.start();
    while (!analysis->Ready() && waited.elapsed() < 120'000) Settle(100);
    Settle(300);
    Save(QStringLiteral("analysis.png"), {analysisWindow});
    analysis->Close();
    return failures == 0 ? 0 : 1;
}
