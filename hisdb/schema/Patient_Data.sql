-- The site row: hospital name, address and the site's name.
CREATE TABLE IF NOT EXISTS tbHospitalInfo (
    Company       VARCHAR(80),
    Address1      VARCHAR(120),
    Address2      VARCHAR(120),
    TelNum        VARCHAR(40),
    MTSServerName VARCHAR(40),
    ClientName    VARCHAR(40)
);

-- The patient master: one row per patient, keyed by the hospital number.
-- BirthDate is a date value; Age is the age text the registration shows.
-- The informant, guarantor and blood type of the latest visit are kept here
-- too (they arrive with the master write); LastIDNum is that visit's OPD
-- number with its "B". Town and Province are filled from the address master.
CREATE TABLE IF NOT EXISTS tbMaster (
    HospNum                  VARCHAR(8) NOT NULL PRIMARY KEY,
    LastName                 VARCHAR(30),
    FirstName                VARCHAR(30),
    MiddleName               VARCHAR(30),
    HouseStreet              VARCHAR(50),
    Barangay                 VARCHAR(50),
    ZipCode                  VARCHAR(10),
    Town                     VARCHAR(50),
    Province                 VARCHAR(50),
    Sex                      VARCHAR(1),
    BirthDate                DATETIME,
    Age                      VARCHAR(5),
    CivilStatus              VARCHAR(1),
    TelNum                   VARCHAR(15),
    Employer                 VARCHAR(50),
    EmployerAddress          VARCHAR(100),
    EmployerTelNum           VARCHAR(15),
    AccountNum               VARCHAR(15),
    WorkStatus               VARCHAR(50),
    SSSNum                   VARCHAR(20),
    NationalityID            VARCHAR(5),
    Spouse                   VARCHAR(60),
    Father                   VARCHAR(60),
    Mother                   VARCHAR(60),
    BloodType                VARCHAR(5),
    LastIDNum                VARCHAR(12),
    InformantName            VARCHAR(50),
    InformantAddress         VARCHAR(100),
    InformantRelation        VARCHAR(30),
    InformantTelNum          VARCHAR(15),
    GuarantorName            VARCHAR(50),
    GuarantorAddress         VARCHAR(100),
    GuarantorEmployer        VARCHAR(50),
    GuarantorTelNum          VARCHAR(15),
    GuarantorEmployerAddress VARCHAR(100),
    UserID                   VARCHAR(10),
    DateCreated              DATETIME
);
-- The name searches walk this index in the lists' own order (name, then
-- hospital number) and count what they find from it alone.
DROP INDEX IF EXISTS ixMasterName;
CREATE INDEX IF NOT EXISTS ixMasterNames ON tbMaster (LastName, FirstName, MiddleName, HospNum);
-- The patient search by first name alone: the names to sort by and the
-- hospital number come with it.
DROP INDEX IF EXISTS ixMasterFirstName;
CREATE INDEX IF NOT EXISTS ixMasterFirstNames ON tbMaster (FirstName, LastName, MiddleName, HospNum);
-- The names of the patients a company list finds by their hospital numbers,
-- to sort them by name without reading the patients' rows.
CREATE INDEX IF NOT EXISTS ixMasterPatientNames ON tbMaster (HospNum, LastName, FirstName, MiddleName);
-- A company's patients are read from the plans kept below.
DROP INDEX IF EXISTS ixMasterAccount;
DROP INDEX IF EXISTS ixMasterAccountPatient;
-- The out-patient index searched by middle name alone.
CREATE INDEX IF NOT EXISTS ixMasterMiddleName ON tbMaster (MiddleName);

-- Out-patient visits: one row per visit, keyed by the OPD number with its "B".
-- OPDStatus "R" revoked, "" active. PatientType "N" new, "O" old patient.
-- HospPlan P personal, C company, I insurance/HMO. ConsultationType "W" with bill.
CREATE TABLE IF NOT EXISTS tbOutpatient (
    IDNum                    VARCHAR(12) NOT NULL PRIMARY KEY,
    HospNum                  VARCHAR(8) NOT NULL,
    AdmDate                  DATETIME,
    AccountNum               VARCHAR(15),
    Remarks                  VARCHAR(60),
    ServiceID1               VARCHAR(5),
    ServiceID2               VARCHAR(5),
    ServiceID3               VARCHAR(5),
    ServiceID4               VARCHAR(5),
    ServiceID5               VARCHAR(5),
    DoctorID1                VARCHAR(10),
    DoctorID2                VARCHAR(10),
    HospPlan                 VARCHAR(1),
    ConsultationType         VARCHAR(1),
    Weight                   VARCHAR(10),
    Temperature              VARCHAR(10),
    BloodPressure            VARCHAR(10),
    RespiratoryRate          VARCHAR(10),
    PulseRate                VARCHAR(10),
    PatientType              VARCHAR(1),
    PackageID                VARCHAR(10),
    OPDStatus                VARCHAR(1) NOT NULL DEFAULT '',
    UserID                   VARCHAR(10),
    BloodType                VARCHAR(5),
    InformantName            VARCHAR(50),
    InformantAddress         VARCHAR(100),
    InformantRelation        VARCHAR(30),
    InformantTelNum          VARCHAR(15),
    GuarantorName            VARCHAR(50),
    GuarantorAddress         VARCHAR(100),
    GuarantorEmployer        VARCHAR(50),
    GuarantorTelNum          VARCHAR(15),
    GuarantorEmployerAddress VARCHAR(100)
);
-- A patient's latest visit with its plan, from the index alone.
DROP INDEX IF EXISTS ixOutpatientHospNum;
CREATE INDEX IF NOT EXISTS ixOutpatientLatest ON tbOutpatient (HospNum, AdmDate, IDNum, OPDStatus, HospPlan, AccountNum);
CREATE INDEX IF NOT EXISTS ixOutpatientAdmDate ON tbOutpatient (AdmDate);
-- A company's visits with their patients, plans and states, from the index alone.
DROP INDEX IF EXISTS ixOutpatientAccount;
CREATE INDEX IF NOT EXISTS ixOutpatientAccountPatient ON tbOutpatient (AccountNum, HospNum, HospPlan, OPDStatus, IDNum);
-- The patient search reads a patient's registrations from the index alone.
CREATE INDEX IF NOT EXISTS ixOutpatientSearch ON tbOutpatient (HospNum, OPDStatus, AccountNum, IDNum);

-- The account of each patient's plan: that of the latest visit that is not
-- revoked ("" for a personal plan), else the account on the patient master.
CREATE VIEW IF NOT EXISTS vwPatientPlan AS
    SELECT m.HospNum,
           COALESCE((SELECT CASE WHEN IFNULL(x.HospPlan, '') = 'P' THEN '' ELSE IFNULL(x.AccountNum, '') END
                     FROM tbOutpatient x
                     WHERE x.HospNum = m.HospNum AND IFNULL(x.OPDStatus, '') <> 'R'
                     ORDER BY x.AdmDate DESC, x.IDNum DESC LIMIT 1),
                    IFNULL(m.AccountNum, '')) AS PlanAccount,
           m.LastName, m.FirstName, m.MiddleName
    FROM tbMaster m;

-- The patients whose plan is on an account, with that account and their
-- names, kept by the triggers below on every change to a patient or a visit:
-- a company's patients are read from one index in name order.
CREATE TABLE IF NOT EXISTS tbPatientPlan (
    HospNum     VARCHAR(8) NOT NULL PRIMARY KEY,
    PlanAccount VARCHAR(15) NOT NULL,
    LastName    VARCHAR(30),
    FirstName   VARCHAR(30),
    MiddleName  VARCHAR(30)
) WITHOUT ROWID;
-- Filled once, by the upgrade that makes the triggers, in one statement:
-- each patient's latest visit is read from ixOutpatientLatest (made above),
-- the rows go in in the order of the table's key, and the name index is
-- built after them from the sorted rows rather than row by row.
INSERT OR REPLACE INTO tbPatientPlan (HospNum, PlanAccount, LastName, FirstName, MiddleName)
    SELECT HospNum, PlanAccount, LastName, FirstName, MiddleName FROM vwPatientPlan
    WHERE PlanAccount <> ''
      AND NOT EXISTS (SELECT 1 FROM Patient_Data.sqlite_master WHERE type = 'trigger' AND name = 'trPlanNewVisit')
    ORDER BY HospNum;
CREATE INDEX IF NOT EXISTS ixPatientPlanNames ON tbPatientPlan (PlanAccount, LastName, FirstName, MiddleName, HospNum);
CREATE TRIGGER IF NOT EXISTS trPlanNewVisit AFTER INSERT ON tbOutpatient BEGIN
    DELETE FROM tbPatientPlan WHERE HospNum = NEW.HospNum;
    INSERT INTO tbPatientPlan (HospNum, PlanAccount, LastName, FirstName, MiddleName)
        SELECT HospNum, PlanAccount, LastName, FirstName, MiddleName FROM vwPatientPlan
        WHERE HospNum = NEW.HospNum AND PlanAccount <> '';
END;
CREATE TRIGGER IF NOT EXISTS trPlanVisitChanged
AFTER UPDATE OF HospNum, AdmDate, IDNum, AccountNum, HospPlan, OPDStatus ON tbOutpatient BEGIN
    DELETE FROM tbPatientPlan WHERE HospNum IN (OLD.HospNum, NEW.HospNum);
    INSERT INTO tbPatientPlan (HospNum, PlanAccount, LastName, FirstName, MiddleName)
        SELECT HospNum, PlanAccount, LastName, FirstName, MiddleName FROM vwPatientPlan
        WHERE HospNum IN (OLD.HospNum, NEW.HospNum) AND PlanAccount <> '';
END;
CREATE TRIGGER IF NOT EXISTS trPlanVisitDeleted AFTER DELETE ON tbOutpatient BEGIN
    DELETE FROM tbPatientPlan WHERE HospNum = OLD.HospNum;
    INSERT INTO tbPatientPlan (HospNum, PlanAccount, LastName, FirstName, MiddleName)
        SELECT HospNum, PlanAccount, LastName, FirstName, MiddleName FROM vwPatientPlan
        WHERE HospNum = OLD.HospNum AND PlanAccount <> '';
END;
CREATE TRIGGER IF NOT EXISTS trPlanNewPatient AFTER INSERT ON tbMaster BEGIN
    DELETE FROM tbPatientPlan WHERE HospNum = NEW.HospNum;
    INSERT INTO tbPatientPlan (HospNum, PlanAccount, LastName, FirstName, MiddleName)
        SELECT HospNum, PlanAccount, LastName, FirstName, MiddleName FROM vwPatientPlan
        WHERE HospNum = NEW.HospNum AND PlanAccount <> '';
END;
CREATE TRIGGER IF NOT EXISTS trPlanPatientChanged
AFTER UPDATE OF HospNum, LastName, FirstName, MiddleName, AccountNum ON tbMaster BEGIN
    DELETE FROM tbPatientPlan WHERE HospNum IN (OLD.HospNum, NEW.HospNum);
    INSERT INTO tbPatientPlan (HospNum, PlanAccount, LastName, FirstName, MiddleName)
        SELECT HospNum, PlanAccount, LastName, FirstName, MiddleName FROM vwPatientPlan
        WHERE HospNum IN (OLD.HospNum, NEW.HospNum) AND PlanAccount <> '';
END;
CREATE TRIGGER IF NOT EXISTS trPlanPatientDeleted AFTER DELETE ON tbMaster BEGIN
    DELETE FROM tbPatientPlan WHERE HospNum = OLD.HospNum;
END;

-- A visit replaced by INSERT OR REPLACE (or by an UPDATE OR REPLACE that
-- gives another visit its number) is deleted without its delete trigger:
-- the patient it belonged to is noted before the write, and the note is
-- taken off after it, which makes that patient's plan again. A note left by
-- a write that replaced nothing (OR IGNORE) only makes a right plan again.
CREATE TABLE IF NOT EXISTS tbPatientPlanRecheck (
    HospNum VARCHAR(8) NOT NULL PRIMARY KEY
) WITHOUT ROWID;
CREATE TRIGGER IF NOT EXISTS trPlanRechecked AFTER DELETE ON tbPatientPlanRecheck BEGIN
    DELETE FROM tbPatientPlan WHERE HospNum = OLD.HospNum;
    INSERT INTO tbPatientPlan (HospNum, PlanAccount, LastName, FirstName, MiddleName)
        SELECT HospNum, PlanAccount, LastName, FirstName, MiddleName FROM vwPatientPlan
        WHERE HospNum = OLD.HospNum AND PlanAccount <> '';
END;
CREATE TRIGGER IF NOT EXISTS trPlanVisitReplacing BEFORE INSERT ON tbOutpatient BEGIN
    INSERT INTO tbPatientPlanRecheck (HospNum)
        SELECT x.HospNum FROM tbOutpatient x
        WHERE x.IDNum = NEW.IDNum AND NOT EXISTS (SELECT 1 FROM tbPatientPlanRecheck y WHERE y.HospNum = x.HospNum);
END;
CREATE TRIGGER IF NOT EXISTS trPlanVisitRenumbering BEFORE UPDATE OF IDNum ON tbOutpatient BEGIN
    INSERT INTO tbPatientPlanRecheck (HospNum)
        SELECT x.HospNum FROM tbOutpatient x
        WHERE x.IDNum = NEW.IDNum AND x.rowid <> OLD.rowid
          AND NOT EXISTS (SELECT 1 FROM tbPatientPlanRecheck y WHERE y.HospNum = x.HospNum);
END;
CREATE TRIGGER IF NOT EXISTS trPlanVisitReplaced AFTER INSERT ON tbOutpatient
WHEN EXISTS (SELECT 1 FROM tbPatientPlanRecheck) BEGIN
    DELETE FROM tbPatientPlanRecheck;
END;
CREATE TRIGGER IF NOT EXISTS trPlanVisitRenumbered AFTER UPDATE OF IDNum ON tbOutpatient
WHEN EXISTS (SELECT 1 FROM tbPatientPlanRecheck) BEGIN
    DELETE FROM tbPatientPlanRecheck;
END;

-- Number counters: the last number handed out per kind ('HospNum', 'OPDNum',
-- 'RequestNum', 'RefNum'). Numbers are drawn by the numbering procedures only.
CREATE TABLE IF NOT EXISTS tbNumbering (
    Counter    VARCHAR(20) NOT NULL PRIMARY KEY,
    LastNumber INTEGER NOT NULL DEFAULT 0
);

-- Surnames known to be spelled correctly, besides those of the patient master.
CREATE TABLE IF NOT EXISTS tbKnownLastName (
    LastName VARCHAR(30) NOT NULL PRIMARY KEY
);
