// The window-run benchmark with the Qt window, offscreen.
#include "bench/dialog_run_bench.h"
#include "res/dialog_template.h"
#include "ui/platform/qt/qt_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

namespace {

// Acts on the widgets by their object names, the controls' names in the template; closes every completion notice
// as soon as the event loop shows it.
class QtDriver {
public:
    QtDriver() {
        closer_.setInterval(0);
        QObject::connect(&closer_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                if (noticeAt_ == bench::Clock::time_point{}) noticeAt_ = bench::Clock::now();
                box->button(QMessageBox::Ok)->click();
            }
        });
        closer_.start();
    }

    void Type(CmelvoraDlg& dialog, int controlId, const char* text) {
        Find<QLineEdit>(dialog, controlId)->setText(QString::fromLatin1(text));
    }
    void Click(CmelvoraDlg& dialog, int controlId) {
        noticeAt_ = {};
        Find<QAbstractButton>(dialog, controlId)->click();
    }
    bench::Clock::time_point NoticeAt() const { return noticeAt_; }

private:
    template <class T>
    static T* Find(CmelvoraDlg& dialog, int controlId) {
        const res::ControlTemplate* control = res::FindControl(*res::FindDialogTemplate(res::IDD_MAIN), controlId);
        const QString name = QString::fromLatin1(control->name.data(), static_cast<qsizetype>(control->name.size()));
        return platform::QtWindowOf(dialog)->findChild<T*>(name);
    }

    QTimer closer_;
    bench::Clock::time_point noticeAt_{};
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QtDriver driver;
    bench::RunDialogBench(driver);
    return 0;
}
