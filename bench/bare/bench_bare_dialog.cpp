// The bare start that bench_start compares the program's start against: a
// program that links Qt Widgets and nothing else and shows one dialog of
// about the login window's size. At the dialog's first paint it prints the
// milliseconds since main() began ("phase ..." lines, as the program's start
// does) and "shown", and ends.
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QLineEdit>
#include <cstdio>
#include <cstdlib>

namespace {

QElapsedTimer g_sinceMain;

void phase(const char* name)
{
    std::printf("phase %s %.1f\n", name, double(g_sinceMain.nsecsElapsed()) / 1e6);
}

// Ends the process at the first paint of `window`.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(const QWidget* window) : m_window(window) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == m_window && e->type() == QEvent::Paint) {
            phase("shown");
            std::fputs("shown\n", stdout);
            std::fflush(stdout);
            std::_Exit(0);
        }
        return false;
    }

private:
    const QWidget* m_window;
};

} // namespace

int main(int argc, char** argv)
{
    g_sinceMain.start();
    QApplication app(argc, argv);
    phase("application");
    QDialog d;
    d.setWindowTitle(QStringLiteral("Login"));
    auto* form = new QFormLayout(&d);
    form->addRow(QStringLiteral("Employee code"), new QLineEdit);
    form->addRow(QStringLiteral("Password"), new QLineEdit);
    form->addRow(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel));
    FirstPaint watch(&d);
    app.installEventFilter(&watch);
    d.show();
    return app.exec();
}
