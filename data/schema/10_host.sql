-- The host's own tables: withholding agents and their local figures, the
-- declarations and their records, import rules and settings. The host keeps
-- the list of applied schema files in BBXXB itself.

-- Withholding agents. DQSDYF is the income month the agent has open.
CREATE TABLE KJYWRXXB (
  KJYWRID INTEGER PRIMARY KEY,
  KJYWRBM TEXT NOT NULL,               -- the agent's code
  KJYWRMC TEXT NOT NULL,               -- name
  NSRSBH  TEXT NOT NULL DEFAULT '',    -- taxpayer identification number
  SFSSGS  INTEGER NOT NULL DEFAULT 0,  -- 1: a listed company
  SFFJJC  INTEGER NOT NULL DEFAULT 0,  -- 1: deduction standards may include the additional deduction
  NJSBZG  INTEGER NOT NULL DEFAULT 0,  -- 1: qualified to declare enterprise annuities
  DQSDYF  TEXT NOT NULL DEFAULT ''     -- open income month "yyyymm", empty when none
);

-- The agent's local figures, each in force from QSYF until the agent's next
-- row that sets it; an empty (NULL) figure leaves the shipped one in force.
CREATE TABLE KJYWRDFCSB (
  KJYWRID INTEGER NOT NULL REFERENCES KJYWRXXB(KJYWRID) ON DELETE CASCADE,
  QSYF    TEXT NOT NULL,               -- first month "yyyymm"
  ZFGJJSX REAL,                        -- monthly housing-fund cap
  PJYGZ   REAL,                        -- average monthly wage
  NJSX    REAL,                        -- monthly annuity cap
  MSPJGZ  REAL,                        -- average yearly wage bounding the exempt compensation
  PRIMARY KEY (KJYWRID, QSYF)
);

-- Declarations: one per agent and income month, with the withholding month
-- and the state flag that the month's detail rows carry.
CREATE TABLE SBXXB (
  KJYWRID INTEGER NOT NULL REFERENCES KJYWRXXB(KJYWRID) ON DELETE CASCADE,
  SDYF    TEXT NOT NULL,
  KJYF    TEXT NOT NULL,
  CBBZ    INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (KJYWRID, SDYF)
);

-- Declaration records: one row per agent, income month, report code and
-- revision XZCS; the newest revision is the record in force.
CREATE TABLE SBZB (
  SBID    INTEGER PRIMARY KEY,
  KJYWRID INTEGER NOT NULL REFERENCES KJYWRXXB(KJYWRID) ON DELETE CASCADE,
  SDYF    TEXT NOT NULL,
  BBLB    TEXT NOT NULL,               -- report code, as "SB0603"
  XZCS    INTEGER NOT NULL DEFAULT 0,  -- revision number
  SBLX    INTEGER NOT NULL DEFAULT 1,  -- declaration kind, 1 regular
  SBBZ    INTEGER NOT NULL DEFAULT 0,  -- 1: declared
  SBFKBZ  INTEGER NOT NULL DEFAULT 0,  -- declaration feedback
  KKFKBZ  INTEGER NOT NULL DEFAULT 0,  -- payment feedback
  PCBZ    INTEGER NOT NULL DEFAULT 0,  -- 1: excluded from the earlier declarations
  SJBGBZ  INTEGER NOT NULL DEFAULT 0,  -- 1: the data changed since the record was made
  BGSDXM  TEXT NOT NULL DEFAULT '',    -- income items of the last change
  BZ      TEXT NOT NULL DEFAULT '',    -- remark
  UNIQUE (KJYWRID, SDYF, BBLB, XZCS)
);
CREATE INDEX SBZB_BBLB ON SBZB (KJYWRID, BBLB, SDYF);

-- Table entries of a declaration record, one per key.
CREATE TABLE SBZBMXB (
  SBID INTEGER NOT NULL REFERENCES SBZB(SBID) ON DELETE CASCADE,
  GJZ  TEXT NOT NULL,                  -- the entry's key
  SDYF TEXT NOT NULL DEFAULT '',
  BBLB TEXT NOT NULL DEFAULT '',
  ZT   INTEGER NOT NULL DEFAULT 0,     -- state
  HS   INTEGER NOT NULL DEFAULT 0,     -- row count
  SRE  REAL NOT NULL DEFAULT 0,        -- income total
  PRIMARY KEY (SBID, GJZ)
);

-- Import rules in their stored form, per rule key and file kind (0 text
-- files, 1 spreadsheets).
CREATE TABLE DRGZB (
  GZJM TEXT NOT NULL,                  -- rule key
  GZLX INTEGER NOT NULL,               -- file kind
  GZNR TEXT NOT NULL,                  -- rule text
  PRIMARY KEY (GZJM, GZLX)
);

-- Settings that differ from the host's defaults (name, value as text).
CREATE TABLE XTPZB (
  CSMC TEXT PRIMARY KEY,
  CSZ  TEXT NOT NULL
);
