-- The examination catalogues of the sections, from which out-patient
-- requests are picked. Codes are those of the section's examination items.
CREATE TABLE IF NOT EXISTS XrayExams (
    Code        VARCHAR(10) NOT NULL PRIMARY KEY,
    Description VARCHAR(100)
);
CREATE TABLE IF NOT EXISTS LaboratoryExams (
    Code        VARCHAR(10) NOT NULL PRIMARY KEY,
    Description VARCHAR(100)
);
CREATE TABLE IF NOT EXISTS UltraExams (
    Code        VARCHAR(10) NOT NULL PRIMARY KEY,
    Description VARCHAR(100)
);
CREATE TABLE IF NOT EXISTS CTExams (
    Code        VARCHAR(10) NOT NULL PRIMARY KEY,
    Description VARCHAR(100)
);
CREATE TABLE IF NOT EXISTS AudioExams (
    Code        VARCHAR(10) NOT NULL PRIMARY KEY,
    Description VARCHAR(100)
);
CREATE TABLE IF NOT EXISTS NuclearExams (
    Code        VARCHAR(10) NOT NULL PRIMARY KEY,
    Description VARCHAR(100)
);
CREATE TABLE IF NOT EXISTS HSExams (
    Code        VARCHAR(10) NOT NULL PRIMARY KEY,
    Description VARCHAR(100)
);
