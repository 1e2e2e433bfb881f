-- Client companies. Status 'A' active. Class 'S' marks an account that may not
-- be charged (the account picks refuse it).
CREATE TABLE IF NOT EXISTS tbCoCompany (
    CompanyID  VARCHAR(10) NOT NULL PRIMARY KEY,
    Company    VARCHAR(80),
    Accountnum VARCHAR(15),
    Class      VARCHAR(1),
    Address    VARCHAR(120),
    Status     VARCHAR(1)
);
CREATE INDEX IF NOT EXISTS ixCompanyAccount ON tbCoCompany (Accountnum);
CREATE INDEX IF NOT EXISTS ixCompanyName ON tbCoCompany (Company);

-- Doctors. Status 'A' active.
CREATE TABLE IF NOT EXISTS tbCoDoctor (
    DoctorID       VARCHAR(10) NOT NULL PRIMARY KEY,
    LastName       VARCHAR(30),
    FirstName      VARCHAR(30),
    MiddleName     VARCHAR(30),
    Specialization VARCHAR(60),
    Status         VARCHAR(1)
);
CREATE INDEX IF NOT EXISTS ixDoctorName ON tbCoDoctor (LastName, FirstName);

-- Services of an out-patient visit, by numeric code kept as text.
CREATE TABLE IF NOT EXISTS tbCoService (
    ServiceID VARCHAR(5) NOT NULL PRIMARY KEY,
    Service   VARCHAR(60)
);

-- Zip codes with their towns and provinces (a zip code may cover several towns).
CREATE TABLE IF NOT EXISTS tbCoAddress (
    ZipCode  VARCHAR(10) NOT NULL,
    Town     VARCHAR(50),
    Province VARCHAR(50)
);
CREATE INDEX IF NOT EXISTS ixAddressZip ON tbCoAddress (ZipCode);
CREATE INDEX IF NOT EXISTS ixAddressTown ON tbCoAddress (Town);

CREATE TABLE IF NOT EXISTS tbCoNationality (
    NationalityID VARCHAR(5) NOT NULL PRIMARY KEY,
    Nationality   VARCHAR(40)
);

-- Revenue centres (examination sections and other charge centres).
CREATE TABLE IF NOT EXISTS tbCoRevenueCenter (
    RevenueID   VARCHAR(5) NOT NULL PRIMARY KEY,
    Description VARCHAR(60)
);

-- Examination items with their rates, per revenue centre. Status 'A' active.
CREATE TABLE IF NOT EXISTS tbCoExamItem (
    RevenueID   VARCHAR(5) NOT NULL,
    ItemID      VARCHAR(10) NOT NULL,
    Description VARCHAR(100),
    RateE       REAL,
    RateF       REAL,
    Status      VARCHAR(1),
    PRIMARY KEY (RevenueID, ItemID)
);
CREATE INDEX IF NOT EXISTS ixExamItemDescription ON tbCoExamItem (RevenueID, Description);

-- Examination packages. Sex 'M' or 'F' limits a package to one sex; empty
-- means both. Status 'A' active.
CREATE TABLE IF NOT EXISTS tbCoPackage (
    PackageID   VARCHAR(10) NOT NULL PRIMARY KEY,
    Description VARCHAR(80),
    Sex         VARCHAR(1),
    Status      VARCHAR(1)
);

-- The lines of a package, in the order they are posted.
CREATE TABLE IF NOT EXISTS tbCoPackageDetail (
    PackageID   VARCHAR(10) NOT NULL,
    RevenueID   VARCHAR(5) NOT NULL,
    ItemID      VARCHAR(10) NOT NULL,
    Description VARCHAR(100),
    Amount      REAL
);
CREATE INDEX IF NOT EXISTS ixPackageDetail ON tbCoPackageDetail (PackageID);
