#pragma once
// Every window a person reaches from the main menu and from the searches,
// each opened the way a person opens it (menu command, a name typed into a
// search, a row chosen, a button clicked) on the demo database, so that it
// shows what a person would see. Tests check each window (fits the screen);
// benchmark programs time the opening of each.
//
//   DemoWindows demo;                                   // demo database, its supervisor logged in
//   for (const WindowRoute& route : allWindowRoutes()) {
//       const RouteResult r = openRoute(route, [&](QDialog* w) { check(w); });
//       QVERIFY2(r.reached, qPrintable(route.label));
//   }
#include "tests/support/TestDb.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class CodeSearch;
class QDialog;

// The demo database in a temporary folder, with one of its employees logged
// in (by default the clinic supervisor ADMIN, every menu and right), the
// hospital values of the site row, the code search, and every window of the
// program registered as the program registers them when it starts.
class DemoWindows {
public:
    explicit DemoWindows(const QString& employee = QStringLiteral("ADMIN"));
    ~DemoWindows();
    DemoWindows(const DemoWindows&) = delete;
    DemoWindows& operator=(const DemoWindows&) = delete;

    TestDb db;

private:
    std::unique_ptr<CodeSearch> m_codeSearch;
};

// What a person does in an open window to open the next one. `attempt` is
// called just before each try (a search typed, a row chosen); `reached`
// tells whether the window sought has opened.
struct RouteDriver {
    std::function<void()> attempt;
    std::function<bool()> reached;
};
using RouteAction = std::function<void(QDialog* window, const RouteDriver& driver)>;

struct RouteStep {
    QString window;      // objectName (or class name) of the window the step works in
    RouteAction action;  // opens the next window of the route from it
};

struct WindowRoute {
    QString label;               // e.g. "Post Package > row > Other Requests"
    QString window;              // objectName (or class name) of the window reached
    std::function<void()> start; // the menu command that opens the first window
    QList<RouteStep> steps;      // one per window on the way, in order
    RouteAction fill;            // what a person does first in the window reached (a search), if anything
};

// Every reachable window, each once (a window shown in several modes, such
// as the patient search or the company searches, once per mode).
QList<WindowRoute> allWindowRoutes();

struct RouteResult {
    bool reached = false;
    double openMs = 0;          // from the last attempt to the window shown, loaded and activated
    QStringList opened;         // every window opened on the way, in order
    QStringList messages;       // message boxes shown on the way
};

// Follows the route on the current database and calls `atWindow` while the
// window reached is open (loaded, shown and activated, its `fill` done). Windows on the way
// and message boxes are answered as a person hurrying on would.
RouteResult openRoute(const WindowRoute& route, const std::function<void(QDialog*)>& atWindow);
