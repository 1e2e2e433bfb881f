-- Hospital bill items of an out-patient visit (IDNum: the OPD number with its
-- "B"). The unpaid balance of a visit is the sum of its rows not yet paid.
CREATE TABLE IF NOT EXISTS tbOPDBill (
    BillID      INTEGER PRIMARY KEY AUTOINCREMENT,
    IDNum       VARCHAR(12) NOT NULL,
    Description VARCHAR(100),
    Amount      REAL NOT NULL DEFAULT 0,
    Paid        BIT NOT NULL DEFAULT 0,
    TransDate   DATETIME
);
CREATE INDEX IF NOT EXISTS ixOPDBillIDNum ON tbOPDBill (IDNum);
