#pragma once
#include <QString>

// A service of an out-patient visit: its code and, loaded from the patient
// database when the code is set, its name. A code the database does not know
// reads back as "" with an empty name.
class clsService {
public:
    QString ServiceName() const { return m_name; }
    QString Code() const { return m_code; }
    void setCode(const QString& code);

private:
    QString m_code, m_name;
};

// An attending doctor of an out-patient visit: the code and, loaded when the
// code is set, the doctor's names.
class clsDoctor {
public:
    // "LAST, FIRST" and, with a middle name, ", MIDDLE"; ", " without names.
    QString CompleteName() const;
    QString Code() const { return m_code; }
    void setCode(const QString& code);

private:
    QString m_code, m_last, m_first, m_middle;
};
