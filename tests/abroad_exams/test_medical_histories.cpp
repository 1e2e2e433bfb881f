// The medical-history windows of the Pyrond, Lisoma, Taiwan and
// other-country examinations, side by side: every answer is read from and
// saved to its own column, and a history that cannot be read is never
// overwritten by the window's presets.
#include "abroad_exams/frmMedHistOtherCountry.h"
#include "abroad_exams/frmMedHistTaiwan.h"
#include "platform/ui/StoredText.h"
#include "client_exams/frmMedHistLisoma.h"
#include "client_exams/frmMedHistPyrond.h"
#include "tests/support/Controls.h"
#include "tests/support/WindowFixture.h"

#include <QRadioButton>
#include <QtTest>
#include <functional>

using controls::child;
using controls::click;

namespace {

// One stored answer: the button that shows "Y" when checked, its column, and
// the code stored when it is not checked ("N" for a yes/no question, "" for
// a kind of malaria, which is one choice of a group).
struct Answer {
    QString button;
    QString column;
    QString unchecked = QStringLiteral("N");
};

struct Family {
    std::function<Window*()> make;
    QString table;
    QString readMarker;   // what the load's call or statement names
    QList<Answer> answers;
    QString unique;       // the stored answer that sets one question apart
    QString usual;        // the stored answer of every other question
    QList<QPair<QString, QString>> texts;   // boxes with their columns
};

QList<Answer> yesNo(const char* pairs)
{
    QList<Answer> out;
    const QStringList words = QString::fromLatin1(pairs).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int i = 0; i + 1 < words.size(); i += 2)
        out.append({words[i] + QStringLiteral("(0)"), words[i + 1]});
    return out;
}

const QHash<QString, Family>& families()
{
    static const QHash<QString, Family> all = [] {
        QHash<QString, Family> f;
        f.insert(QStringLiteral("Pyrond"),
                 {[] { return new frmMedHistPyrond; }, QStringLiteral("Bravik..tbMedHistPyrond"),
                  QStringLiteral("spBrv_SearchMedicalHistory"),
                  yesNo("optEyes Eyes optEars ENT optResp Respiratory optCardio Cardiovascular optGastro Gastro "
                        "optGenito Genito optMusculo Musculo optNervous Nervous optSkin Allergies optEndo Endocrine"),
                  QStringLiteral("N"), QStringLiteral("Y"),
                  {{"txtEyes", "EyesDesc"}, {"txtEars", "ENTDesc"}, {"txtRespiratory", "RespiratoryDesc"},
                   {"txtCardio", "CardioDesc"}, {"txtGastro", "GastroDesc"}, {"txtGenito", "GenitoDesc"},
                   {"txtMusculo", "MusculoDesc"}, {"txtNervous", "NervousDesc"}, {"txtSkin", "AllergiesDesc"},
                   {"txtEndocrine", "EndorineDesc"}}});
        f.insert(QStringLiteral("Lisoma"),
                 {[] { return new frmMedHistLisoma; }, QStringLiteral("Bravik..tbMedHistLisoma"),
                  QStringLiteral("spBrv_SearchMedicalHistory"),
                  yesNo("optNose Nose1 optEar Ear optChronic Chronic optAsthma Asthma optTuber Tubercolosis "
                        "optLung Lung optHighBlood HighBlood optHeart Heart1 optRheumatic Rheumatic "
                        "optDiabetes Diabetes optEndo Endocrine optCancer Cancer optMental Mental optHead Injury "
                        "optHernia Hernia optBack Rheumatism optFaint Fainting optFever Typhoid optEye Trachoma "
                        "optUlcer Ulcer optAbdo Abdominal optKidney Kidney optSTD STD optGenetic Genetic "
                        "optOperations Operations optMalaria Malaria optTropical Tropical"),
                  QStringLiteral("Y"), QStringLiteral("N"), {}});
        Family taiwan{[] { return new frmMedHistTaiwan; }, QStringLiteral("Bravik..tbBravikTaiwanMedHistory"),
                      QStringLiteral("spBrv_SearchMedicalHistory"),
                      yesNo("optHeart Heart optHyper Hypertension optLung Lung optAst Asthma optLiver Liver "
                            "optDia Diabetes optKidney Kidney optEpil Epilepsy optMalaria Malaria "
                            "optTB Tuberculosis optDengue Dengue optMental Mental"),
                      QStringLiteral("Y"), QStringLiteral("N"), {{"txtOthers", "Other"}}};
        const QStringList kinds{QStringLiteral("Vivax"), QStringLiteral("Ovale"), QStringLiteral("Malariae"),
                                QStringLiteral("Falciparum")};
        for (int i = 0; i < kinds.size(); ++i)
            taiwan.answers.append({QStringLiteral("optKindMalaria(%1)").arg(i), kinds[i], QString()});
        f.insert(QStringLiteral("Taiwan"), taiwan);
        f.insert(QStringLiteral("other country"),
                 {[] { return new frmMedHistOtherCountry; }, QStringLiteral("Bravik..tbBravikOtherMedHistory"),
                  QStringLiteral("tbBravikOtherMedHistory"),
                  yesNo("optNose Nose optEar Ear optAsthma Asthma optTuber Tuberculosis optLung Lung "
                        "optHighBlood HighBlood optHeart Heart optRheumatic Rheumatic optDiabetes Diabetes "
                        "optEndo Endoctrine optCancer Cancer optMental Mental optHead Hear optHernia Hernia "
                        "optBack Rheumatism optFever Typhoid optEye Trachoma optUlcer Stomach optLiver Liver "
                        "optKidney Kidney optSTD STD optGenetic Generic optOperations Operations "
                        "optTropical Tropical optChronic Chronic optFainting Fainting optFrequent Frequent "
                        "optDizziness Dizziness optDengue Dengue optMalaria Malaria optDengueFever DengueFever "
                        "optPregnant Pregnant optPrevPregnant PrevPregnancy"),
                  QStringLiteral("Y"), QStringLiteral("N"), {{"txtVirusType", "VirusName"}}});
        return f;
    }();
    return all;
}

// A stored history of H100: `unique` in `column`, the family's usual answer
// in every other question (an unchosen kind of malaria is ""), and each
// text its own words.
void storeHistory(TestDb& db, const Family& family, const QString& column, const QString& textOf = QString())
{
    QStringList columns{QStringLiteral("HospNum")};
    QVariantList values{QStringLiteral("H100")};
    for (const Answer& a : family.answers) {
        columns << a.column;
        const bool choice = a.unchecked.isEmpty();
        values << (a.column == column ? (choice ? QStringLiteral("Y") : family.unique)
                                      : (choice ? QString() : family.usual));
    }
    for (const auto& [box, text] : family.texts) {
        columns << text;
        values << (textOf.isEmpty() ? text + QStringLiteral(" NOTE") : textOf);
    }
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(family.table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
            values);
}

// The history's window as the examination window opens it for H100.
Window* openFor(const Family& family)
{
    Window* w = family.make();
    w->ensureLoaded();
    for (const auto& [box, text] : QList<QPair<const char*, const char*>>{
             {"txtHospNum", "H100"}, {"txtSname", "DELA CRUZ"}, {"txtFname", "MARIA"}, {"txtMname", "LOPEZ"}})
        child(w, box)->setText(text);
    return w;
}

} // namespace

class TestMedicalHistories : public QObject {
    Q_OBJECT

private slots:
    // One question set apart from all the others in the stored history: the
    // window shows it on that question alone, and saving stores it in that
    // column alone, so two answers that changed places would show.
    void everyAnswerInItsOwnColumn_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("column");
        for (const QString& name : {QStringLiteral("Pyrond"), QStringLiteral("Lisoma"), QStringLiteral("Taiwan"),
                                    QStringLiteral("other country")})
            for (const Answer& a : families().value(name).answers)
                QTest::addRow("%s %s", qPrintable(name), qPrintable(a.column)) << name << a.column;
    }
    void everyAnswerInItsOwnColumn()
    {
        QFETCH(QString, family);
        QFETCH(QString, column);
        const Family& f = families().value(family);
        WindowFixture fx;
        storeHistory(fx.db, f, column);
        QStringList expected;
        for (const Answer& a : f.answers)
            expected << a.column + QLatin1Char('=')
                            + (a.column == column ? (a.unchecked.isEmpty() ? QStringLiteral("Y") : f.unique)
                                                  : (a.unchecked.isEmpty() ? QString() : f.usual));
        for (const auto& [box, text] : f.texts)
            expected << text + QStringLiteral("=") + text + QStringLiteral(" NOTE");

        std::unique_ptr<Window> w(openFor(f));
        QVERIFY(fx.run<Window>(w.get(), [&](Window* h) {
            QStringList shown;
            for (const Answer& a : f.answers)
                shown << a.column + QLatin1Char('=')
                             + (child<QRadioButton>(h, a.button)->isChecked() ? QStringLiteral("Y") : a.unchecked);
            for (const auto& [box, text] : f.texts)
                shown << text + QLatin1Char('=') + child(h, box)->text();
            QCOMPARE(shown, expected);
            click(h, QStringLiteral("cmdSave"));
            QVERIFY(!h->isVisible());
        }));
        QStringList columns;
        for (const Answer& a : f.answers)
            columns << QStringLiteral("'%1=' || COALESCE(%1, '')").arg(a.column);
        for (const auto& [box, text] : f.texts)
            columns << QStringLiteral("'%1=' || COALESCE(%1, '')").arg(text);
        const Recordset stored = fx.db.exec(QStringLiteral("SELECT %1 FROM %2 WHERE HospNum = 'H100'")
                                                .arg(columns.join(QStringLiteral(", ")), f.table));
        QStringList saved;
        for (int i = 0; i < columns.size(); ++i)
            saved << stored.text(i);
        QCOMPARE(saved, expected);
    }

    // A stored text longer than its box (written by another module, or
    // before the box's limit): shown whole and saved back unchanged.
    void storedTextsSavedBackWhole_data()
    {
        QTest::addColumn<QString>("family");
        for (const char* name : {"Pyrond", "Taiwan", "other country"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void storedTextsSavedBackWhole()
    {
        QFETCH(QString, family);
        const Family& f = families().value(family);
        const QString longText = QStringLiteral("ALLERGIC RHINITIS SINCE 2019, ON ANTIHISTAMINE DAILY");   // 52
        WindowFixture fx;
        storeHistory(fx.db, f, f.answers.first().column, longText);
        std::unique_ptr<Window> w(openFor(f));
        QVERIFY(fx.run<Window>(w.get(), [&](Window* h) {
            for (const auto& [box, text] : f.texts) {
                auto* line = child(h, box);
                QVERIFY2(ownMaxLength(line) < longText.size() || ownMaxLength(line) == 32767, qPrintable(box));
                QCOMPARE(line->text(), longText);
            }
            click(h, QStringLiteral("cmdSave"));
            QVERIFY(!h->isVisible());
        }));
        for (const auto& [box, text] : f.texts)
            QCOMPARE(fx.db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE HospNum = 'H100'").arg(text, f.table)),
                     longText);
    }

    // A stored history that cannot be read: the person is told why and the
    // window closes, so its presets are never saved over the stored answers.
    void failedReadNeverOverwrites_data()
    {
        QTest::addColumn<QString>("family");
        for (const char* name : {"Pyrond", "Lisoma", "Taiwan", "other country"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void failedReadNeverOverwrites()
    {
        QFETCH(QString, family);
        const Family& f = families().value(family);
        WindowFixture fx;
        storeHistory(fx.db, f, f.answers.first().column);
        const QStringList before = fx.db.rowTexts(QStringLiteral("SELECT * FROM %1").arg(f.table));
        fx.faults().failWhere(f.readMarker, QStringLiteral("lock timeout"));
        std::unique_ptr<Window> w(openFor(f));
        const bool stayedOpen = fx.run<Window>(w.get(), [&](Window* h) { click(h, QStringLiteral("cmdSave")); });
        QVERIFY(!stayedOpen);
        QVERIFY(!w->isVisible());
        QCOMPARE(fx.msgs.count(), 1);
        QVERIFY(fx.msgs.lastText().contains(QStringLiteral("lock timeout")));
        QCOMPARE(fx.db.rowTexts(QStringLiteral("SELECT * FROM %1").arg(f.table)), before);
    }
};

QTEST_MAIN(TestMedicalHistories)
#include "test_medical_histories.moc"
