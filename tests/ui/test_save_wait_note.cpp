#include "platform/db/PendingCount.h"
#include "platform/db/SaveWaits.h"
#include "platform/db/SqliteConnection.h"
#include "platform/ui/SaveWaitNote.h"
#include "tests/support/OtherProgram.h"
#include "tests/support/OwnXServer.h"
#include "tests/support/Skips.h"
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QVBoxLayout>
#include <QtTest>
#include <cstdlib>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace {

// The other program: holds the write lock of `folder` (a row written, not
// yet committed) until the file `flag` exists, then commits.
int holderChild(const QString& folder, const QString& flag)
{
    try {
        SqliteConnection conn(folder);
        conn.beginTrans();
        conn.execute(QStringLiteral("INSERT INTO Bravik..tbRow VALUES ('1', 'OTHER')"));
        KilledChild::tell(QStringLiteral("holding"));
        while (!QFile::exists(flag))
            QThread::msleep(5);
        conn.commitTrans();
        KilledChild::tell(QStringLiteral("committed"));
        return 0;
    } catch (const DbError& e) {
        KilledChild::tell(QStringLiteral("failed: %1").arg(e.message()));
        return 1;
    }
}

// A window that counts its paintings.
// Calls `seen` as the waiting note shows.
struct NoteWatch : QObject {
    std::function<void()> seen;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show && o->objectName() == QLatin1String("saveWaitNote"))
            seen();
        return false;
    }
};

class Painted : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// What the person does during a save's wait, in the tables below.
enum class Input { Key, SaveClick, Escape, Close };

// A form with a box, a Save button (that takes no focus: typing stays in
// the box) and the usual keys of a dialog: Esc closes it.
class Form : public QDialog {
public:
    QLineEdit* edit = new QLineEdit(this);
    QPushButton* save = new QPushButton(QStringLiteral("Save"), this);
    int saves = 0;
    std::function<void()> saving;

    Form()
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(edit);
        layout->addWidget(save);
        layout->addStretch();
        save->setFocusPolicy(Qt::NoFocus);
        save->setAutoDefault(false);
        connect(save, &QPushButton::clicked, this, [this] {
            ++saves;
            if (saving)
                saving();
        });
        resize(400, 300);
    }
    // Shown, active, the box holding the focus.
    bool showActive()
    {
        show();
        activateWindow();
        edit->setFocus();
        return QTest::qWaitForWindowActive(this) && QTest::qWaitFor([this] { return edit->hasFocus(); }, 10000);
    }
};

// The person's input, as the program's own queue holds it (posted).
void post(Input input, Form& form, const QString& letter = QStringLiteral("a"))
{
    const auto key = [&](QObject* to, int code, const QString& text) {
        QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyPress, code, Qt::NoModifier, text));
        QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyRelease, code, Qt::NoModifier, text));
    };
    switch (input) {
    case Input::Key:
        key(form.edit, Qt::Key_A + (letter.at(0).toUpper().unicode() - 'A'), letter);
        break;
    case Input::Escape:
        key(form.edit, Qt::Key_Escape, QString());
        break;
    case Input::SaveClick: {
        const QPointF at = QRectF(form.save->rect()).center();
        const QPointF global = form.save->mapToGlobal(at);
        QCoreApplication::postEvent(form.save, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                               Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(form.save, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                               Qt::NoButton, Qt::NoModifier));
        break;
    }
    case Input::Close:
        QCoreApplication::postEvent(form.windowHandle(), new QCloseEvent);
        break;
    }
}

// The person's input through the X server, as a person gives it (XTest),
// on a connection of its own; the window's close as a window manager asks
// for it (WM_DELETE_WINDOW).
class XInput {
public:
    XInput()
        : m_c(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_c))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        m_protocols = atom("WM_PROTOCOLS");
        m_delete = atom("WM_DELETE_WINDOW");
    }
    ~XInput() { xcb_disconnect(m_c); }
    XInput(const XInput&) = delete;
    XInput& operator=(const XInput&) = delete;

    bool ok() const { return !xcb_connection_has_error(m_c) && m_protocols && m_delete; }

    void give(Input input, Form& form, const QString& letter = QStringLiteral("a"))
    {
        switch (input) {
        case Input::Key:
            type(letter.at(0).unicode());
            break;
        case Input::Escape:
            type(0xff1b);   // the Escape key's symbol
            break;
        case Input::SaveClick: {
            const QPoint at = form.save->mapToGlobal(form.save->rect().center());
            xcb_test_fake_input(m_c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root, int16_t(at.x()), int16_t(at.y()), 0);
            xcb_test_fake_input(m_c, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
            xcb_test_fake_input(m_c, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
            break;
        }
        case Input::Close: {
            xcb_client_message_event_t message = {};
            message.response_type = XCB_CLIENT_MESSAGE;
            message.format = 32;
            message.window = xcb_window_t(form.winId());
            message.type = m_protocols;
            message.data.data32[0] = m_delete;
            message.data.data32[1] = XCB_CURRENT_TIME;
            xcb_send_event(m_c, 0, message.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
            break;
        }
        }
        // Back from the server: it has handled the input and sent the
        // program its events.
        std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
    }

private:
    xcb_atom_t atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return a;
    }
    // Presses and lets go the key whose first symbol is `symbol`.
    void type(xcb_keysym_t symbol)
    {
        const xcb_setup_t* setup = xcb_get_setup(m_c);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t* map =
            xcb_get_keyboard_mapping_reply(m_c, xcb_get_keyboard_mapping(m_c, setup->min_keycode, uint8_t(count)), nullptr);
        if (!map)
            return;
        const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(map);
        for (int k = 0; k < count; ++k) {
            if (symbols[k * map->keysyms_per_keycode] != symbol)
                continue;
            const auto code = uint8_t(setup->min_keycode + k);
            xcb_test_fake_input(m_c, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
            xcb_test_fake_input(m_c, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
            break;
        }
        std::free(map);
    }

    xcb_connection_t* m_c;
    xcb_window_t m_root = 0;
    xcb_atom_t m_protocols = 0, m_delete = 0;
};

// The rows of both tables: each input given during the wait, and what the
// same input does after it.
const std::pair<const char*, Input> kInputs[] = {
    {"a typed key", Input::Key},
    {"a click on Save", Input::SaveClick},
    {"Esc", Input::Escape},
    {"the window's close", Input::Close},
};
void addInputRows()
{
    QTest::addColumn<Input>("input");
    for (const auto& [name, input] : kInputs)
        QTest::newRow(name) << input;
}

// After the wait: the person's earlier input has had no effect, and the
// same input now does what it always does. `give` gives input, `waitFor`
// waits for a condition; "" when all is well, else what went wrong.
QString checkAfterTheWait(Input input, Form& form, const std::function<void(Input, const QString&)>& give,
                          const std::function<bool(const std::function<bool()>&)>& waitFor)
{
    // A letter typed now comes after everything given before it.
    give(Input::Key, QStringLiteral("p"));
    if (!waitFor([&] { return form.edit->text().contains(QLatin1Char('p')); }))
        return QStringLiteral("a key typed after the wait did not come; the box reads \"%1\", the window %2")
            .arg(form.edit->text(), form.isVisible() ? "shown" : "closed");
    if (form.edit->text() != QLatin1String("p") || form.saves != 1 || !form.isVisible())
        return QStringLiteral("the input of the wait had an effect: the box reads \"%1\", %2 saves, the window %3")
            .arg(form.edit->text())
            .arg(form.saves)
            .arg(form.isVisible() ? "shown" : "closed");
    give(input, QStringLiteral("a"));
    const bool done = waitFor([&] {
        switch (input) {
        case Input::Key:
            return form.edit->text() == QLatin1String("pa");
        case Input::SaveClick:
            return form.saves == 2;
        case Input::Escape:
        case Input::Close:
            return !form.isVisible();
        }
        return false;
    });
    return done ? QString() : QStringLiteral("the same input after the wait did nothing");
}

// The save of the program run on the X server of the test (the xcb
// platform): the Save button, clicked through the X server, saves a row
// while another program holds the lock. `input` is given through the X
// server just before the save begins to wait (`before`: the window's thread
// is busy, and the input is queued for it) or when the note shows; then the
// other program is let go. Prints what went wrong, if anything.
int xChild(int argc, char** argv, Input input, bool before)
{
    QApplication app(argc, argv);
    SaveWaitNote::install();
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("db"));
    const QString flag = dir.filePath(QStringLiteral("release"));
    const auto fail = [](const QString& why) {
        std::printf("%s\n", qPrintable(why));
        return 1;
    };
    try {
        SqliteConnection conn(folder);
        conn.executeScript(QStringLiteral("CREATE TABLE Bravik.tbRow (Code VARCHAR(10) PRIMARY KEY, Name VARCHAR(20));"));
        conn.setBusyTimeout(20000);
        OtherProgram other({QStringLiteral("holder"), folder, flag});
        if (other.nextLine() != QLatin1String("holding"))
            return fail(QStringLiteral("the other program holds no lock"));
        XInput x;
        if (!x.ok())
            return fail(QStringLiteral("no XTest on the X server"));
        Form form;
        if (!form.showActive())
            return fail(QStringLiteral("the form is not active"));

        bool given = false, saved = false;
        QString failure;
        NoteWatch watch;
        watch.seen = [&] {
            if (!given)
                x.give(input, form);
            given = true;
            QFile(flag).open(QIODevice::WriteOnly);
        };
        form.saving = [&] {
            if (form.saves > 1) {
                conn.execute(QStringLiteral("INSERT INTO Bravik..tbRow VALUES ('3', 'AGAIN')"));
                return;
            }
            app.installEventFilter(&watch);
            if (before) {
                x.give(input, form);
                given = true;
            }
            try {
                conn.execute(QStringLiteral("INSERT INTO Bravik..tbRow VALUES ('2', 'HERE')"));
            } catch (const DbError& e) {
                failure = e.message();
            }
            app.removeEventFilter(&watch);
            saved = true;
        };
        x.give(Input::SaveClick, form);
        const auto waitFor = [](const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 30000); };
        if (!waitFor([&] { return saved; }))
            return fail(QStringLiteral("the click on Save did not save"));
        QFile(flag).open(QIODevice::WriteOnly);   // the other program ends in any case
        if (!failure.isEmpty() || !given)
            return fail(QStringLiteral("the save did not wait and go through: %1").arg(failure));
        const QString after = checkAfterTheWait(input, form, [&](Input i, const QString& letter) { x.give(i, form, letter); }, waitFor);
        if (!after.isEmpty())
            return fail(after);
        if (other.finish() != 0)
            return fail(QStringLiteral("the other program failed"));
        const int rows = conn.execute(QStringLiteral("SELECT COUNT(*) FROM Bravik..tbRow")).value(0).toInt();
        if (rows != (input == Input::SaveClick ? 3 : 2))
            return fail(QStringLiteral("%1 rows saved").arg(rows));
    } catch (const DbError& e) {
        return fail(e.message());
    }
    return 0;
}

} // namespace

Q_DECLARE_METATYPE(Input)

// A save that waits for another program's write lock keeps the window alive:
// it paints, the pointer is the busy one, a note says that another
// workstation is saving, and what a worker reports is handled only after
// the save has ended. What the person does meanwhile is thrown away: not
// handled then, nor after the wait.
class TestSaveWaitNote : public QObject {
    Q_OBJECT
private slots:
    void aSaveThatWaitsPaintsAndSaysWhy()
    {
        SaveWaitNote::install();
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("db"));
        const QString flag = dir.filePath(QStringLiteral("release"));
        SqliteConnection conn(folder);
        conn.executeScript(QStringLiteral("CREATE TABLE Bravik.tbRow (Code VARCHAR(10) PRIMARY KEY, Name VARCHAR(20));"));
        conn.setBusyTimeout(20000);
        OtherProgram other({QStringLiteral("holder"), folder, flag});
        QCOMPARE(other.nextLine(), QStringLiteral("holding"));

        Painted window;
        auto* edit = new QLineEdit(&window);
        (new QVBoxLayout(&window))->addWidget(edit);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // A count that has ended: its report is queued before the save.
        auto count = PendingCount::start(conn, QStringLiteral("SELECT COUNT(*) FROM Bravik..tbRow"), {});
        QVERIFY(count);
        QVERIFY(count->wait(30000));
        bool reported = false, reportedMidSave = false;
        count->notifyWhenDone(&window, [&] {
            reported = true;
            reportedMidSave = SaveWaits::waitingHere();
        });

        // When the note shows: what the person sees, a key typed; then the
        // other program is let go.
        bool noteShown = false;
        int paintsBeforeNote = -1;
        Qt::CursorShape pointer = Qt::ArrowCursor;
        QString noteText;
        NoteWatch watch;
        const int paintsAtStart = window.paints;
        watch.seen = [&] {
            noteShown = true;
            paintsBeforeNote = window.paints - paintsAtStart;
            if (const QCursor* c = QGuiApplication::overrideCursor())
                pointer = c->shape();
            if (QWidget* note = SaveWaitNote::shown())
                noteText = note->accessibleName();
            QCoreApplication::postEvent(edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")));
            QFile(flag).open(QIODevice::WriteOnly);
        };
        qApp->installEventFilter(&watch);
        window.update();

        QString failure;
        try {
            conn.execute(QStringLiteral("INSERT INTO Bravik..tbRow VALUES ('2', 'HERE')"));
        } catch (const DbError& e) {
            failure = e.message();
        }
        qApp->removeEventFilter(&watch);
        QFile(flag).open(QIODevice::WriteOnly);   // the child ends in any case

        QCOMPARE(failure, QString());
        QVERIFY(noteShown);
        QCOMPARE(noteText, SaveWaitNote::text());
        QCOMPARE(pointer, Qt::WaitCursor);
        QVERIFY2(paintsBeforeNote > 0, "the window did not paint while the save waited");
        // All is as before once the save has ended.
        QCOMPARE(SaveWaitNote::shown(), nullptr);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        QCOMPARE(edit->text(), QString());
        QVERIFY(!reportedMidSave);
        QTRY_VERIFY(reported);
        QCOMPARE(other.nextLine(), QStringLiteral("committed"));
        QCOMPARE(other.finish(), 0);
        QCOMPARE(conn.execute(QStringLiteral("SELECT COUNT(*) FROM Bravik..tbRow")).value(0).toInt(), 2);
    }

    // The person's input queued for the window during a wait, after the
    // wait's last turn (posted), is thrown away when the wait ends: it is
    // not handled after it. The same input after the wait is handled.
    void inputQueuedDuringTheWaitIsThrownAway_data() { addInputRows(); }
    void inputQueuedDuringTheWaitIsThrownAway()
    {
        QFETCH(Input, input);
        SaveWaitNote::install();
        Form form;
        QVERIFY(form.showActive());
        form.saving = [&] {
            if (form.saves > 1)
                return;
            SaveWaits::Wait wait;   // a statement waits for a lock
            wait.waiting(std::chrono::milliseconds(0));
            post(input, form);
        };
        QTest::mouseClick(form.save, Qt::LeftButton);
        QCOMPARE(form.saves, 1);
        const QString after = checkAfterTheWait(input, form, [&](Input i, const QString& letter) { post(i, form, letter); },
                                                [](const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 30000); });
        QVERIFY2(after.isEmpty(), qPrintable(after));
    }

    // The same through the X server, as a person gives it, under an X server
    // of the test's own: the Save button clicked, the save waiting for
    // another program's lock, and the input given while the note shows, or
    // queued just before the wait began.
    void inputThroughXDuringTheWaitIsThrownAway_data()
    {
        QTest::addColumn<Input>("input");
        QTest::addColumn<bool>("before");
        for (const bool before : {false, true})
            for (const auto& [name, input] : kInputs)
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(name, before ? "queued before" : "during"))) << input << before;
    }
    void inputThroughXDuringTheWaitIsThrownAway()
    {
        QFETCH(Input, input);
        QFETCH(bool, before);
        if (!OwnXServer::installed())
            QSKIP_MISSING_TOOL("Xvfb");
        if (!m_x)
            m_x = std::make_unique<OwnXServer>();
        QVERIFY2(!m_x->display().isEmpty(), qPrintable(m_x->problem()));
        const OwnXServer::Run run =
            m_x->runChild({QStringLiteral("x"), QString::number(int(input)), QString::number(int(before))}, 120000);
        QVERIFY2(run.ended && run.exitCode == 0, qPrintable(run.out + run.errors));
    }

    void cleanupTestCase() { m_x.reset(); }

private:
    std::unique_ptr<OwnXServer> m_x;
};

int main(int argc, char** argv)
{
    if (KilledChild::isChild(argc, argv) && argc == 5 && QByteArray(argv[2]) == "holder")
        return holderChild(QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));
    if (KilledChild::isChild(argc, argv) && argc == 5 && QByteArray(argv[2]) == "x")
        return xChild(argc, argv, Input(std::atoi(argv[3])), std::atoi(argv[4]) != 0);
    QApplication app(argc, argv);
    TestSaveWaitNote test;
    return skipAwareExitCode(QTest::qExec(&test, argc, argv));
}

#include "test_save_wait_note.moc"
