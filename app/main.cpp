#include "app/Startup.h"
#include "core/MainBackground.h"
#include "core/frmVelmora.h"
#include <QApplication>
#include <QScreen>

int main(int argc, char** argv)
{
    // Failures are caught by the handlers themselves (platform/ui/Failure.h):
    // none may travel through Qt's event code, so there is no catch-all here.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setWindowIcon(velmoraIcon());   // every window of the program shows it
    QApplication::setQuitOnLastWindowClosed(true);

    registerProgram();

    const std::unique_ptr<frmVelmora> main = startProgram();
    if (!main)
        return 0;
    // The window opens maximised; the geometry serves desktops without a window manager.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        main->setGeometry(screen->availableGeometry());
    main->showMaximized();
    return app.exec();
}
