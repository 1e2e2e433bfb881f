#include "platform/ui/MaskedDateBox.h"

MaskedDateBox::MaskedDateBox(QWidget* parent)
    : QLineEdit(parent)
{
    // '0': a digit, which may be left blank; the blank is a space.
    setInputMask(QStringLiteral("00/00/0000; "));
}

QString MaskedDateBox::Text() const
{
    return displayText();
}

void MaskedDateBox::setText(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t == kEmptyDateMask.trimmed()) {
        QLineEdit::clear();
        return;
    }
    QLineEdit::setText(text);
}

bool MaskedDateBox::isBlank() const
{
    return Text() == kEmptyDateMask;
}
