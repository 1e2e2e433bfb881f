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
-- The name searches in name order; the hospital number too, so that the lists
-- of patients of a name and their counts read no master row.
CREATE INDEX IF NOT EXISTS ixMasterName ON tbMaster (LastName, FirstName, MiddleName, HospNum);
-- The patient search by first name alone and the company searches.
CREATE INDEX IF NOT EXISTS ixMasterFirstName ON tbMaster (FirstName);
CREATE INDEX IF NOT EXISTS ixMasterAccount ON tbMaster (AccountNum);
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
CREATE INDEX IF NOT EXISTS ixOutpatientHospNum ON tbOutpatient (HospNum, AdmDate);
CREATE INDEX IF NOT EXISTS ixOutpatientAdmDate ON tbOutpatient (AdmDate);
CREATE INDEX IF NOT EXISTS ixOutpatientAccount ON tbOutpatient (AccountNum);
-- The patient search reads a patient's registrations from the index alone.
CREATE INDEX IF NOT EXISTS ixOutpatientSearch ON tbOutpatient (HospNum, OPDStatus, AccountNum, IDNum);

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
