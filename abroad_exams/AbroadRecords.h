#pragma once
#include <QHash>
#include <QString>
#include <QStringList>

// The other-country examination record: 138 text properties, of which the
// last 133 are stored by spBrv_SavePEOtherCountry in their order; the first
// five are display names. Properties only store and return texts.
class clsOtherCountry {
public:
    static const QStringList& propertyNames();   // the 138, in order
    static const QStringList& savedNames();      // the 133 sent, in order

    QString value(const QString& name) const { return m_values.value(name); }
    void setValue(const QString& name, const QString& text);
    void clear() { m_values.clear(); }

    // Stores the record; on a failure shows "ERROR : " and the database's
    // message (title "Message") and returns false.
    bool Save_Data() const;
    // Loads the stored result of `strIDnum` (trimmed) into a fresh record
    // that replaces this one only when the read succeeded: a stored row gives
    // its values and the patient's three names, no row (or an empty key,
    // which reads nothing) a clear record. A failed read shows the error,
    // keeps this record and returns false (lastReadFailed() then tells it
    // from "not stored"). Returns true when a stored result was loaded.
    bool Search_Data(const QString& strIDnum);
    // Fills the three names of `strHospNum`; with no row they become "".
    bool SearchPatientInfo(const QString& strHospNum);
    // True when the last Search_Data failed to read.
    bool lastReadFailed() const { return m_readFailed; }

private:
    QHash<QString, QString> m_values;
    bool m_readFailed = false;
};

// The other-country medical history: 40 texts stored in their order by
// spBrv_SaveMedHistOtherCountry and read back from tbBravikOtherMedHistory.
class clsMedHistOther {
public:
    static const QStringList& propertyNames();   // the 40, in order

    QString value(const QString& name) const { return m_values.value(name); }
    void setValue(const QString& name, const QString& text);
    void clear() { m_values.clear(); }

    bool Save_Data() const;
    // As clsOtherCountry::Search_Data, keyed by the hospital number.
    bool Search_Data(const QString& strHospNum);
    bool lastReadFailed() const { return m_readFailed; }

private:
    QHash<QString, QString> m_values;
    bool m_readFailed = false;
};

namespace Globals {
// The shared records, created on first use and kept for the run.
clsOtherCountry& objOtherCountry();
clsMedHistOther& objMedHistOther();
} // namespace Globals
