-- The menu catalogue a site shows: one row per catalogue entry.
CREATE TABLE IF NOT EXISTS tbMenu (
    MenuID      VARCHAR(5) NOT NULL,
    Description VARCHAR(80),
    Status      BIT
);

-- Menu rights: one row per employee and catalogue entry.
CREATE TABLE IF NOT EXISTS tbUserSettings (
    EmployeeID VARCHAR(10) NOT NULL,
    MenuID     VARCHAR(5) NOT NULL,
    Status     BIT
);
CREATE INDEX IF NOT EXISTS ixUserSettingsEmployee ON tbUserSettings (EmployeeID, MenuID);

-- Package requests: one row per package posted to a registration (IDNum).
-- CaseType P, A, E, C, O or U. Remarks is the tenth value of the save (sent
-- empty). Category is the package the request was posted under (the save
-- stores the package code there too). Status "" or Null active, "C" cancelled.
-- The request and reference numbers are those of the posting's charge lines.
CREATE TABLE IF NOT EXISTS tbBravikRequest (
    RequestID   INTEGER PRIMARY KEY AUTOINCREMENT,
    HospNum     VARCHAR(8),
    IDNum       VARCHAR(12),
    ControlNum  VARCHAR(10),
    LastName    VARCHAR(30),
    FirstName   VARCHAR(30),
    MiddleName  VARCHAR(30),
    AccountNum  VARCHAR(15),
    DoctorID    VARCHAR(10),
    CaseType    VARCHAR(1),
    Remarks     VARCHAR(60),
    PackageID   VARCHAR(10),
    Category    VARCHAR(10),
    RefNum      VARCHAR(10),
    RequestNum  VARCHAR(10),
    TransDate   DATETIME,
    UserID      VARCHAR(10),
    Status      VARCHAR(1) DEFAULT '',
    CancelledBy VARCHAR(10),
    CancelDate  DATETIME
);
-- A registration's requests, and the control number of its active one from
-- the index alone (the index on the registration alone that it begins with
-- is dropped).
DROP INDEX IF EXISTS ixRequestIDNum;
CREATE INDEX IF NOT EXISTS ixRequestSearch ON tbBravikRequest (IDNum, Status, ControlNum);
-- A patient's requests with their status, date, account and control number,
-- from the index alone: the searches by name walk the patients and seek their
-- requests, and the latest active control number is read from it.
DROP INDEX IF EXISTS ixRequestHospNum;
CREATE INDEX IF NOT EXISTS ixRequestPatient ON tbBravikRequest (HospNum, Status, TransDate, AccountNum, ControlNum);
CREATE INDEX IF NOT EXISTS ixRequestControlNum ON tbBravikRequest (ControlNum);
CREATE INDEX IF NOT EXISTS ixRequestRefNum ON tbBravikRequest (RefNum);
CREATE INDEX IF NOT EXISTS ixRequestTransDate ON tbBravikRequest (TransDate);
-- The searches by the last name on the request, and by the company's account
-- or the work-abroad case type. The name index carries what the lists of
-- many requests choose and count by (date, registration, status, account),
-- so that a one-letter search reads no request it does not list.
DROP INDEX IF EXISTS ixRequestLastName;
CREATE INDEX IF NOT EXISTS ixRequestName ON tbBravikRequest (LastName, TransDate, IDNum, Status, AccountNum);
CREATE INDEX IF NOT EXISTS ixRequestCaseType ON tbBravikRequest (CaseType);

-- Charge lines: one row per posted charge (package line or additional charge).
-- A posting's lines share RequestNum and RefNum; the charge slip is printed by
-- RefNum. PackageID is empty for additional charges. Status "" active, "C"
-- cancelled. Description is the item's name at the time of posting.
CREATE TABLE IF NOT EXISTS tbBravikCharges (
    LineID      INTEGER PRIMARY KEY AUTOINCREMENT,
    HospNum     VARCHAR(8),
    IDNum       VARCHAR(12),
    RequestNum  VARCHAR(10),
    RefNum      VARCHAR(10),
    RevenueID   VARCHAR(5),
    ItemID      VARCHAR(10),
    Description VARCHAR(100),
    Amount      REAL NOT NULL DEFAULT 0,
    DoctorID    VARCHAR(10),
    AccountNum  VARCHAR(15),
    PackageID   VARCHAR(10),
    UserID      VARCHAR(10),
    TransDate   DATETIME,
    Status      VARCHAR(1) NOT NULL DEFAULT '',
    CancelledBy VARCHAR(10),
    CancelDate  DATETIME
);
-- A charge slip's lines; the amount of a registration's posting is summed
-- from the index alone.
CREATE INDEX IF NOT EXISTS ixChargesRefNum ON tbBravikCharges (RefNum, IDNum, Status, Amount);
-- A registration's charge lines in the order of the lists, from the index alone.
DROP INDEX IF EXISTS ixChargesIDNum;
CREATE INDEX IF NOT EXISTS ixChargesRegistration ON tbBravikCharges (IDNum, TransDate, RefNum);
CREATE INDEX IF NOT EXISTS ixChargesTransDate ON tbBravikCharges (TransDate);
CREATE INDEX IF NOT EXISTS ixChargesHospNum ON tbBravikCharges (HospNum, IDNum);
-- The in-patient admissions charged through the clinic (charge lines of no
-- out-patient visit, not cancelled), by patient: the package search lists a
-- name's admissions walking the name index and seeking each patient here,
-- a few entries among the charges of every visit. Its condition is the
-- search's own, word for word, so that the search can use it.
CREATE INDEX IF NOT EXISTS ixChargesAdmissions ON tbBravikCharges (HospNum, IDNum, AccountNum)
    WHERE IDNum NOT LIKE '%B' AND Status = '';

-- The result inquiry's company list and the client result entry's opening
-- list: the active requests of an account, their patients and dates, read
-- from the index alone.
DROP INDEX IF EXISTS ixRequestAccountPatient;
CREATE INDEX IF NOT EXISTS ixRequestAccountPatients ON tbBravikRequest (AccountNum, HospNum, Status, TransDate);
-- Leads with the account: the index on the account alone is no longer kept.
DROP INDEX IF EXISTS ixRequestAccount;
