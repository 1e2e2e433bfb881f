/*
 * Builds, for each pick-list kind, a KindListing that says what to query and how to show each row,
 * then runs the search over the connection given to setConnection. SearchListing reads the whole
 * query into display rows and takes a single exact code match directly. Otherwise it opens
 * frmCodeSearchList and maps the chosen row back to the recordset. fillRecord then copies that row
 * into the kind's record member without trimming. The five fixed kinds each have their own query;
 * every examination kind shares one query over the examination items, bound to its revenue centre.
 */
#include "platform/codesearch/CodeSearch.h"
#include "platform/codesearch/frmCodeSearchList.h"
#include "platform/db/Connection.h"
#include "platform/ui/Failure.h"
#include "platform/ui/ModalHost.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/WaitCursor.h"

#include <functional>

namespace {

// What one kind lists: the query (its values bound), the columns that hold a
// code the person may type, the list's headings and the texts shown for the
// current row of the query.
struct KindListing {
    // Used as the window title; in lower case it also forms part of the read-failure message.
    QString caption;
    QString sql;
    // Bound in order to the ? marks in sql; empty for the five fixed kinds.
    QVariantList params;
    // Each column is compared with the typed text to find an exact match; Company has two.
    QStringList codeColumns;
    QStringList headings;
    // Builds the shown texts for the recordset's current row, trimmed and in heading order.
    std::function<QStringList(const Recordset&)> display;
    // Index of the display text that the list right-aligns and formats as an amount; -1 means no
    // such column.
    int rateColumn = -1;
};

struct ExamKind {
    CodeSearchKind kind;
    const char* revenueId;   // nullptr: the caller's OtherSectionID
    const char* caption;
};

// examKind searches this table by kind. OtherRevenue is the only entry without a fixed revenue ID.
constexpr ExamKind kExamKinds[] = {
    {CodeSearchKind::AudioExam, "AU", "Audiometry Examinations"},
    {CodeSearchKind::CTExam, "CT", "CT Scan Examinations"},
    {CodeSearchKind::HSExam, "HS", "Heart Station Examinations"},
    {CodeSearchKind::LabExam, "LB", "Laboratory Examinations"},
    {CodeSearchKind::NuclearExam, "NU", "Nuclear Medicine Examinations"},
    {CodeSearchKind::OtherRevenue, nullptr, "Other Revenue Items"},
    {CodeSearchKind::PTExam, "PT", "Physical Therapy Examinations"},
    {CodeSearchKind::RTSExam, "PA", "Respiratory Therapy Examinations"},
    {CodeSearchKind::UltraSound, "US", "Ultrasound Examinations"},
    {CodeSearchKind::XRayExam, "XR", "X-Ray Examinations"},
};

// Linear search. It returns nullptr for the five fixed kinds and for any number that is not a
// kind.
const ExamKind* examKind(CodeSearchKind kind)
{
    for (const ExamKind& e : kExamKinds)
        if (e.kind == kind)
            return &e;
    return nullptr;
}

// Returns the column's text as stored, untrimmed.
QString t(const Recordset& rs, const char* column)
{
    return rs.text(QString::fromLatin1(column));
}

// Masters with a status list only their active rows.
const char* const kActive = "Status = 'A'";

// Fills listing and returns true, or returns false with listing untouched when the number is not a
// kind. otherSectionId is read only for OtherRevenue.
bool listingFor(CodeSearchKind kind, const QString& otherSectionId, KindListing* listing)
{
    switch (kind) {
    case CodeSearchKind::Address:
        listing->caption = QStringLiteral("Addresses");
        // No status filter here, so every address is listed; the same holds for nationalities and
        // services.
        listing->sql = QStringLiteral("SELECT ZipCode, Town, Province FROM Build_file..tbCoAddress ORDER BY Town, Province, ZipCode");
        listing->codeColumns = {QStringLiteral("ZipCode")};
        listing->headings = {QStringLiteral("Zip Code"), QStringLiteral("Town"), QStringLiteral("Province")};
        listing->display = [](const Recordset& rs) {
            return QStringList{t(rs, "ZipCode").trimmed(), t(rs, "Town").trimmed(), t(rs, "Province").trimmed()};
        };
        return true;
    case CodeSearchKind::Doctor:
        listing->caption = QStringLiteral("Doctors");
        listing->sql = QStringLiteral("SELECT DoctorID, LastName, FirstName, MiddleName, Specialization FROM Build_file..tbCoDoctor "
                                   "WHERE %1 ORDER BY LastName, FirstName, MiddleName, DoctorID").arg(QLatin1String(kActive));
        listing->codeColumns = {QStringLiteral("DoctorID")};
        listing->headings = {QStringLiteral("Code"), QStringLiteral("Doctor"), QStringLiteral("Specialization")};
        // Example: LastName "X", FirstName "Y" and an empty MiddleName give "X, Y"; with both
        // given names empty the result is just "X", with no comma.
        listing->display = [](const Recordset& rs) {
            QString name = t(rs, "LastName").trimmed();
            // The outer trim drops the joining space when either given name is empty.
            const QString first = (t(rs, "FirstName").trimmed() + QLatin1Char(' ') + t(rs, "MiddleName").trimmed()).trimmed();
            if (!first.isEmpty())
                name += QStringLiteral(", ") + first;
            return QStringList{t(rs, "DoctorID").trimmed(), name, t(rs, "Specialization").trimmed()};
        };
        return true;
    case CodeSearchKind::Company:
        listing->caption = QStringLiteral("Companies");
        listing->sql = QStringLiteral("SELECT CompanyID, Company, Accountnum, Class FROM Build_file..tbCoCompany "
                                   "WHERE %1 ORDER BY Company, CompanyID").arg(QLatin1String(kActive));
        // A company is named by its code or by its account number.
        listing->codeColumns = {QStringLiteral("CompanyID"), QStringLiteral("Accountnum")};
        listing->headings = {QStringLiteral("Code"), QStringLiteral("Company"), QStringLiteral("Account No.")};
        listing->display = [](const Recordset& rs) {
            return QStringList{t(rs, "CompanyID").trimmed(), t(rs, "Company").trimmed(), t(rs, "Accountnum").trimmed()};
        };
        return true;
    case CodeSearchKind::Nationality:
        listing->caption = QStringLiteral("Nationalities");
        listing->sql = QStringLiteral("SELECT NationalityID, Nationality FROM Build_file..tbCoNationality ORDER BY Nationality, NationalityID");
        listing->codeColumns = {QStringLiteral("NationalityID")};
        listing->headings = {QStringLiteral("Code"), QStringLiteral("Nationality")};
        listing->display = [](const Recordset& rs) {
            return QStringList{t(rs, "NationalityID").trimmed(), t(rs, "Nationality").trimmed()};
        };
        return true;
    case CodeSearchKind::Service:
        listing->caption = QStringLiteral("Services");
        listing->sql = QStringLiteral("SELECT ServiceID, Service FROM Build_file..tbCoService ORDER BY Service, ServiceID");
        listing->codeColumns = {QStringLiteral("ServiceID")};
        listing->headings = {QStringLiteral("Code"), QStringLiteral("Service")};
        listing->display = [](const Recordset& rs) {
            return QStringList{t(rs, "ServiceID").trimmed(), t(rs, "Service").trimmed()};
        };
        return true;
    default:
        break;
    }

    // Any kind not handled above is either an examination kind or no kind at all.
    const ExamKind* exam = examKind(kind);
    if (!exam)
        return false;
    // Example: OtherRevenue with OtherSectionID " AB " lists the items whose RevenueID is "AB",
    // under the caption "Other Revenue Items - AB". The other examination kinds use their table ID
    // and keep the plain caption.
    const QString revenueId = exam->revenueId ? QString::fromLatin1(exam->revenueId) : otherSectionId.trimmed();
    listing->caption = QString::fromLatin1(exam->caption);
    if (!exam->revenueId)
        listing->caption += QStringLiteral(" - ") + revenueId;
    // The revenue ID is bound as a parameter; only the fixed status condition is placed into the
    // text.
    listing->sql = QStringLiteral("SELECT ItemID, Description, RateF FROM Build_file..tbCoExamItem "
                               "WHERE RevenueID = ? AND %1 ORDER BY Description, ItemID").arg(QLatin1String(kActive));
    listing->params = {revenueId};
    listing->codeColumns = {QStringLiteral("ItemID")};
    listing->headings = {QStringLiteral("Code"), QStringLiteral("Description"), QStringLiteral("Rate")};
    listing->display = [](const Recordset& rs) {
        return QStringList{t(rs, "ItemID").trimmed(), t(rs, "Description").trimmed(), t(rs, "RateF").trimmed()};
    };
    // RateF is the third display text, index 2.
    listing->rateColumn = 2;
    return true;
}

} // namespace

CodeSearch::CodeSearch() = default;

// Resets all fifteen record members to empty strings.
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

// Builds the listing only to read its caption; no query runs. For OtherRevenue the ID is empty
// here, so the caption ends in " - ".
QString CodeSearch::kindCaption(CodeSearchKind kind)
{
    KindListing listing;
    return listingFor(kind, QString(), &listing) ? listing.caption : QString();
}

bool CodeSearch::SearchListing(const QString& text, CodeSearchKind kind)
{
    KindListing listing;
    // A number that is not a kind returns false before any query and shows no message.
    if (!listingFor(kind, OtherSectionID, &listing))
        return false;

    Recordset rs;
    QList<QStringList> rows;
    // The rows whose code is exactly the text typed (blanks around and letter case aside).
    const QString typed = text.trimmed();
    QList<int> exact;
    // runGuarded returns false when the lambda throws. The person then sees the failure style's
    // text followed by the database's message.
    const bool read = runGuarded([&] {
        // A missing connection takes the same failure path as a database error.
        if (!m_conn)
            throw DbError(QStringLiteral("The code search has no database connection."));
        WaitCursor wait;
        rs = m_conn->execute(listing.sql, listing.params);
        // Entry i of rows comes from the i-th record. Both exact and the list's SelectedRow depend
        // on this.
        rows.reserve(rs.recordCount());
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            rows << listing.display(rs);
            // An empty text is never an exact code, so an empty search always opens the list.
            if (typed.isEmpty())
                continue;
            // The break counts a row once even when its code and its account number both match.
            for (const QString& column : listing.codeColumns) {
                if (rs.text(column).trimmed().compare(typed, Qt::CaseInsensitive) == 0) {
                    exact << int(rows.size()) - 1;
                    break;
                }
            }
        }
    }, FailureStyle{QStringLiteral("The list of %1 cannot be read:\n").arg(listing.caption.toLower())});
    if (!read)
        return false;

    // A code that names one row is taken as it is: no list to choose from.
    if (exact.size() == 1) {
        // Moves to the matched row by its index in rows, which follows the recordset's order.
        rs.move(exact.first());
        fillRecord(kind, rs);
        return true;
    }

    // The untrimmed text seeds the list's filter, and rateColumn tells the list which column to
    // format as an amount.
    frmCodeSearchList window(listing.caption, listing.headings, rows, listing.rateColumn, text, currentModal());
    showModal(&window);
    const int chosen = window.SelectedRow;
    // Cancel gives -1. That value, or any index outside the records, leaves the record member
    // untouched.
    if (chosen < 0 || chosen >= rs.recordCount())
        return false;
    rs.move(chosen);
    fillRecord(kind, rs);
    return true;
}

// Record fields keep the database's untrimmed text, unlike the texts shown in the list.
void CodeSearch::fillRecord(CodeSearchKind kind, const Recordset& rs)
{
    switch (kind) {
    case CodeSearchKind::Address:
        // Address's ResultCode receives the zip code.
        AddressRecord = {t(rs, "ZipCode"), t(rs, "Town"), t(rs, "Province")};
        return;
    case CodeSearchKind::Doctor:
        DoctorRecord = {t(rs, "DoctorID"), t(rs, "LastName"), t(rs, "FirstName"), t(rs, "MiddleName")};
        return;
    case CodeSearchKind::Company:
        // The order follows the Company struct: code, account number, name, class.
        CompanyRecord = {t(rs, "CompanyID"), t(rs, "Accountnum"), t(rs, "Company"), t(rs, "Class")};
        return;
    case CodeSearchKind::Nationality:
        NationalityRecord = {t(rs, "NationalityID"), t(rs, "Nationality")};
        return;
    case CodeSearchKind::Service:
        ServiceRecord = {t(rs, "ServiceID"), t(rs, "Service")};
        return;
    default:
        break;
    }
    // All examination kinds read the same three columns, since they share one query.
    const QString code = t(rs, "ItemID"), description = t(rs, "Description"), rate = t(rs, "RateF");
    switch (kind) {
    case CodeSearchKind::AudioExam: AudioExamRecord = {code, description, rate}; break;
    case CodeSearchKind::CTExam: CTExamRecord = {code, description, rate}; break;
    case CodeSearchKind::HSExam: HSExamRecord = {code, description, rate}; break;
    case CodeSearchKind::LabExam: LABExamRecord = {code, description, rate}; break;
    case CodeSearchKind::NuclearExam: NuclearExamRecord = {code, description, rate}; break;
    case CodeSearchKind::OtherRevenue: OtherRevenueRecord = {code, description, rate}; break;
    case CodeSearchKind::PTExam: PTExamRecord = {code, description, rate}; break;
    case CodeSearchKind::RTSExam: RTSExamRecord = {code, description, rate}; break;
    case CodeSearchKind::UltraSound: UltraSoundRecord = {code, description, rate}; break;
    case CodeSearchKind::XRayExam: XRayExamRecord = {code, description, rate}; break;
    // SearchListing never gets here with a kind that listingFor rejects, because it returns first.
    default: break;
    }
}
