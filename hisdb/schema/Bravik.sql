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
