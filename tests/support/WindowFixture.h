#pragma once
#include "platform/ui/ModalHost.h"
#include "tests/support/FaultyConnection.h"
#include "tests/support/MsgQueue.h"
#include "tests/support/TestDb.h"

#include <QDialog>
#include <functional>
#include <memory>

class CodeSearch;
class Connection;

// The program-wide values a logged-in program holds: the hospital's values
// from the site row of `db`, and the code search on the user's connection
// (Globals::objCodeSearch, until the returned object goes).
std::unique_ptr<CodeSearch> startProgramState(TestDb& db);
// The same on the connection `conn` of the user logged in.
std::unique_ptr<CodeSearch> startProgramState(Connection& conn);

// Everything a window test needs, in one object:
// - db: a fresh embedded database (TestDb) with the site row and one
//   employee, kEmployee, of department "00" with rights "A" and "S", who is
//   logged in (objCurrentUser); the program-wide hospital values are set
//   from the site row and the code-search component reads the same database;
// - host: the scripted modal host (no real modal loop ever runs);
// - msgs: the message-box queue (answers and records every box).
// Seed the rows the test needs with db.exec / db.addEmployee, then open the
// window through the host as the program would:
//
//   WindowFixture f;
//   f.db.exec("INSERT INTO Bravik..tbMenu (MenuID, Description, Status) VALUES ('1', 'Registration', 1)");
//   QVERIFY(f.run(SharedWindow<frmUserSetting>::instance(), [&](frmUserSetting* w) {
//       QTest::keyClicks(w->txtSearch, "san");
//       w->cmdSave->click();
//   }));
//   QCOMPARE(f.msgs.texts(), QStringList{});
//
// faults() puts a fault-injecting connection between the program and the
// database, to make the Nth call fail with a chosen message.
class WindowFixture {
public:
    static constexpr const char* kEmployee = "E001";

    WindowFixture();
    ~WindowFixture();
    WindowFixture(const WindowFixture&) = delete;
    WindowFixture& operator=(const WindowFixture&) = delete;

    TestDb db;
    ScriptedHost host;
    MsgQueue msgs;

    // Installed on first use; the logged-in user then works through it.
    FaultyConnection& faults();

    // Opens `window` through showModal and runs `script` on it once it is
    // loaded, shown and activated (the window is named by its objectName, or
    // its class name when it has none). Returns false when the script did
    // not run (the window unloaded itself in its load, say). The window is
    // closed afterwards as Esc would close it if the script left it open.
    template <typename W>
    bool run(W* window, const std::function<void(W*)>& script)
    {
        bool ran = false;
        host.once(nameOf(window), [&](QDialog* shown) {
            ran = true;
            script(static_cast<W*>(shown));
        });
        showModal(window);
        return ran;
    }

    // The scalar of a query on the test database ("" when no row).
    QString scalar(const QString& sql, const QVariantList& params = {}) { return db.scalar(sql, params); }

private:
    static QString nameOf(const QDialog* window);

    std::shared_ptr<FaultyConnection> m_faults;
    std::unique_ptr<CodeSearch> m_codeSearch;
};
