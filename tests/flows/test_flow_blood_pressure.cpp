// A common reading, "160/100", typed by keys into the blood-pressure box of
// every examination form, opened as a person opens it on the demo database:
// the box holds all of it, in view (the saves send the box's text).
#include "tests/support/AllWindows.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QtTest>

namespace {

// The form and its blood-pressure box, and the length the box takes.
struct Form {
    const char* window;
    const char* box;
    int limit;
};

const Form kForms[] = {
    {"frmPhysicalExamination", "txtBP", 7}, {"frmPEKelvadon", "txtBP", 7}, {"frmPELisoma", "txtBP", 7},
    {"frmPEOtherCountry", "txtBP", 7},      {"frmPEPyrond", "txtBP", 7},   {"frmPETaiwan", "txtBlood", 7},
    {"frmRegistration", "txtBP", 10},
};

} // namespace

class TestFlowBloodPressure : public QObject {
    Q_OBJECT

private slots:
    void wholeReadingTyped_data()
    {
        QTest::addColumn<int>("route");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("limit");
        const QList<WindowRoute> routes = allWindowRoutes();
        for (const Form& form : kForms) {
            // The first route that reaches the form for a new entry.
            for (int i = 0; i < routes.size(); ++i) {
                if (routes[i].window == QLatin1String(form.window) && routes[i].steps.size() <= 1) {
                    QTest::newRow(form.window) << i << QString::fromLatin1(form.box) << form.limit;
                    break;
                }
            }
        }
    }
    void wholeReadingTyped()
    {
        QFETCH(int, route);
        QFETCH(QString, box);
        QFETCH(int, limit);
        DemoWindows demo;
        const WindowRoute r = allWindowRoutes().at(route);
        QString typed;
        int maxLength = 0;
        bool fits = false;
        const RouteResult result = openRoute(r, [&](QDialog* w) {
            auto* bp = w->findChild<QLineEdit*>(box);
            QVERIFY(bp);
            maxLength = bp->maxLength();
            bp->setFocus(Qt::TabFocusReason);
            bp->selectAll();
            QTest::keyClicks(bp, QStringLiteral("160/100"));
            typed = bp->text();
            // The whole reading in view: the text, the box's margins and frame.
            QApplication::processEvents();
            fits = bp->fontMetrics().horizontalAdvance(typed) + 8 <= bp->width();
        });
        QVERIFY2(result.reached, qPrintable(r.label));
        QCOMPARE(typed, QStringLiteral("160/100"));
        QCOMPARE(maxLength, limit);
        QVERIFY2(fits, "the reading does not fit the box");
    }
};

QTEST_MAIN(TestFlowBloodPressure)
#include "test_flow_blood_pressure.moc"
