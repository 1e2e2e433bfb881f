#include "platform/ui/StoredText.h"

#include <QLineEdit>
#include <QPlainTextEdit>

void showStoredText(QLineEdit* box, const QString& text)
{
    if (text.size() > box->maxLength())
        box->setMaxLength(int(text.size()));
    box->setText(text);
    box->setCursorPosition(0);
}

bool showStoredText(QWidget* window, const QString& name, const QString& text)
{
    if (auto* line = window->findChild<QLineEdit*>(name)) {
        showStoredText(line, text);
        return true;
    }
    if (auto* plain = window->findChild<QPlainTextEdit*>(name)) {
        plain->setPlainText(text);
        return true;
    }
    return false;
}
