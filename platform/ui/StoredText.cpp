#include "platform/ui/StoredText.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// The box's own limit, kept while a stored text has raised it.
const char* const kOwnLimit = "storedTextOwnLimit";
// Set once a line box watches its text for the end of a raise.
const char* const kWatched = "storedTextWatched";
// The limit a multi-line box holds to now (it has none of its own).
const char* const kPlainLimit = "typedTextLimit";
// Set while showStoredText puts a stored text into a multi-line box.
const char* const kShowing = "storedTextShowing";

// The own limit once a text fits it again, else -1 (the raise goes on).
int ownLimitIfFits(QObject* box, qsizetype length)
{
    const QVariant own = box->property(kOwnLimit);
    if (!own.isValid() || length > own.toInt())
        return -1;
    box->setProperty(kOwnLimit, QVariant());
    return own.toInt();
}

// Gives the box its own limit back once its text fits it.
void lowerToOwnLimit(QLineEdit* box, const QString& text)
{
    const int own = ownLimitIfFits(box, text.size());
    if (own >= 0)
        box->setMaxLength(own);
}

// A multi-line box's text changed: its own limit comes back once the text
// fits it, and text past the limit in force is cut off.
void holdToLimit(QPlainTextEdit* box)
{
    const QString text = box->toPlainText();
    const int own = ownLimitIfFits(box, text.size());
    if (own >= 0)
        box->setProperty(kPlainLimit, own);
    const int limit = typedTextLimit(box);
    if (limit <= 0 || text.size() <= limit)
        return;
    box->setPlainText(text.left(limit));
    box->moveCursor(QTextCursor::End);
}

// Text came into a multi-line box: a paste (more than one character) is
// held to the box's own limit unless it edits within a longer stored text
// that stays past that limit, as typing is.
void pastedIn(QPlainTextEdit* box, int added)
{
    const QVariant own = box->property(kOwnLimit);
    if (added <= 1 || !own.isValid() || box->property(kShowing).toBool())
        return;
    const qsizetype staying = box->document()->characterCount() - 1 - added;
    if (staying <= own.toInt()) {
        box->setProperty(kOwnLimit, QVariant());
        box->setProperty(kPlainLimit, own);
    }
}

} // namespace

int ownMaxLength(const QLineEdit* box)
{
    const QVariant own = box->property(kOwnLimit);
    return own.isValid() ? own.toInt() : box->maxLength();
}

int typedTextLimit(const QPlainTextEdit* box)
{
    return box->property(kPlainLimit).toInt();
}

void showStoredText(QLineEdit* box, const QString& text)
{
    const int own = ownMaxLength(box);
    if (text.size() > own) {
        if (!box->property(kWatched).toBool()) {
            box->setProperty(kWatched, true);
            QObject::connect(box, &QLineEdit::textChanged, box,
                             [box](const QString& now) { lowerToOwnLimit(box, now); });
        }
        box->setProperty(kOwnLimit, own);
        // Raised before the text goes in (setText cuts to the limit), and set
        // to this text's length after, so a longer text shown before leaves
        // no extra room.
        box->setMaxLength(std::max(box->maxLength(), int(text.size())));
        box->setText(text);
        box->setMaxLength(int(text.size()));
    } else {
        // A text that fits: the box's own limit holds (the change of text
        // gives it back when a longer stored text had raised it).
        box->setText(text);
        lowerToOwnLimit(box, box->text());
    }
    box->setCursorPosition(0);
}

void showStoredText(QPlainTextEdit* box, const QString& text)
{
    const int limit = typedTextLimit(box);
    if (limit > 0) {
        const QVariant own = box->property(kOwnLimit);
        const int ownLimit = own.isValid() ? own.toInt() : limit;
        if (text.size() > ownLimit) {
            box->setProperty(kOwnLimit, ownLimit);
            box->setProperty(kPlainLimit, int(text.size()));
        }
    }
    box->setProperty(kShowing, true);
    box->setPlainText(text);
    box->setProperty(kShowing, QVariant());
    if (limit > 0)
        holdToLimit(box);   // a text that fits gives the own limit back
}

void limitTypedText(QPlainTextEdit* box, int limit)
{
    box->setProperty(kOwnLimit, QVariant());
    box->setProperty(kPlainLimit, limit);
    if (!box->property(kWatched).toBool()) {
        box->setProperty(kWatched, true);
        // Before the text's change is seen: a paste may end the raise first.
        QObject::connect(box->document(), &QTextDocument::contentsChange, box,
                         [box](int, int, int added) { pastedIn(box, added); });
        QObject::connect(box, &QPlainTextEdit::textChanged, box, [box] { holdToLimit(box); });
    }
}

bool showStoredText(QWidget* window, const QString& name, const QString& text)
{
    if (auto* line = window->findChild<QLineEdit*>(name)) {
        showStoredText(line, text);
        return true;
    }
    if (auto* plain = window->findChild<QPlainTextEdit*>(name)) {
        showStoredText(plain, text);
        return true;
    }
    return false;
}
