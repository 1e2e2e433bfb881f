#pragma once
#include <QString>

class Recordset;

// One package request together with the patient's personal data, with a
// request list by last name, a load by hospital number and a save. The
// procedures run in the connection's default database. Every text property
// keeps its text as given; every value is sent as the property holds it.
class clsSearchRecord {
public:
    clsSearchRecord();
    ~clsSearchRecord();

    QString ControlNum;
    QString Transdate;
    QString OPDDate;
    QString Birthdate;
    QString ItemDesc;
    QString ItemCode;
    QString RefNum;
    QString RecStatus;
    QString ReqStatus;
    QString RequestDoctor;
    QString TransNum;
    QString OPDNum;
    QString RequestNum;
    QString CompanyCode;
    QString SSS;
    QString WorkStatus;
    QString Mother;
    QString Father;
    QString Spouse;
    QString TelNumber;
    QString Nationality;
    QString Town;
    QString Barangay;
    QString Street;
    QString Age;
    QString CivilStatus;
    QString Sex;
    QString MiddleName;
    QString FirstName;
    QString LastName;
    QString IDNum;
    QString HospNum;

    // The amount keeps its fraction (it is money, not a whole number).
    void setAmount(double amount) { m_amount = amount; }
    double Amount() const { return m_amount; }

    // The requests of the patients whose last name begins with LastName,
    // kept in the record's own result set.
    void RequestList();
    // Loads the latest record of HospNum; nothing changes when there is none.
    void SearchRecord();
    // Saves the record as a new one (32 values; the amount is not among them).
    void AddNew();
    // Nothing to do: a record is saved only as a new one.
    void Update();

    // The result set of the last list or load.
    const Recordset& results() const;

private:
    double m_amount = 0;
    Recordset* m_results;
};
