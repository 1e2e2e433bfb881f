/*
 * Tests, with Qt Test, a key-filter layer for text boxes: conversion between characters and code
 * page 1252, a per-box key routine installed by installKeyFilter, Enter moving to the next field,
 * and the paste, drop and context-menu rules a Window gives its boxes. The helpers in the
 * anonymous namespace act out each way a person puts text in: per-key events, an input-method
 * commit, a clipboard paste by keys or menu, or a drag and drop. putIn picks the way from a
 * "means" string, so one data row can run once per way. Tests that expect messages build a
 * MsgQueue before the Window and compare its texts() with the expected message texts.
 */
#include "platform/ui/Cp1252.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MaskedDateBox.h"
#include "platform/ui/StoredText.h"
#include "platform/ui/Window.h"
#include "tests/support/KeysDone.h"
#include "tests/support/MsgQueue.h"

#include <QClipboard>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

// A routine in the manner of the name filters: upper-cases a-z and ñ, drops
// digits and the apostrophe, keeps everything else.
int upperNoDigits(int key)
{
    // Returning 0 is how a routine refuses a key: '1' gives 0 and never reaches the box.
    if (key >= '0' && key <= '9')
        return 0;
    if (key == '\'')
        return 0;
    // In ASCII, lower and upper case differ by 32, so 'd' (100) becomes 'D' (68).
    if (key >= 'a' && key <= 'z')
        return key - 32;
    // 241 and 209 are the code-page codes of ñ and Ñ, as the cp1252Characters rows show, so ñ is
    // upper-cased like a-z.
    if (key == 241)
        return 209;
    return key;
}

void typeChar(QWidget* w, const QString& text)
{
    // Qt::Key_unknown with a text makes the event carry the character only in its text, as for ñ
    // or €, which no Qt key names; the routine has to work from that text.
    QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, text, Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, text, Qt::NoModifier);
}

// Opens the box's context menu as a right click does and gives the popup
// (a multi-line box: a right click on its viewport).
QMenu* openContextMenu(QWidget* box)
{
    // The event carries both the local point and its global position, as a real right click does.
    const QPoint at = box->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, box->mapToGlobal(at));
    QApplication::sendEvent(box, &event);
    // The menu the box opens is the active popup; null when the event opened none.
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// A menu's captions as a person reads them, with whether each can be chosen.
QStringList captions(const QMenu* menu)
{
    // A separator reads as "-", a disabled entry gains " (off)", so two menus compare as a person
    // sees them, e.g. "&Undo\tCtrl+Z (off)".
    QStringList shown;
    for (const QAction* action : menu->actions())
        shown << (action->isSeparator() ? QStringLiteral("-")
                                        : action->text() + (action->isEnabled() ? "" : " (off)"));
    return shown;
}

QAction* menuAction(const QMenu* menu, const QString& caption)
{
    // Strips accelerator marks and the shortcut after the tab, so "&Paste\tCtrl+V" matches
    // "Paste"; gives null when no caption matches.
    for (QAction* action : menu->actions())
        if (action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0) == caption)
            return action;
    return nullptr;
}

// Drags `text` from another window over the box and drops it at character
// position `at`, proposing `proposed`; gives the drop event's answer
// (Qt::IgnoreAction when the drop was not taken).
Qt::DropAction dropText(QLineEdit* box, const QString& text, int at,
                        Qt::DropAction proposed = Qt::CopyAction)
{
    // The middle of the run of points that put the cursor at `at`.
    QList<int> xs;
    // Scans every pixel along the box's middle row; a point inside the run is chosen so an edge
    // between two positions cannot move the drop. Example: if x 10 to 14 all give position `at`,
    // xs holds five points and xs[2], x 12, is used.
    for (int x = 0; x < box->width(); ++x)
        if (box->cursorPositionAt(QPoint(x, box->height() / 2)) == at)
            xs << x;
    // No point maps to `at`: nothing is sent and the answer is a refusal.
    if (xs.isEmpty())
        return Qt::IgnoreAction;
    const QPoint point(xs.at(xs.size() / 2), box->height() / 2);
    QMimeData data;
    data.setText(text);
    // The source allows a copy or a move; Ctrl or Shift proposes one.
    const Qt::DropActions allowed = Qt::CopyAction | Qt::MoveAction;
    const Qt::KeyboardModifiers keys =
        proposed == Qt::MoveAction ? Qt::ShiftModifier : Qt::ControlModifier;
    // Enter and move go first, as in a real drag, so the box has seen the drag before the drop
    // arrives.
    QDragEnterEvent enter(point, allowed, &data, Qt::LeftButton, keys);
    QApplication::sendEvent(box, &enter);
    QDragMoveEvent move(point, allowed, &data, Qt::LeftButton, keys);
    QApplication::sendEvent(box, &move);
    QDropEvent drop(point, allowed, &data, Qt::LeftButton, keys);
    // The drop event derives its proposed action from the keys; when it is not the one wanted, the
    // LinkAction returned matches no expected answer.
    if (drop.proposedAction() != proposed)
        return Qt::LinkAction;   // no answer a box gives: the test fails
    QApplication::sendEvent(box, &drop);
    // A box may take the drop with another action than proposed, e.g. a copy when a move was
    // proposed, so dropAction() is the real answer.
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

// Pastes `text` through the clipboard: by the paste keys in `box`, or by
// the Paste of the menu that a right click on `menuOn` opens.
void pasteBy(QWidget* box, QWidget* menuOn, const QString& means, const QString& text)
{
    // Set first: each of the three ways reads the text from the clipboard.
    QApplication::clipboard()->setText(text);
    if (means == QLatin1String("Ctrl+V")) {
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    } else if (means == QLatin1String("Shift+Insert")) {
        QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
    } else {
        // For a multi-line box menuOn is its viewport, where a right click lands; the Paste keys
        // still go to the box.
        QMenu* menu = openContextMenu(menuOn);
        // QVERIFY inside a helper returns from the helper only; the test is already marked failed
        // and goes on.
        QVERIFY(menu);
        QAction* paste = menuAction(menu, QStringLiteral("Paste"));
        QVERIFY(paste);
        QVERIFY(paste->isEnabled());
        menu->close();
        // The action is triggered directly rather than clicked, after the popup is closed.
        paste->trigger();
    }
}

// Types `text` into the box key by key, or commits it as an input method
// composes it; false for another way.
bool typeIn(QWidget* box, const QString& means, const QString& text)
{
    if (means == QLatin1String("typed")) {
        // Iterates UTF-16 units, so a character beyond 16 bits would be sent as two separate
        // halves.
        for (QChar ch : text)
            typeChar(box, QString(ch));
        return true;
    }
    if (means == QLatin1String("composed")) {
        // Only a commit string, with no preedit, as when an input method finishes composing.
        QInputMethodEvent composed;
        composed.setCommitString(text);
        QCoreApplication::sendEvent(box, &composed);
        return true;
    }
    // False tells putIn to try the paste and drop ways.
    return false;
}

// Puts `text` into the box by one of the ways a person has: typing, the
// paste keys or the context menu's Paste (through the clipboard), or a drop
// at the end of what the box holds.
void putIn(QLineEdit* box, const QString& means, const QString& text)
{
    if (typeIn(box, means, text))
        return;
    if (means == QLatin1String("drop")) {
        // Drops at the end of the text; the drop's answer is not needed here.
        dropText(box, text, int(box->text().size()));
        return;
    }
    pasteBy(box, box, means, text);
}

// The same for a multi-line box.
void putIn(QPlainTextEdit* box, const QString& means, const QString& text)
{
    if (typeIn(box, means, text))
        return;
    if (means == QLatin1String("drop")) {
        // cursorRect gives viewport coordinates, matching the viewport the events go to.
        QTextCursor end = box->textCursor();
        end.movePosition(QTextCursor::End);
        const QPoint point = box->cursorRect(end).center();
        QMimeData data;
        data.setText(text);
        QWidget* viewport = box->viewport();
        // Only a copy is allowed and no keys are held, so the box has no move to answer.
        QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
        return;
    }
    pasteBy(box, box->viewport(), means, text);
}

} // namespace

// Each test slot runs once; each slot with a _data twin runs once per row that twin adds, reading
// its columns by QFETCH.
class TestKeyFilter : public QObject {
    Q_OBJECT
private slots:
    void cp1252Characters_data();
    void cp1252Characters();
    void cp1252RoundTripsEveryCode();
    void cp1252Texts();
    void typedCharacters_data();
    void typedCharacters();
    void routineSeesSingleByteCodes();
    void replacementRespectsMaxLengthAndSelection();
    void controlKeys_data();
    void controlKeys();
    void keysWithoutCharacterPassUntouched();
    void composedTextGoesThroughRoutine();
    void enterMovesToNextField();
    void routineMaySwallowEnterBeforeMoving();
    void pasteFollowsTheBoxRules_data();
    void pasteFollowsTheBoxRules();
    void pasteOverAStoredTextKeepsTheBoxLimit_data();
    void pasteOverAStoredTextKeepsTheBoxLimit();
    void dropTellsTheSourceWhatHappened_data();
    void dropTellsTheSourceWhatHappened();
    void contextMenuStaysQtsOwn_data();
    void contextMenuStaysQtsOwn();
    void maskedBoxPastesThroughItsMask_data();
    void maskedBoxPastesThroughItsMask();
    void readOnlyBoxTakesNoTabStop();
    void everyBoxRefusesWhatCannotBeStored_data();
    void everyBoxRefusesWhatCannotBeStored();
    void multiLinePasteKeepsItsLineBreaks();
};

void TestKeyFilter::cp1252Characters_data()
{
    // Each row pairs a character with its expected code-page code, -1 meaning it has none.
    QTest::addColumn<QString>("ch");
    QTest::addColumn<int>("code");
    QTest::newRow("A") << "A" << 65;
    QTest::newRow("blank") << " " << 32;
    QTest::newRow("tab") << "\t" << 9;
    QTest::newRow("N tilde") << QStringLiteral("Ñ") << 209;
    QTest::newRow("n tilde") << QStringLiteral("ñ") << 241;
    QTest::newRow("y diaeresis") << QStringLiteral("ÿ") << 255;
    QTest::newRow("nbsp") << QString(QChar(0xA0)) << 0xA0;
    QTest::newRow("euro") << QStringLiteral("€") << 0x80;
    QTest::newRow("left quote") << QString(QChar(0x2018)) << 0x91;
    QTest::newRow("right quote") << QString(QChar(0x2019)) << 0x92;
    QTest::newRow("em dash") << QString(QChar(0x2014)) << 0x97;
    QTest::newRow("Y diaeresis") << QString(QChar(0x0178)) << 0x9F;
    QTest::newRow("S caron") << QString(QChar(0x0160)) << 0x8A;
    // U+0081 keeps code 0x81 while U+0080 has none: 0x80 already stands for the euro.
    QTest::newRow("unassigned 81") << QString(QChar(0x81)) << 0x81;
    QTest::newRow("C1 control 80") << QString(QChar(0x80)) << -1;
    QTest::newRow("A macron") << QString(QChar(0x0100)) << -1;
    QTest::newRow("cjk") << QString(QChar(0x4E2D)) << -1;
}

void TestKeyFilter::cp1252Characters()
{
    QFETCH(QString, ch);
    QFETCH(int, code);
    // toCp1252 gives -1 for a character outside the code page; a real code must map back to the
    // same character.
    QCOMPARE(toCp1252(ch.at(0)), code);
    if (code >= 0)
        QCOMPARE(fromCp1252(code), ch.at(0));
}

void TestKeyFilter::cp1252RoundTripsEveryCode()
{
    QSet<QChar> seen;
    // All 256 codes must map to a character and back; 256 distinct characters in the set proves no
    // two codes share one.
    for (int code = 0; code <= 255; ++code) {
        const QChar ch = fromCp1252(code);
        // Code 0 is the only one allowed to map to the null character.
        QVERIFY2(!ch.isNull() || code == 0, qPrintable(QString::number(code)));
        QCOMPARE(toCp1252(ch), code);
        seen.insert(ch);
    }
    QCOMPARE(seen.size(), 256);
    // Codes outside 0 to 255 give the null character.
    QVERIFY(fromCp1252(256).isNull());
    QVERIFY(fromCp1252(-1).isNull());
}

void TestKeyFilter::cp1252Texts()
{
    bool ok = false;
    // The literal is split so that 'A' and '5', being hex digits, do not join the \xD1 and \x80
    // escapes.
    QCOMPARE(encodeCp1252(QStringLiteral("PEÑA €5"), &ok), QByteArray("PE\xD1" "A \x80" "5"));
    QVERIFY(ok);
    // A character outside the code page encodes as '?' and clears ok.
    QCOMPARE(encodeCp1252(QStringLiteral("a\u0100b"), &ok), QByteArray("a?b"));
    QVERIFY(!ok);
    // Decoding maps 0x93 and 0x94 to curly double quotes, not to C1 control codes.
    QCOMPARE(decodeCp1252(QByteArray("PE\xD1" "A \x93x\x94")), QStringLiteral("PEÑA \u201Cx\u201D"));
}

void TestKeyFilter::typedCharacters_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("text");
    QTest::newRow("upper-cased") << QStringList{"d", "e", " ", "l", "a"} << "DE LA";
    QTest::newRow("digits dropped") << QStringList{"a", "1", "b", "2"} << "AB";
    QTest::newRow("apostrophe dropped") << QStringList{"O", "'", "n", "e"} << "ONE";
    QTest::newRow("n tilde upper-cased") << QStringList{"p", "e", QStringLiteral("ñ"), "a"} << QStringLiteral("PEÑA");
    QTest::newRow("N tilde kept") << QStringList{QStringLiteral("Ñ")} << QStringLiteral("Ñ");
    // ā and 中 have no code-page code, so they never reach the box.
    QTest::newRow("outside code page dropped") << QStringList{"a", QString(QChar(0x0101)), QString(QChar(0x4E2D)), "b"} << "AB";
    // A character beyond 16 bits arrives as one event holding a surrogate pair; it is dropped
    // whole.
    QTest::newRow("surrogate pair dropped") << QStringList{"x", QStringLiteral("\U0001F600"), "y"} << "XY";
    QTest::newRow("euro kept") << QStringList{QStringLiteral("€")} << QStringLiteral("€");
}

void TestKeyFilter::typedCharacters()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, text);
    QLineEdit box;
    // The routine runs on each character typed into this box.
    installKeyFilter(&box, upperNoDigits);
    box.show();
    for (const QString& key : keys)
        typeChar(&box, key);
    QCOMPARE(box.text(), text);
}

void TestKeyFilter::routineSeesSingleByteCodes()
{
    QLineEdit box;
    QList<int> seen;
    // Records each code the routine receives and changes nothing.
    installKeyFilter(&box, [&](int key) { seen << key; return key; });
    box.show();
    for (const QString& key : {QStringLiteral("a"), QStringLiteral("ñ"), QStringLiteral("€"),
                               QString(QChar(0x4E2D)), QString(QChar(0x2019))})
        typeChar(&box, key);
    // Five keys but four codes: 中 is refused before the routine, and ’ and € arrive as the
    // single-byte codes 0x92 and 0x80.
    QCOMPARE(seen, (QList<int>{97, 241, 0x80, 0x92}));
    // The box holds the Unicode characters again, so ’ shows as U+2019.
    QCOMPARE(box.text(), QStringLiteral("añ€\u2019"));
}

void TestKeyFilter::replacementRespectsMaxLengthAndSelection()
{
    QLineEdit box;
    box.setMaxLength(3);
    installKeyFilter(&box, upperNoDigits);
    box.show();
    // With a limit of 3 the fourth key is refused: "abcd" gives "ABC".
    QTest::keyClicks(&box, QStringLiteral("abcd"));
    QCOMPARE(box.text(), QStringLiteral("ABC"));
    box.selectAll();
    // The changed key replaces the whole selection, leaving "X".
    QTest::keyClicks(&box, QStringLiteral("x"));
    QCOMPARE(box.text(), QStringLiteral("X"));
    // The replacement went through the box's undo history.
    QVERIFY(box.isUndoAvailable());
}

void TestKeyFilter::controlKeys_data()
{
    // Rows: the Qt key, the code the routine should see for it (8, 13 or 27), whether the routine
    // swallows it, the text after, clicks on the default button, and whether the dialog stays
    // open.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("swallow");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("okClicks");
    QTest::addColumn<bool>("dialogOpen");
    QTest::newRow("backspace passes") << int(Qt::Key_Backspace) << 8 << false << "A" << 0 << true;
    QTest::newRow("backspace swallowed") << int(Qt::Key_Backspace) << 8 << true << "AB" << 0 << true;
    // Enter left to the dialog clicks its default button; nothing is connected to the click, so
    // the dialog stays open.
    QTest::newRow("enter passes to default button") << int(Qt::Key_Return) << 13 << false << "AB" << 1 << true;
    QTest::newRow("enter swallowed") << int(Qt::Key_Return) << 13 << true << "AB" << 0 << true;
    QTest::newRow("keypad enter") << int(Qt::Key_Enter) << 13 << true << "AB" << 0 << true;
    // Escape left to the dialog rejects it, which hides it.
    QTest::newRow("esc passes and closes") << int(Qt::Key_Escape) << 27 << false << "AB" << 0 << false;
    QTest::newRow("esc swallowed") << int(Qt::Key_Escape) << 27 << true << "AB" << 0 << true;
}

void TestKeyFilter::controlKeys()
{
    QFETCH(int, key);
    QFETCH(int, code);
    QFETCH(bool, swallow);
    QFETCH(QString, text);
    QFETCH(int, okClicks);
    QFETCH(bool, dialogOpen);
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* box = new QLineEdit(&dialog);
    auto* cmdOK = new QPushButton(QStringLiteral("OK"), &dialog);
    layout->addWidget(box);
    layout->addWidget(cmdOK);
    cmdOK->setDefault(true);
    box->setText(QStringLiteral("AB"));
    QList<int> seen;
    // The routine swallows only the row's own code by returning 0 for it; every code is logged.
    installKeyFilter(box, [&](int k) {
        seen << k;
        return (k == code && swallow) ? 0 : k;
    });
    QSignalSpy clicks(cmdOK, &QPushButton::clicked);
    dialog.show();
    box->setFocus();
    QTest::keyClick(box, Qt::Key(key));
    // Exactly one code: a control key reaches the routine once.
    QCOMPARE(seen, QList<int>{code});
    QCOMPARE(box->text(), text);
    QVERIFY(keysDone(&dialog));
    QCOMPARE(int(clicks.size()), okClicks);
    QCOMPARE(dialog.isVisible(), dialogOpen);
}

void TestKeyFilter::keysWithoutCharacterPassUntouched()
{
    QLineEdit box;
    int calls = 0;
    // A routine that refuses everything; it must never be called here.
    installKeyFilter(&box, [&](int) { ++calls; return 0; });
    box.setText(QStringLiteral("ABC"));
    box.show();
    box.setCursorPosition(3);
    QTest::keyClick(&box, Qt::Key_Left);
    QTest::keyClick(&box, Qt::Key_Home);
    QTest::keyClick(&box, Qt::Key_Delete);
    // Left, Home and Delete carry no character, so the routine is skipped and Delete at the start
    // removes "A".
    QCOMPARE(calls, 0);
    QCOMPARE(box.text(), QStringLiteral("BC"));
}

void TestKeyFilter::composedTextGoesThroughRoutine()
{
    QLineEdit box;
    installKeyFilter(&box, upperNoDigits);
    box.show();
    QInputMethodEvent composed;
    // 1 and ' are refused by the routine and ā as outside the code page, leaving "AÑB".
    composed.setCommitString(QStringLiteral("añ1'\u0101b"));
    QCoreApplication::sendEvent(&box, &composed);
    QCOMPARE(box.text(), QStringLiteral("AÑB"));
    QInputMethodEvent plain;
    plain.setCommitString(QStringLiteral("Z"));
    // A second commit appends, showing the first left the cursor at the end.
    QCoreApplication::sendEvent(&box, &plain);
    QCOMPARE(box.text(), QStringLiteral("AÑBZ"));
}

void TestKeyFilter::enterMovesToNextField()
{
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* txtFirst = new QLineEdit(&dialog);
    auto* txtSecond = new QLineEdit(&dialog);
    auto* cmdOK = new QPushButton(QStringLiteral("OK"), &dialog);
    layout->addWidget(txtFirst);
    layout->addWidget(txtSecond);
    layout->addWidget(cmdOK);
    cmdOK->setDefault(true);
    // Installed before the key routine, on the same box.
    installEnterMovesNext(txtFirst);
    installKeyFilter(txtFirst, upperNoDigits);   // both on one box
    QSignalSpy clicks(cmdOK, &QPushButton::clicked);
    dialog.show();
    dialog.activateWindow();
    // Focus moves are only visible through focusWidget once the window is active.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    txtFirst->setFocus();
    QTest::keyClicks(txtFirst, QStringLiteral("ab"));
    QTest::keyClick(txtFirst, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), txtSecond);
    QCOMPARE(txtFirst->text(), QStringLiteral("AB"));
    QVERIFY(keysDone(&dialog));
    // Enter moves the focus instead of clicking the default button.
    QCOMPARE(clicks.size(), 0);
}

void TestKeyFilter::routineMaySwallowEnterBeforeMoving()
{
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* txtSearch = new QLineEdit(&dialog);
    auto* txtNext = new QLineEdit(&dialog);
    layout->addWidget(txtSearch);
    layout->addWidget(txtNext);
    int searches = 0;
    installEnterMovesNext(txtSearch);
    // Returns 0 for Enter (code 13), as a search field would after running its search.
    installKeyFilter(txtSearch, [&](int key) {
        if (key == 13) {
            ++searches;
            return 0;
        }
        return key;
    });
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    txtSearch->setFocus();
    QTest::keyClick(txtSearch, Qt::Key_Return);
    QCOMPARE(searches, 1);
    // The swallowed Enter does not move the focus, although the mover was installed first.
    QCOMPARE(QApplication::focusWidget(), txtSearch);
}

void TestKeyFilter::pasteFollowsTheBoxRules_data()
{
    // Rows run once per way in; a row holds whether the routine is installed, the limit, the start
    // text, whether all is selected, the clipboard text, the text expected and the messages.
    QTest::addColumn<QString>("means");    // paste keys, the context menu's Paste, or a drop
    QTest::addColumn<bool>("filtered");    // the name routine on the box, or none
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("selectAll");
    QTest::addColumn<QString>("clip");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("messages");
    const QStringList none;
    for (const char* means : {"Ctrl+V", "Shift+Insert", "menu", "drop"}) {
        const QString m = QString::fromLatin1(means);
        auto row = [&m](const char* name) -> QTestData& {
            // Row names carry the way in, e.g. "menu: typing rules", and the way is the first
            // column.
            return QTest::newRow(qPrintable(m + QStringLiteral(": ") + QLatin1String(name))) << m;
        };
        // "peña 1'x" becomes "PEÑA X": ñ upper-cased, 1 and ' refused, after the start "DE ".
        row("typing rules") << true << 30 << "DE " << false
            << QStringLiteral("peña 1'x") << QStringLiteral("DE PEÑA X") << none;
        // pasteTooLongMessage gets the characters to put in and the room: "cdefg" is 5 against 6 -
        // 2 = 4 free.
        row("too long: refused, told") << true << 6 << "AB" << false
            << "cdefg" << "AB" << QStringList{pasteTooLongMessage(5, 4)};
        // Line breaks at the ends leave nothing; the tab inside becomes a blank.
        row("line breaks and tabs") << true << 30 << "" << false
            << "\ndela\tcruz\r\n" << "DELA CRUZ" << none;
        // Inside the text each line break is one blank, "\r\n" counting as one, so "\n\n" gives
        // two.
        row("a Windows line break: one blank") << true << 30 << "" << false
            << "dela\r\ncruz\n\nsr" << "DELA CRUZ  SR" << none;
        // ā appears twice but is named once, in order of first appearance.
        row("outside the code page: left out, told") << true << 30 << "" << false
            << QStringLiteral("a\u0101\u4E2Db\u0101") << "AB"
            << QStringList{pasteLeftOutMessage({QStringLiteral("\u0101"), QStringLiteral("\u4E2D")})};
        // Ó is in the code page and is kept; the routine leaves it as it is, since it is not a-z.
        row("a name with letters that cannot be stored") << true << 30 << "" << false
            << QStringLiteral("\u0141\u00D3D\u0179") << QStringLiteral("\u00D3D")
            << QStringList{pasteLeftOutMessage({QStringLiteral("\u0141"), QStringLiteral("\u0179")})};
        // Without a routine the check still applies; the character beyond 16 bits is named whole,
        // not as two halves.
        row("a character beyond 16 bits named whole") << false << 30 << "" << false
            << QStringLiteral("ok\U0001F600") << "ok" << QStringList{pasteLeftOutMessage({QStringLiteral("\U0001F600")})};
        row("nothing storable: nothing done, told") << true << 30 << "AB" << false
            << QStringLiteral("\u0141") << "AB" << QStringList{pasteLeftOutMessage({QStringLiteral("\u0141")})};
        // Too long comes first: Ł does not count (4, not 5), nothing is put in and only that
        // message shows.
        row("too long and not storable: refused") << true << 3 << "" << false
            << QStringLiteral("abcd\u0141") << "" << QStringList{pasteTooLongMessage(4, 3)};
        // Digits are refused before the length check, so "a1b2c3" fits a limit of 3 as "ABC".
        row("refused characters do not count") << true << 3 << "" << false
            << "a1b2c3" << "ABC" << none;
        // When the routine refuses everything nothing changes and nothing is said.
        row("nothing left: nothing done") << true << 30 << "AB" << false
            << "12'3" << "AB" << none;
        // Without a routine the case and the digits stay as pasted.
        row("box without routine: as pasted") << false << 30 << "" << false
            << QStringLiteral("peña 1") << QStringLiteral("peña 1") << none;
        row("box without routine: too long") << false << 3 << "" << false
            << "abcd" << "" << QStringList{pasteTooLongMessage(4, 3)};
        // Each character left out is named so that the person sees which:
        // a visible one as itself, one that shows as nothing or as a blank
        // by its code.
        const auto named = [](const QString& names) {
            return QStringList{"The text pasted holds characters that cannot be stored: " + names + ". They were left out."};
        };
        struct Invisible {
            const char* name;
            QString character;
            const char* code;
        };
        const Invisible invisible[] = {
            {"byte order mark", QStringLiteral("\uFEFF"), "U+FEFF"},
            {"zero-width space", QStringLiteral("\u200B"), "U+200B"},
            {"zero-width joiner", QStringLiteral("\u200D"), "U+200D"},
            {"right-to-left mark", QStringLiteral("\u200F"), "U+200F"},
            {"a control code outside the code page", QStringLiteral("\u0085"), "U+0085"},
            {"ideographic space", QStringLiteral("\u3000"), "U+3000"},
            {"em space", QStringLiteral("\u2003"), "U+2003"},
            {"line separator", QStringLiteral("\u2028"), "U+2028"},
            {"non-character", QStringLiteral("\uFFFF"), "U+FFFF"},
            {"private use", QStringLiteral("\uE000"), "U+E000"},
            {"a tag beyond 16 bits", QStringLiteral("\U000E0041"), "U+E0041"},
            {"a lone half of a pair", QString(QChar(0xD800)), "U+D800"}};
        // Each invisible character between "A" and "B" is left out and named by its code.
        for (const Invisible& i : invisible)
            row(i.name) << false << 30 << "" << false << "A" + i.character + "B" << "AB" << named(QLatin1String(i.code));
        // Names are separated by blanks: "U+FEFF ā U+200B".
        row("visible and invisible named in order, each once") << false << 30 << "" << false
            << QStringLiteral("\uFEFFA\u0101\uFEFF\u200BB") << "AB" << named(QStringLiteral("U+FEFF \u0101 U+200B"));
        // A paste replaces the selection; a drop lands where it is dropped.
        if (m != QLatin1String("drop"))
            row("fits over the selection") << true << 5 << "ABCDE" << true
                << "xyz" << "XYZ" << none;
    }
}

void TestKeyFilter::pasteFollowsTheBoxRules()
{
    QFETCH(QString, means);
    QFETCH(bool, filtered);
    QFETCH(int, maxLength);
    QFETCH(QString, start);
    QFETCH(bool, selectAll);
    QFETCH(QString, clip);
    QFETCH(QString, text);
    QFETCH(QStringList, messages);
    // Made before the window so the window's messages are recorded.
    MsgQueue msgs;
    Window window;
    auto* layout = new QVBoxLayout(&window);
    auto* box = new QLineEdit(&window);
    layout->addWidget(box);
    QList<int> seen;
    if (filtered)
        installKeyFilter(box, [&](int key) { seen << key; return upperNoDigits(key); });
    box->setMaxLength(maxLength);
    box->setText(start);
    window.show();   // the window base gives the plain box its paste rules
    box->setFocus();
    if (selectAll)
        box->selectAll();
    QSignalSpy edited(box, &QLineEdit::textEdited);
    putIn(box, means, clip);
    QCOMPARE(box->text(), text);
    QCOMPARE(msgs.texts(), messages);
    // textEdited fires exactly when the text changed; a refused or empty paste must not fire it.
    QCOMPARE(edited.isEmpty(), text == start);
    for (int key : seen)
        QVERIFY2(key >= 32, "a pasted control code reached the routine as a key");
}

// A stored text longer than the box is shown whole; what a paste puts in
// its place is held to the box's own limit, as typing is, while a paste
// that edits within the stored text may keep its length.
void TestKeyFilter::pasteOverAStoredTextKeepsTheBoxLimit_data()
{
    QTest::addColumn<QString>("means");
    QTest::addColumn<int>("from");         // the selection replaced (a drop: where it lands)
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("clip");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("messages");
    // The room works out as follows: when what stays around the selection fits the box, the room
    // is 6 minus that; otherwise it is the selection's own length. Example: replacing 11 of 13
    // keeps "HT", room 6 - 2 = 4, so "ABCD" fits and "ABCDE" gets (5, 4); editing the last 2 keeps
    // 11, room 2, so "INS" gets (3, 2).
    const QString stored = QStringLiteral("HT 5FT 1IN CM");   // 13 characters in a box of 6
    const QStringList none;
    for (const char* means : {"Ctrl+V", "menu"}) {
        const QString m = QString::fromLatin1(means);
        auto row = [&m](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(m + QStringLiteral(": ") + QLatin1String(name))) << m;
        };
        row("the whole text replaced, as long as the stored one") << 0 << 13 << "ABCDEFGHIJKLM" << stored
            << QStringList{pasteTooLongMessage(13, 6)};
        row("the whole text replaced, longer than the box") << 0 << 13 << "ABCDEFG" << stored
            << QStringList{pasteTooLongMessage(7, 6)};
        row("the whole text replaced, within the box") << 0 << 13 << "ABCDEF" << "ABCDEF" << none;
        row("an edit within the stored text") << 11 << 2 << "IN" << "HT 5FT 1IN IN" << none;
        row("an edit that lengthens the stored text") << 11 << 2 << "INS" << stored
            << QStringList{pasteTooLongMessage(3, 2)};
        row("most of it replaced, the rest fits the box") << 2 << 11 << "ABCD" << "HTABCD" << none;
        row("most of it replaced, longer than the box") << 2 << 11 << "ABCDE" << stored
            << QStringList{pasteTooLongMessage(5, 4)};
    }
    // A drop selects nothing and lands at the end (position 13, where putIn drops), so the room is
    // 0.
    QTest::newRow("drop: nothing replaced") << "drop" << 13 << 0 << "A" << stored
                                           << QStringList{pasteTooLongMessage(1, 0)};
}

void TestKeyFilter::pasteOverAStoredTextKeepsTheBoxLimit()
{
    QFETCH(QString, means);
    QFETCH(int, from);
    QFETCH(int, length);
    QFETCH(QString, clip);
    QFETCH(QString, text);
    QFETCH(QStringList, messages);
    MsgQueue msgs;
    Window window;
    auto* layout = new QVBoxLayout(&window);
    auto* box = new QLineEdit(&window);
    layout->addWidget(box);
    box->setMaxLength(6);
    // Shows the 13-character text in the box limited to 6.
    showStoredText(box, QStringLiteral("HT 5FT 1IN CM"));
    window.show();
    box->setFocus();
    // The drop row has length 0, so nothing is selected.
    if (length > 0)
        box->setSelection(from, length);
    putIn(box, means, clip);
    QCOMPARE(box->text(), text);
    QCOMPARE(msgs.texts(), messages);
    // Once the text fits the box, its own limit is back for typing.
    QCOMPARE(box->maxLength(), text.size() <= 6 ? 6 : 13);
}

void TestKeyFilter::dropTellsTheSourceWhatHappened_data()
{
    // The text lands where it is dropped. A source that moves its text removes
    // it only on a move: text the box changed or refused stays with the source.
    QTest::addColumn<QString>("dragged");
    // Rows: the text dragged, the drop position in "AB", the action proposed, the answer expected,
    // the text after and the messages.
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("proposed");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("messages");
    const QStringList none;
    // Plain ints, since the columns are int; they are cast back when used.
    const int move = Qt::MoveAction, copy = Qt::CopyAction, ignore = Qt::IgnoreAction;
    QTest::newRow("taken as it is: moved") << "XY" << 1 << move << move << "AXYB" << none;
    QTest::newRow("taken as it is: copied") << "XY" << 0 << copy << copy << "XYAB" << none;
    // "xy" lands as "XY", changed, so the answer is a copy and the source keeps its text.
    QTest::newRow("changed by the rules: copied") << "xy" << 2 << move << copy << "ABXY" << none;
    QTest::newRow("partly refused: copied") << "X1" << 1 << move << copy << "AXB" << none;
    // "12" is all refused: the drop is not taken.
    QTest::newRow("all refused: not taken") << "12" << 1 << move << ignore << "AB" << none;
    // "XYZ" needs 3 characters with room 4 - 2 = 2.
    QTest::newRow("too long: not taken, told") << "XYZ" << 1 << move << ignore << "AB"
        << QStringList{pasteTooLongMessage(3, 2)};
}

void TestKeyFilter::dropTellsTheSourceWhatHappened()
{
    QFETCH(QString, dragged);
    QFETCH(int, at);
    QFETCH(int, proposed);
    QFETCH(int, answer);
    QFETCH(QString, text);
    QFETCH(QStringList, messages);
    MsgQueue msgs;
    QLineEdit box;
    // Limit 4 and "AB" give two free characters.
    box.setMaxLength(4);
    box.setText(QStringLiteral("AB"));
    installKeyFilter(&box, upperNoDigits);
    QCOMPARE(int(dropText(&box, dragged, at, Qt::DropAction(proposed))), answer);
    QCOMPARE(box.text(), text);
    QCOMPARE(msgs.texts(), messages);
}

void TestKeyFilter::contextMenuStaysQtsOwn_data()
{
    // Rows: whether the box is read-only and what the clipboard holds; an empty clipboard should
    // leave Paste disabled in both menus alike.
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("clip");
    QTest::newRow("editable, text to paste") << false << "abc";
    QTest::newRow("editable, clipboard empty") << false << "";
    QTest::newRow("read-only") << true << "abc";
}

void TestKeyFilter::contextMenuStaysQtsOwn()
{
    QFETCH(bool, readOnly);
    QFETCH(QString, clip);
    MsgQueue msgs;
    Window window;
    auto* layout = new QVBoxLayout(&window);
    auto* box = new QLineEdit(&window);
    layout->addWidget(box);
    installKeyFilter(box, upperNoDigits);
    box->setText(QStringLiteral("abc"));
    box->setReadOnly(readOnly);
    window.show();
    box->setFocus();
    box->setSelection(0, 1);
    QApplication::clipboard()->setText(clip);

    // Built once only to compare against; the pointer frees it at the end.
    std::unique_ptr<QMenu> standard(box->createStandardContextMenu());
    QMenu* menu = openContextMenu(box);
    QVERIFY(menu);
    // The menu shown must match Qt's standard menu caption for caption, including which entries
    // are enabled.
    QCOMPARE(captions(menu), captions(standard.get()));
    QVERIFY(menuAction(menu, QStringLiteral("Select All")));
    // Copy and Cut still do what they do in Qt.
    menu->close();
    // Copy takes the selected "a" and replaces whatever the row put on the clipboard.
    menuAction(menu, QStringLiteral("Copy"))->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("a"));
    if (!readOnly) {
        menuAction(menu, QStringLiteral("Cut"))->trigger();
        QCOMPARE(box->text(), QStringLiteral("bc"));
    } else {
        // A read-only box offers no Cut, so the text stays.
        QCOMPARE(box->text(), QStringLiteral("abc"));
    }
    // No way through the menu produces a message.
    QVERIFY(msgs.texts().isEmpty());
}

void TestKeyFilter::maskedBoxPastesThroughItsMask_data()
{
    QTest::addColumn<QString>("means");
    // One row per way, named by the way itself.
    for (const char* means : {"Ctrl+V", "menu", "drop"})
        QTest::newRow(means) << QString::fromLatin1(means);
}

void TestKeyFilter::maskedBoxPastesThroughItsMask()
{
    QFETCH(QString, means);
    MsgQueue msgs;
    Window window;
    auto* layout = new QVBoxLayout(&window);
    auto* box = new MaskedDateBox(&window);
    layout->addWidget(box);
    window.show();
    box->setFocus();
    box->setCursorPosition(0);
    // putIn would drop at the end of the text, so the drop goes to position 0 directly.
    if (means == QLatin1String("drop"))
        dropText(box, QStringLiteral("12252020"), 0);   // at the month
    else
        putIn(box, means, QStringLiteral("12252020"));
    // Eight digits fill the mask's month, day and year, with the slashes supplied by the mask.
    QCOMPARE(box->Text(), QStringLiteral("12/25/2020"));
    QVERIFY(msgs.texts().isEmpty());
}

void TestKeyFilter::readOnlyBoxTakesNoTabStop()
{
    Window window;
    auto* layout = new QVBoxLayout(&window);
    auto* txtFirst = new QLineEdit(&window);
    auto* txtLocked = new QLineEdit(&window);
    auto* txtLast = new QLineEdit(&window);
    layout->addWidget(txtFirst);
    layout->addWidget(txtLocked);
    layout->addWidget(txtLast);
    // A read-only box, with the window rules, is skipped by Tab.
    txtLocked->setReadOnly(true);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    txtFirst->setFocus();
    QTest::keyClick(txtFirst, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), txtLast);
    // Backtab also skips it, going from last back to first.
    QTest::keyClick(txtLast, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), txtFirst);

    // Unlocked later, it is a stop again; locked again, it is not.
    txtLocked->setReadOnly(false);
    // After setReadOnly(false) the box is a Tab stop again.
    QTest::keyClick(txtFirst, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), txtLocked);
    txtLocked->setReadOnly(true);
    txtFirst->setFocus();
    QTest::keyClick(txtFirst, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), txtLast);

    // A click still gives it the focus, to select and copy its text.
    QTest::mouseClick(txtLocked, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), txtLocked);
}

void TestKeyFilter::everyBoxRefusesWhatCannotBeStored_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("means");
    QTest::addColumn<QStringList>("messages");
    const QStringList told{pasteLeftOutMessage({QStringLiteral("\u0141"), QStringLiteral("\u4E2D")})};
    // Three boxes times six ways give 18 rows.
    for (const char* box : {"one line without routine", "one line with routine", "multi-line"}) {
        for (const char* means : {"typed", "composed", "Ctrl+V", "Shift+Insert", "menu", "drop"}) {
            // Only a paste or a drop names what it left out; typing and composing refuse silently.
            const bool pasted = QByteArray(means) != "typed" && QByteArray(means) != "composed";
            QTest::addRow("%s, %s", box, means) << box << means << (pasted ? told : QStringList());
        }
    }
}

// One rule for the characters of every box: one outside the code page is
// never taken in, whether the box is one line or several, with a key
// routine or without; a paste or a drop names what it left out.
void TestKeyFilter::everyBoxRefusesWhatCannotBeStored()
{
    QFETCH(QString, box);
    QFETCH(QString, means);
    QFETCH(QStringList, messages);
    MsgQueue msgs;
    Window window;
    auto* layout = new QVBoxLayout(&window);
    // Ł and 中 are outside the code page, Ñ is inside, so "A", "B" and "Ñ" remain.
    const QString text = QStringLiteral("A\u0141B\u4E2D\u00D1");
    const QString storable = QStringLiteral("AB\u00D1");
    if (box == QLatin1String("multi-line")) {
        auto* remarks = new QPlainTextEdit(&window);
        layout->addWidget(remarks);
        window.show();   // the window base gives the box its rules
        remarks->setFocus();
        putIn(remarks, means, text);
        QCOMPARE(remarks->toPlainText(), storable);
    } else {
        auto* line = new QLineEdit(&window);
        layout->addWidget(line);
        if (box == QLatin1String("one line with routine"))
            installKeyFilter(line, [](int key) { return key; });
        window.show();
        line->setFocus();
        putIn(line, means, text);
        QCOMPARE(line->text(), storable);
    }
    QCOMPARE(msgs.texts(), messages);
}

// A multi-line box keeps the line breaks of what is pasted (a Windows line
// break as one) and its own limit, as typing does.
void TestKeyFilter::multiLinePasteKeepsItsLineBreaks()
{
    MsgQueue msgs;
    Window window;
    auto* layout = new QVBoxLayout(&window);
    auto* remarks = new QPlainTextEdit(&window);
    layout->addWidget(remarks);
    // Limits the box to 20 characters.
    limitTypedText(remarks, 20);
    window.show();
    remarks->setFocus();
    putIn(remarks, QStringLiteral("Ctrl+V"), QStringLiteral("NO FINDINGS\r\nFIT\tTO WORK"));
    // "\r\n" becomes one "\n" and the tab a blank, then the text stops at 20: "NO FINDINGS" (11),
    // the break (12) and "FIT TO W" (8).
    QCOMPARE(remarks->toPlainText(), QStringLiteral("NO FINDINGS\nFIT TO W"));
    // The cut at the limit happens with no message.
    QVERIFY(msgs.texts().isEmpty());
}

// Builds the application and runs every private slot; the moc include is needed because Q_OBJECT
// is declared in this .cpp.
QTEST_MAIN(TestKeyFilter)
#include "test_keyfilter.moc"
