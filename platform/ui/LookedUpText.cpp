/*
 * Fills a line edit with text, scrolled back to its start.
 */
#include "platform/ui/LookedUpText.h"

#include <QLineEdit>

void setLookedUpText(QLineEdit* box, const QString& text)
{
    box->setText(text);
    // setText leaves the cursor at the end, showing the text's tail.
    box->setCursorPosition(0);
}
