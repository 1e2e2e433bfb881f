// A search writes a chosen row into the window it opens: a name longer than
// its box shows its start, as a person reads it.
#include "core/RowTargets.h"
#include "platform/ui/ModalHost.h"
#include "platform/ui/Window.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A window with one narrow box, as the client windows have for a company name.
class NarrowForm : public Window {
public:
    NarrowForm()
    {
        setObjectName(QStringLiteral("NarrowForm"));
        auto* layout = new QVBoxLayout(this);
        box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("txtCompany"));
        box->setReadOnly(true);
        box->setFixedWidth(120);
        layout->addWidget(box);
        layout->addWidget(new QLineEdit(this));   // the focus rests elsewhere
    }
    QLineEdit* box = nullptr;
};

} // namespace

class TestRowTargets : public QObject {
    Q_OBJECT
private slots:
    void writtenNameShowsItsStart_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("longer than the box") << "DASTREL ELECTRONICS CORPORATION";
        QTest::newRow("fits") << "C2";
    }

    void writtenNameShowsItsStart()
    {
        QFETCH(QString, name);
        ScriptedHost host;
        int cursor = -1, cursorLeft = -1;
        QString shown;
        host.on("NarrowForm", [&](QDialog* w) {
            auto* box = static_cast<NarrowForm*>(w)->box;
            shown = box->text();
            cursor = box->cursorPosition();
            cursorLeft = box->inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
        });
        WindowRowTarget target(new NarrowForm);
        target.setText(QStringLiteral("txtCompany"), name);
        target.show();
        QCOMPARE(shown, name);
        QCOMPARE(cursor, 0);
        QVERIFY2(cursorLeft < 10, qPrintable(QString::number(cursorLeft)));
    }
};

QTEST_MAIN(TestRowTargets)
#include "test_rowtargets.moc"
