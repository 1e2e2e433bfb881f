#pragma once
#include <QString>
#include <functional>

class QMessageBox;
class QWidget;

// The one seam through which every message box of the program is shown.
// In the program it is a QMessageBox; tests install a handler that answers
// from a queue and keeps every text shown (see tests/support).
enum class MsgIcon { None, Critical, Question, Exclamation, Information };
enum class MsgButtons { OK, OKCancel, YesNo, YesNoCancel, RetryCancel };
enum class MsgResult { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

// The program's title, shown by a box that is given no title of its own.
inline const QString kAppTitle = QStringLiteral("Velmora");

// Shows a message box and returns the button chosen. An empty title shows "Velmora".
MsgResult MsgBox(const QString& text, MsgIcon icon = MsgIcon::None,
                 MsgButtons buttons = MsgButtons::OK, const QString& title = QString());
// The same with the button that Enter presses named (No for a question whose
// safe answer is No); without it the first button is the default.
MsgResult MsgBox(const QString& text, MsgIcon icon, MsgButtons buttons, const QString& title,
                 MsgResult defaultButton);

struct MsgBoxCall {
    QString text;
    MsgIcon icon;
    MsgButtons buttons;
    QString title;   // the title as shown ("Velmora" when none was given)
    // The default button; 0 (no result) means the first one.
    MsgResult defaultButton = MsgResult(0);
};
using MsgBoxHandler = std::function<MsgResult(const MsgBoxCall&)>;
// Replaces the seam (nullptr restores the real message box); returns the previous handler.
MsgBoxHandler setMsgBoxHandler(MsgBoxHandler handler);

// The real box for a call, built but not shown (MsgBox shows it with exec()),
// and what the button clicked in it means: a box closed without a button
// gives Cancel where it has one, No for Yes/No and OK for a notice.
QMessageBox* buildMessageBox(const MsgBoxCall& call, QWidget* parent = nullptr);
MsgResult messageBoxResult(const QMessageBox& box, MsgButtons buttons);
