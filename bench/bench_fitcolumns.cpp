// Column fitting benchmark: a list of 10,000 rows (a date, a control number,
// a name, a description, an amount) is bound to a list grid in a shown
// window, titled with a format string, and its columns fitted as a search
// window does after its search (fitColumnsToText, then showAllColumns).
//
//   bench_fitcolumns [--rows 10000] [--runs 5]
//
// Reports, per run and as the median, the time from the bind to the end of
// the fitting, and the fitting alone.
#include "platform/db/Recordset.h"
#include "platform/ui/FlexGrid.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDateTime>
#include <QElapsedTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <cstdio>

namespace {

Recordset makeRows(int rows)
{
    static const char* const names[] = {"SANTOS", "DELA CRUZ", "VILLANUEVA-DE LOS REYES", "IBAÑEZ", "OCAMPO"};
    static const char* const items[] = {"CBC", "CHEST X-RAY PA VIEW", "URINALYSIS", "DRUG TEST (5 PANEL)", "ECG"};
    QList<QVariantList> list;
    list.reserve(rows);
    const QDateTime base(QDate(2024, 1, 1), QTime(8, 0));
    for (int i = 0; i < rows; ++i) {
        list.append(QVariantList{base.addSecs(qint64(i) * 3607), QStringLiteral("24-%1").arg(i, 7, 10, QLatin1Char('0')),
                                 QStringLiteral("%1, JUAN %2").arg(QString::fromUtf8(names[(i * 7) % 5])).arg(i % 97),
                                 QString::fromUtf8(items[(i * 3) % 5]), double((i * 37) % 9000) + 0.25});
    }
    return Recordset({QStringLiteral("TransDate"), QStringLiteral("ControlNum"), QStringLiteral("PatientName"),
                      QStringLiteral("Description"), QStringLiteral("Amount")},
                     list);
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption rowsOpt("rows", "Rows of the list.", "n", "10000");
    QCommandLineOption runsOpt("runs", "Runs.", "n", "5");
    parser.addOption(rowsOpt);
    parser.addOption(runsOpt);
    parser.process(app);
    const int rows = std::max(1, parser.value(rowsOpt).toInt());
    const int runs = std::max(1, parser.value(runsOpt).toInt());

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* grid = new FlexGrid(&window);
    layout->addWidget(grid);
    window.resize(1000, 600);
    window.show();
    QApplication::processEvents();

    QList<double> whole, fitting;
    for (int run = 0; run < runs; ++run) {
        const Recordset result = makeRows(rows);
        QElapsedTimer clock;
        clock.start();
        grid->bind(result);
        grid->setFormatString(QStringLiteral("|<Date   |<Control No.|<Patient Name   |<Description|>Amount"));
        grid->setRows(rows + 1);
        const qint64 bound = clock.nsecsElapsed();
        grid->fitColumnsToText();
        grid->showAllColumns();
        const qint64 done = clock.nsecsElapsed();
        whole << done / 1e6;
        fitting << (done - bound) / 1e6;
        std::printf("run %d: bind to fitted %.1f ms, fitting %.1f ms\n", run + 1, whole.last(), fitting.last());
        grid->bind(Recordset());
        QApplication::processEvents();
    }
    std::printf("median: bind to fitted %.1f ms, fitting %.1f ms (%d rows)\n", median(whole), median(fitting), rows);
    return 0;
}
