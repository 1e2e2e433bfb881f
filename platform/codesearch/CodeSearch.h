#pragma once
#include <QString>

class Connection;
class Recordset;

// The kinds of pick list, by the numbers the callers pass (SearchListing's
// second argument); each fills the record member named in the comment.
enum class CodeSearchKind : int {
    Address = 0,        // AddressRecord
    Doctor = 1,         // DoctorRecord
    Company = 3,        // CompanyRecord
    Nationality = 7,    // NationalityRecord
    Service = 9,        // ServiceRecord
    AudioExam = 12,     // AU audiometry: AudioExamRecord
    CTExam = 14,        // CT scan: CTExamRecord
    HSExam = 17,        // HS heart station: HSExamRecord
    LabExam = 18,       // LB laboratory: LABExamRecord
    NuclearExam = 20,   // NU nuclear medicine: NuclearExamRecord
    OtherRevenue = 21,  // the revenue centre in OtherSectionID: OtherRevenueRecord
    PTExam = 23,        // PT physical therapy: PTExamRecord
    RTSExam = 25,       // PA respiratory therapy: RTSExamRecord
    UltraSound = 27,    // US ultrasound: UltraSoundRecord
    XRayExam = 29,      // XR x-ray: XRayExamRecord
};

// The code-search component: shows a pick list of one kind of code over the
// shared connection and keeps the chosen row in the kind's record member.
// The examination kinds (12 to 29) list the active examination items of
// their revenue centre with the item's rate. Every field is text, as the
// database holds it (untrimmed).
class CodeSearch {
public:
    CodeSearch();

    // Preparation, once at start-up. MTS_Server and SearchMode are kept for the
    // callers; the pick list always reads the one connection and filters as
    // the person types.
    QString MTS_Server;
    bool SearchMode = false;
    // Empties every record member.
    void Initialize_Classes();
    // The connection every pick list reads (the current user's; not owned).
    void setConnection(Connection* connection) { m_conn = connection; }
    Connection* connection() const { return m_conn; }
    // The hospital's name; kept for the callers.
    QString CompanyName;

    // The revenue-centre code whose items kind 21 lists; set before such a search.
    QString OtherSectionID;

    // Finds a row of `kind` for `text`. When `text` is exactly the code of one
    // row (blanks around and letter case aside; a company's code or its
    // account number), that row is taken without a list. Otherwise the pick
    // list shows, its filter starting with `text` and its current row on the
    // best match. True when a row was taken or chosen, which is then in the
    // kind's record member; false (record untouched) when the list was closed
    // without a choice, for a kind that does not exist, or when the list could
    // not be read (the person is told the database's message).
    bool SearchListing(const QString& text, CodeSearchKind kind);
    // The same for a kind held as its number (one chosen from a table of
    // revenue centres, say); a number that is no kind shows nothing.
    bool SearchListing(const QString& text, int kind) { return SearchListing(text, static_cast<CodeSearchKind>(kind)); }

    struct Doctor { QString ResultCode, LastName, FirstName, MiddleName; };
    struct Company { QString ResultCode, AccountNumber, CompanyName, Class; };
    struct Address { QString ResultCode, Town, Province; };   // ResultCode: the zip code
    struct Nationality { QString ResultCode, Nationality; };
    struct Service { QString ResultCode, Service; };
    struct AudioExam { QString ResultCode, AudioExam, RateF; };
    struct CTExam { QString ResultCode, CTExam, RateF; };
    struct HSExam { QString ResultCode, HSExam, RateF; };
    struct LABExam { QString ResultCode, LabExam, RateF; };
    struct NuclearExam { QString ResultCode, NuclearExam, RateF; };
    struct OtherRevenue { QString ResultCode, OtherRevenue, RateF; };
    struct PTExam { QString ResultCode, PTExam, RateF; };
    struct RTSExam { QString ResultCode, RTSExam, RateF; };
    struct UltraSound { QString ResultCode, UltraExam, RateF; };
    struct XRayExam { QString ResultCode, XrayExam, RateF; };

    Doctor DoctorRecord;
    Company CompanyRecord;
    Address AddressRecord;
    Nationality NationalityRecord;
    Service ServiceRecord;
    AudioExam AudioExamRecord;
    CTExam CTExamRecord;
    HSExam HSExamRecord;
    LABExam LABExamRecord;
    NuclearExam NuclearExamRecord;
    OtherRevenue OtherRevenueRecord;
    PTExam PTExamRecord;
    RTSExam RTSExamRecord;
    UltraSound UltraSoundRecord;
    XRayExam XRayExamRecord;

    // The caption of a kind's pick list ("" for a kind that does not exist).
    static QString kindCaption(CodeSearchKind kind);

private:
    void fillRecord(CodeSearchKind kind, const Recordset& row);

    Connection* m_conn = nullptr;
};
