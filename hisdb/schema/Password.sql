-- Employees and their passwords (enciphered by the hospital's password cipher).
CREATE TABLE IF NOT EXISTS tbPasswordMaster (
    EmployeeID   VARCHAR(10) NOT NULL PRIMARY KEY,
    LastName     VARCHAR(30),
    FirstName    VARCHAR(30),
    MiddleName   VARCHAR(30),
    Position     VARCHAR(40)
);

CREATE TABLE IF NOT EXISTS tbpasswordmain (
    EmployeeID   VARCHAR(10) NOT NULL PRIMARY KEY,
    LastName     VARCHAR(30),
    DepartmentID VARCHAR(5),
    Right_Code1  VARCHAR(2),
    Right_Code2  VARCHAR(2),
    Password     VARCHAR(80)
);
