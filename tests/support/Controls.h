#pragma once
// Driving a window's controls by name as a person would: finding a control,
// typing into a box, clicking a button or an option's mark.
#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QtTest>

namespace controls {

// A click in the middle of a list's cell (rows counted from 1, under the
// heading row), found from the list's model so that a bound cell without an
// item of its own is hit too.
template <typename Grid>
void clickCell(Grid* grid, int row, int col)
{
    const QRect cell = grid->visualRect(grid->model()->index(row - 1, col));
    QVERIFY2(cell.isValid() && grid->viewport()->rect().contains(cell.center()), "the cell is not in view");
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}


// Makes `w` the active window, as a person's click on it would.
inline void activate(QWidget* w)
{
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
}

// A button pressed by its Alt key from the control that has the focus.
inline void altKey(QWidget* w, Qt::Key key)
{
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : w, key, Qt::AltModifier);
}

// The named control of `w`; a missing control ends the test program.
template <typename T = QLineEdit>
T* child(QWidget* w, const QString& name)
{
    T* c = w->findChild<T*>(name);
    if (!c)
        qFatal("no control %s", qPrintable(name));
    return c;
}

// Clears the named box (a line or a many-line box) and types `text` into it.
inline void type(QWidget* w, const QString& box, const QString& text)
{
    if (auto* plain = w->findChild<QPlainTextEdit*>(box)) {
        plain->clear();
        QTest::keyClicks(plain, text);
        return;
    }
    QLineEdit* edit = child(w, box);
    edit->clear();
    QTest::keyClicks(edit, text);
}

// A click where a person clicks: on the button, or on an option's or check box's mark.
inline void click(QWidget* w, const QString& button)
{
    auto* b = child<QAbstractButton>(w, button);
    const bool mark = qobject_cast<QRadioButton*>(b) || qobject_cast<QCheckBox*>(b);
    QTest::mouseClick(b, Qt::LeftButton, {}, mark ? QPoint(8, b->height() / 2) : QPoint());
}

// A double click on an option's or check box's mark.
inline void doubleClick(QWidget* w, const QString& button)
{
    auto* b = child<QAbstractButton>(w, button);
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
    QTest::mouseDClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
}

} // namespace controls
