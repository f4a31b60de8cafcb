-- The taxpayer register: departments, the taxpayers of each withholding agent
-- and their monthly change records. Flags are 0 or 1, dates "yyyy-mm-dd",
-- income months "yyyymm".

-- Departments of an agent; taxpayers name theirs by BMID.
CREATE TABLE BMXXB (
  KJYWRID INTEGER NOT NULL REFERENCES KJYWRXXB(KJYWRID) ON DELETE CASCADE,
  BMID    TEXT NOT NULL,
  BMMC    TEXT NOT NULL,               -- department name
  PRIMARY KEY (KJYWRID, BMID)
);

-- Taxpayer basic information: one row per agent and taxpayer, with the
-- taxpayer's current state.
CREATE TABLE NSRJCXXZB (
  KJYWRID  INTEGER NOT NULL REFERENCES KJYWRXXB(KJYWRID) ON DELETE CASCADE,
  NSRID    TEXT NOT NULL,              -- taxpayer id
  GH       TEXT NOT NULL DEFAULT '',   -- job number
  XM       TEXT NOT NULL DEFAULT '',   -- name
  ZZLX     TEXT NOT NULL DEFAULT '',   -- id-document type code
  ZZHM     TEXT NOT NULL DEFAULT '',   -- id-document number
  GJ       TEXT NOT NULL DEFAULT '',   -- nationality code
  GZDW     TEXT NOT NULL DEFAULT '',   -- work unit
  BMID     TEXT NOT NULL DEFAULT '',   -- department
  XB       INTEGER NOT NULL DEFAULT 0, -- sex: 1 male, 2 female, 0 unknown
  CSRQ     TEXT,                       -- birth date, NULL when unknown
  NSRZT    INTEGER NOT NULL DEFAULT 0, -- current state: 0 normal
  SFGY     INTEGER NOT NULL DEFAULT 1, -- an employee
  SFCJLSGL INTEGER NOT NULL DEFAULT 0, -- disabled, martyr's family or elderly alone
  SFGDTZZ  INTEGER NOT NULL DEFAULT 0, -- shareholder or investor
  NSRLX    INTEGER NOT NULL DEFAULT 1, -- taxpayer type (the taxpayer-type dictionary)
  YHZH     TEXT NOT NULL DEFAULT '',   -- bank account
  SFFJJC   INTEGER NOT NULL DEFAULT 0, -- entitled to the additional deduction
  SFWJBZ   INTEGER NOT NULL DEFAULT 0, -- wages taxed with the foreigners' deduction standard
  SFWJR    INTEGER NOT NULL DEFAULT 0, -- a foreign national
  SFTDHY   INTEGER NOT NULL DEFAULT 0, -- works in a special industry
  PRIMARY KEY (KJYWRID, NSRID)
);
CREATE INDEX NSRJCXXZB_NSRID ON NSRJCXXZB (NSRID);
CREATE INDEX NSRJCXXZB_ZZ ON NSRJCXXZB (KJYWRID, ZZLX, ZZHM);
CREATE INDEX NSRJCXXZB_GH ON NSRJCXXZB (KJYWRID, GH);

-- Monthly change records: the taxpayer's state and attributes in an income
-- month. A taxpayer is usable in a month when its record of that month
-- exists and NSRZT is 0.
CREATE TABLE NSRJCXXBDB (
  KJYWRID  INTEGER NOT NULL,
  NSRID    TEXT NOT NULL,
  SDYF     TEXT NOT NULL,              -- income month
  NSRZT    INTEGER NOT NULL DEFAULT 0, -- state in the month: 0 normal
  SFGY     INTEGER NOT NULL DEFAULT 1, -- an employee in the month
  SFCJLSGL INTEGER NOT NULL DEFAULT 0,
  SFGDTZZ  INTEGER NOT NULL DEFAULT 0,
  BZ       TEXT NOT NULL DEFAULT '',   -- remark
  PRIMARY KEY (KJYWRID, NSRID, SDYF),
  FOREIGN KEY (KJYWRID, NSRID) REFERENCES NSRJCXXZB (KJYWRID, NSRID) ON DELETE CASCADE
);
CREATE INDEX NSRJCXXBDB_NSRID ON NSRJCXXBDB (NSRID);
CREATE INDEX NSRJCXXBDB_SDYF ON NSRJCXXBDB (KJYWRID, SDYF);
