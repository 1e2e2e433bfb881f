#include "platform/codesearch/CodeSearch.h"
#include "platform/codesearch/frmCodeSearchList.h"
#include "platform/db/Connection.h"
#include "platform/ui/Failure.h"
#include "platform/ui/ModalHost.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/WaitCursor.h"

#include <functional>

namespace {

// What one kind lists: the query (its values bound), the list's headings and
// the texts shown for the current row of the query.
struct KindSpec {
    QString caption;
    QString sql;
    QVariantList params;
    QStringList headings;
    std::function<QStringList(const Recordset&)> display;
    int rateColumn = -1;
};

struct ExamKind {
    int kind;
    const char* revenueId;   // nullptr: the caller's OtherSectionID
    const char* caption;
};

constexpr ExamKind kExamKinds[] = {
    {12, "AU", "Audiometry Examinations"},
    {14, "CT", "CT Scan Examinations"},
    {17, "HS", "Heart Station Examinations"},
    {18, "LB", "Laboratory Examinations"},
    {20, "NU", "Nuclear Medicine Examinations"},
    {21, nullptr, "Other Revenue Items"},
    {23, "PT", "Physical Therapy Examinations"},
    {25, "PA", "Respiratory Therapy Examinations"},
    {27, "US", "Ultrasound Examinations"},
    {29, "XR", "X-Ray Examinations"},
};

const ExamKind* examKind(int kind)
{
    for (const ExamKind& e : kExamKinds)
        if (e.kind == kind)
            return &e;
    return nullptr;
}

QString t(const Recordset& rs, const char* column)
{
    return rs.text(QString::fromLatin1(column));
}

// Masters with a status list only their active rows.
const char* const kActive = "Status = 'A'";

bool specFor(int kind, const QString& otherSectionId, KindSpec* spec)
{
    switch (kind) {
    case 0:
        spec->caption = QStringLiteral("Addresses");
        spec->sql = QStringLiteral("SELECT ZipCode, Town, Province FROM Build_file..tbCoAddress ORDER BY Town, Province, ZipCode");
        spec->headings = {QStringLiteral("Zip Code"), QStringLiteral("Town"), QStringLiteral("Province")};
        spec->display = [](const Recordset& rs) {
            return QStringList{t(rs, "ZipCode").trimmed(), t(rs, "Town").trimmed(), t(rs, "Province").trimmed()};
        };
        return true;
    case 1:
        spec->caption = QStringLiteral("Doctors");
        spec->sql = QStringLiteral("SELECT DoctorID, LastName, FirstName, MiddleName, Specialization FROM Build_file..tbCoDoctor "
                                   "WHERE %1 ORDER BY LastName, FirstName, MiddleName, DoctorID").arg(QLatin1String(kActive));
        spec->headings = {QStringLiteral("Code"), QStringLiteral("Doctor"), QStringLiteral("Specialization")};
        spec->display = [](const Recordset& rs) {
            QString name = t(rs, "LastName").trimmed();
            const QString first = (t(rs, "FirstName").trimmed() + QLatin1Char(' ') + t(rs, "MiddleName").trimmed()).trimmed();
            if (!first.isEmpty())
                name += QStringLiteral(", ") + first;
            return QStringList{t(rs, "DoctorID").trimmed(), name, t(rs, "Specialization").trimmed()};
        };
        return true;
    case 3:
        spec->caption = QStringLiteral("Companies");
        spec->sql = QStringLiteral("SELECT CompanyID, Company, Accountnum, Class FROM Build_file..tbCoCompany "
                                   "WHERE %1 ORDER BY Company, CompanyID").arg(QLatin1String(kActive));
        spec->headings = {QStringLiteral("Code"), QStringLiteral("Company"), QStringLiteral("Account No.")};
        spec->display = [](const Recordset& rs) {
            return QStringList{t(rs, "CompanyID").trimmed(), t(rs, "Company").trimmed(), t(rs, "Accountnum").trimmed()};
        };
        return true;
    case 7:
        spec->caption = QStringLiteral("Nationalities");
        spec->sql = QStringLiteral("SELECT NationalityID, Nationality FROM Build_file..tbCoNationality ORDER BY Nationality, NationalityID");
        spec->headings = {QStringLiteral("Code"), QStringLiteral("Nationality")};
        spec->display = [](const Recordset& rs) {
            return QStringList{t(rs, "NationalityID").trimmed(), t(rs, "Nationality").trimmed()};
        };
        return true;
    case 9:
        spec->caption = QStringLiteral("Services");
        spec->sql = QStringLiteral("SELECT ServiceID, Service FROM Build_file..tbCoService ORDER BY Service, ServiceID");
        spec->headings = {QStringLiteral("Code"), QStringLiteral("Service")};
        spec->display = [](const Recordset& rs) {
            return QStringList{t(rs, "ServiceID").trimmed(), t(rs, "Service").trimmed()};
        };
        return true;
    default:
        break;
    }

    const ExamKind* exam = examKind(kind);
    if (!exam)
        return false;
    const QString revenueId = exam->revenueId ? QString::fromLatin1(exam->revenueId) : otherSectionId.trimmed();
    spec->caption = QString::fromLatin1(exam->caption);
    if (!exam->revenueId)
        spec->caption += QStringLiteral(" - ") + revenueId;
    spec->sql = QStringLiteral("SELECT ItemID, Description, RateF FROM Build_file..tbCoExamItem "
                               "WHERE RevenueID = ? AND %1 ORDER BY Description, ItemID").arg(QLatin1String(kActive));
    spec->params = {revenueId};
    spec->headings = {QStringLiteral("Code"), QStringLiteral("Description"), QStringLiteral("Rate")};
    spec->display = [](const Recordset& rs) {
        return QStringList{t(rs, "ItemID").trimmed(), t(rs, "Description").trimmed(), t(rs, "RateF").trimmed()};
    };
    spec->rateColumn = 2;
    return true;
}

} // namespace

CodeSearch::CodeSearch() = default;

void CodeSearch::Initialize_Classes()
{
    DoctorRecord = {};
    CompanyRecord = {};
    AddressRecord = {};
    NationalityRecord = {};
    ServiceRecord = {};
    AudioExamRecord = {};
    CTExamRecord = {};
    HSExamRecord = {};
    LABExamRecord = {};
    NuclearExamRecord = {};
    OtherRevenueRecord = {};
    PTExamRecord = {};
    RTSExamRecord = {};
    UltraSoundRecord = {};
    XRayExamRecord = {};
}

QString CodeSearch::kindCaption(int kind)
{
    KindSpec spec;
    return specFor(kind, QString(), &spec) ? spec.caption : QString();
}

bool CodeSearch::SearchListing(const QString& text, int kind)
{
    KindSpec spec;
    if (!specFor(kind, OtherSectionID, &spec))
        return false;

    Recordset rs;
    QList<QStringList> rows;
    const bool read = runGuarded([&] {
        if (!m_conn)
            throw DbError(QStringLiteral("The code search has no database connection."));
        WaitCursor wait;
        rs = m_conn->execute(spec.sql, spec.params);
        rows.reserve(rs.recordCount());
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            rows << spec.display(rs);
    }, FailureStyle{QStringLiteral("The list of %1 cannot be read:\n").arg(spec.caption.toLower())});
    if (!read)
        return false;

    frmCodeSearchList window(spec.caption, spec.headings, rows, spec.rateColumn, text, currentModal());
    showModal(&window);
    const int chosen = window.SelectedRow;
    if (chosen < 0 || chosen >= rs.recordCount())
        return false;
    rs.move(chosen);
    fillRecord(kind, rs);
    return true;
}

void CodeSearch::fillRecord(int kind, const Recordset& rs)
{
    switch (kind) {
    case 0:
        AddressRecord = {t(rs, "ZipCode"), t(rs, "Town"), t(rs, "Province")};
        return;
    case 1:
        DoctorRecord = {t(rs, "DoctorID"), t(rs, "LastName"), t(rs, "FirstName"), t(rs, "MiddleName")};
        return;
    case 3:
        CompanyRecord = {t(rs, "CompanyID"), t(rs, "Accountnum"), t(rs, "Company"), t(rs, "Class")};
        return;
    case 7:
        NationalityRecord = {t(rs, "NationalityID"), t(rs, "Nationality")};
        return;
    case 9:
        ServiceRecord = {t(rs, "ServiceID"), t(rs, "Service")};
        return;
    default:
        break;
    }
    const QString code = t(rs, "ItemID"), description = t(rs, "Description"), rate = t(rs, "RateF");
    switch (kind) {
    case 12: AudioExamRecord = {code, description, rate}; break;
    case 14: CTExamRecord = {code, description, rate}; break;
    case 17: HSExamRecord = {code, description, rate}; break;
    case 18: LABExamRecord = {code, description, rate}; break;
    case 20: NuclearExamRecord = {code, description, rate}; break;
    case 21: OtherRevenueRecord = {code, description, rate}; break;
    case 23: PTExamRecord = {code, description, rate}; break;
    case 25: RTSExamRecord = {code, description, rate}; break;
    case 27: UltraSoundRecord = {code, description, rate}; break;
    case 29: XRayExamRecord = {code, description, rate}; break;
    default: break;
    }
}
