-- The site row: hospital name, address and the site's name.
CREATE TABLE IF NOT EXISTS tbHospitalInfo (
    Company       VARCHAR(80),
    Address1      VARCHAR(120),
    Address2      VARCHAR(120),
    TelNum        VARCHAR(40),
    MTSServerName VARCHAR(40),
    ClientName    VARCHAR(40)
);
