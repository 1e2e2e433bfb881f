// Every list of every window a person reaches (grids, list boxes, trees),
// opened as a person opens it on the demo database, has a name a screen
// reader reads, taken from the window's own texts, and no two lists of a
// window share one.
#include "tests/support/AllWindows.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QHeaderView>
#include <QtTest>

class TestFlowListNames : public QObject {
    Q_OBJECT
    std::unique_ptr<DemoWindows> demo;

private slots:
    void initTestCase() { demo = std::make_unique<DemoWindows>(); }
    void cleanupTestCase() { demo.reset(); }

    void everyListIsNamed_data()
    {
        QTest::addColumn<int>("index");
        const QList<WindowRoute> routes = allWindowRoutes();
        for (int i = 0; i < routes.size(); ++i)
            QTest::newRow(qPrintable(routes[i].label)) << i;
    }
    void everyListIsNamed()
    {
        QFETCH(int, index);
        const WindowRoute route = allWindowRoutes().at(index);
        QStringList unnamed, shared, named;
        const RouteResult r = openRoute(route, [&](QDialog* w) {
            QHash<QString, QString> listOf;
            for (const QAbstractItemView* list : w->findChildren<QAbstractItemView*>()) {
                if (list->window() != w || qobject_cast<const QHeaderView*>(list))
                    continue;   // a pop-up's list, a grid's headings
                const QString name = list->accessibleName();
                named << QStringLiteral("%1 \"%2\"").arg(list->objectName(), name);
                if (name.trimmed().isEmpty())
                    unnamed << list->objectName();
                else if (listOf.contains(name))
                    shared << QStringLiteral("%1 and %2 (\"%3\")").arg(listOf.value(name), list->objectName(), name);
                listOf.insert(name, list->objectName());
            }
        });
        QVERIFY2(r.reached, qPrintable(route.label));
        if (qEnvironmentVariableIsSet("VELMORA_LIST_NAMES"))
            qInfo("%s: %s", qPrintable(route.window), qPrintable(named.join(QStringLiteral(", "))));
        QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("unnamed: %1").arg(unnamed.join(", "))));
        QVERIFY2(shared.isEmpty(), qPrintable(QStringLiteral("one name for two lists: %1").arg(shared.join(", "))));
    }
};

QTEST_MAIN(TestFlowListNames)
#include "test_flow_list_names.moc"
