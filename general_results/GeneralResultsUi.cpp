/*
 * Helpers that adapt a Designer-built window: renaming control-array children to their indexed
 * names, and fixing a dialog's size and centring it on the primary screen.
 */
#include "general_results/GeneralResultsUi.h"

#include <QDialog>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>

namespace GeneralResultsUi {

void nameControlArrays(QWidget* window)
{
    // Letters, an underscore, then digits only: "optClass_3" matches, while "opt_class_3" and
    // "txtName" do not.
    static const QRegularExpression element(QStringLiteral("^([A-Za-z]+)_(\\d+)$"));
    for (QObject* child : window->findChildren<QObject*>()) {
        const auto m = element.match(child->objectName());
        if (m.hasMatch())
            child->setObjectName(QStringLiteral("%1(%2)").arg(m.captured(1), m.captured(2)));
    }
}

void fixedDialog(QDialog* window)
{
    window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The size the form asks for, or more where the window was given more.
    const QSize hint = window->sizeHint().expandedTo(window->minimumSizeHint());
    // The current size is capped at 1500 by 950 before it can widen the hint, though the hint
    // itself may still exceed that cap.
    window->setFixedSize(hint.expandedTo(window->size().boundedTo(QSize(1500, 950))));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
}

} // namespace GeneralResultsUi
