#pragma once
#include <QLineEdit>

// What a masked date box reads when nothing is typed: two blanks, a slash,
// two blanks, a slash, four blanks.
inline const QString kEmptyDateMask = QStringLiteral("  /  /    ");

// A box for a date typed as "mm/dd/yyyy" through the mask "##/##/####": only
// digits go in, the slashes stay in place, and positions not typed read as
// blanks. Text() (and text() on this class) gives the whole masked text:
// "  /  /    " when empty, "12/3 /    " half typed, "12/31/1990" full.
// (QLineEdit::text() through a QLineEdit pointer drops the blanks: use Text().)
class MaskedDateBox : public QLineEdit {
    Q_OBJECT
public:
    explicit MaskedDateBox(QWidget* parent = nullptr);

    QString Text() const;
    QString text() const { return Text(); }
    // Takes "mm/dd/yyyy", the empty mask "  /  /    " or "" (both empty it).
    void setText(const QString& text);
    // True when no digit is typed.
    bool isBlank() const;
};
