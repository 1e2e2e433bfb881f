-- Out-patient consultations: one row per consultation saved.
CREATE TABLE IF NOT EXISTS tbConsultation (
    ConsultationID INTEGER PRIMARY KEY AUTOINCREMENT,
    HospNum        VARCHAR(8) NOT NULL,
    ControlNum     VARCHAR(10),
    LastName       VARCHAR(30),
    FirstName      VARCHAR(30),
    MiddleName     VARCHAR(30),
    AccountNum     VARCHAR(15),
    History        VARCHAR(40),
    Findings       VARCHAR(40),
    Diagnosis      VARCHAR(40),
    Treatment      VARCHAR(40),
    Workup         VARCHAR(40),
    Disposition    VARCHAR(40),
    DoctorID       VARCHAR(10),
    TransDate      DATETIME
);
CREATE INDEX IF NOT EXISTS ixConsultationHospNum ON tbConsultation (HospNum);
CREATE INDEX IF NOT EXISTS ixConsultationControlNum ON tbConsultation (ControlNum);

-- The log book of out-patient examination requests: one row per examination
-- requested. SectionCode is the examination's section (XR, LB, US, CT, AU,
-- NU, HS); DoctorID the requesting doctor when there is one.
CREATE TABLE IF NOT EXISTS tbLogBook (
    LogID       INTEGER PRIMARY KEY AUTOINCREMENT,
    HospNum     VARCHAR(8) NOT NULL,
    ExamCode    VARCHAR(10),
    Description VARCHAR(100),
    SectionCode VARCHAR(2),
    DoctorID    VARCHAR(10),
    UserID      VARCHAR(10),
    TransDate   DATETIME
);
CREATE INDEX IF NOT EXISTS ixLogBookHospNum ON tbLogBook (HospNum);

-- Package requests kept with the patient's personal data, as the request
-- record class saves them.
CREATE TABLE IF NOT EXISTS tbRequestRecord (
    RecordID      INTEGER PRIMARY KEY AUTOINCREMENT,
    HospNum       VARCHAR(8),
    IDNum         VARCHAR(12),
    ControlNum    VARCHAR(10),
    LastName      VARCHAR(30),
    FirstName     VARCHAR(30),
    MiddleName    VARCHAR(30),
    Sex           VARCHAR(1),
    CivilStatus   VARCHAR(1),
    Birthdate     VARCHAR(10),
    Age           VARCHAR(5),
    Street        VARCHAR(50),
    Barangay      VARCHAR(50),
    Town          VARCHAR(50),
    Nationality   VARCHAR(40),
    TelNumber     VARCHAR(15),
    Spouse        VARCHAR(60),
    Father        VARCHAR(60),
    Mother        VARCHAR(60),
    WorkStat      VARCHAR(50),
    SSS           VARCHAR(20),
    CompanyCode   VARCHAR(15),
    RequestNum    VARCHAR(10),
    OPDNum        VARCHAR(12),
    OPDDate       VARCHAR(22),
    TransNum      VARCHAR(12),
    Transdate     VARCHAR(22),
    RequestDoctor VARCHAR(10),
    ReqStatus     VARCHAR(1),
    RecStatus     VARCHAR(1),
    RefNum        VARCHAR(10),
    ItemCode      VARCHAR(10),
    ItemDesc      VARCHAR(100)
);
CREATE INDEX IF NOT EXISTS ixRequestRecordHospNum ON tbRequestRecord (HospNum);
CREATE INDEX IF NOT EXISTS ixRequestRecordLastName ON tbRequestRecord (LastName);
