#pragma once
#include <QString>
#include <QStringList>

class frmHelpSearch;

// A query of the code look-up service: a stored procedure of the master-file
// database and its argument values in order, each sent as a bound text value.
struct HelpQuery {
    QString procedure;     // e.g. "Build_file.dbo.Help_SearchAdmPackage"
    QStringList values;

    bool isEmpty() const { return procedure.isEmpty(); }
};

// The code look-up service: turns what a person typed into a code and its
// description. The caller sets the exact query, the list query and the
// caption, then calls Help_FindItem. The exact query is asked first; when it
// finds nothing the pick list (frmHelpSearch) opens on the list query.
//
// One shared instance serves the whole program (Globals::objHelp()); its
// properties keep their last values between look-ups.
class clsHelp {
public:
    clsHelp();
    ~clsHelp();
    clsHelp(const clsHelp&) = delete;
    clsHelp& operator=(const clsHelp&) = delete;

    QString ItemAmount;        // "######0.00"; empty unless a revenue centre was given
    QString HelpCaption;       // title band of the pick list
    HelpQuery SQLQuerySearch;  // list query: every candidate
    HelpQuery sqlQuery;        // exact query: the item whose code equals the typed value
    QString ItemDescription;
    QString ItemCode;

    // True when an item was found by the exact query or picked from the list;
    // ItemCode, ItemDescription (and ItemAmount with a revenue centre) then hold
    // it. False: nothing found and nothing picked; the three are empty.
    // A database failure reaches the caller as DbError.
    bool Help_FindItem(const QString& item, const QString& revenueCenter);

    // True when the section exists in the revenue centre.
    bool SectionExists(const QString& revenueCenter, const QString& section);

    QString ServerName;        // held only

    // The rate of an item in a revenue centre, "######0.00"; "0.00" when unknown.
    QString GetAmount(const QString& revenueCenter, const QString& code);

    // The pick-list window, made at its first showing and kept while the
    // service lives (nullptr before).
    frmHelpSearch* pickList() const { return m_pickList; }

    // "######0.00": no grouping, at least one digit before the point, two after.
    static QString formatAmount(double amount);

private:
    frmHelpSearch* m_pickList = nullptr;
};
