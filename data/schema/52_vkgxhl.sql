-- The regional dividend report (SB0639): the register of listed companies
-- whose dividends an agent declares, and the month's dividend rows, each
-- naming its company by the company's WYID (QYID). Money is kept with two
-- decimals as the register writes it.

-- Listed companies: one row per agent and stock code.
CREATE TABLE VKQYXXB (
  KJYWRID INTEGER NOT NULL,
  WYID    TEXT NOT NULL PRIMARY KEY,       -- the row id, the QYID of dividend rows
  QYMC    TEXT NOT NULL DEFAULT '',        -- short name
  GPDM    TEXT NOT NULL DEFAULT '',        -- stock code, six digits
  NSRBM   TEXT NOT NULL DEFAULT '',        -- taxpayer code of the company
  SFYX    INTEGER NOT NULL DEFAULT 1       -- 1 valid, 0 not valid
);
CREATE UNIQUE INDEX VKQYXXB_GPDM ON VKQYXXB (KJYWRID, GPDM);

-- Dividend rows of an agent and income month.
CREATE TABLE VKGXHLMXB (
  KJYWRID INTEGER NOT NULL,
  WYID    TEXT NOT NULL PRIMARY KEY,
  QYID    TEXT NOT NULL DEFAULT '',        -- WYID of the company in VKQYXXB
  SDQJ    TEXT NOT NULL DEFAULT '',        -- income period, the year
  SDYF    TEXT NOT NULL DEFAULT '',        -- income month "yyyymm"
  SDXM    TEXT NOT NULL DEFAULT '',        -- income item (interest, dividends)
  SRE     MONEY NOT NULL DEFAULT 0,        -- income
  JSBL    MONEY NOT NULL DEFAULT 0,        -- taxable share in percent
  JSBLDM  TEXT NOT NULL DEFAULT '',        -- code of the ratio dictionary
  YNSSDE  MONEY NOT NULL DEFAULT 0,        -- taxable income
  SL      MONEY NOT NULL DEFAULT 0,        -- rate in percent
  YNSE    MONEY NOT NULL DEFAULT 0         -- tax
);
CREATE INDEX VKGXHLMXB_MONTH ON VKGXHLMXB (KJYWRID, SDYF);
CREATE INDEX VKGXHLMXB_QYID ON VKGXHLMXB (QYID);

-- The rows of earlier declarations of corrected months (revision XZCS).
CREATE TABLE VKGXHLMXBBG (
  KJYWRID INTEGER NOT NULL,
  WYID    TEXT NOT NULL,
  QYID    TEXT NOT NULL DEFAULT '',
  SDQJ    TEXT NOT NULL DEFAULT '',
  SDYF    TEXT NOT NULL DEFAULT '',
  SDXM    TEXT NOT NULL DEFAULT '',
  SRE     MONEY NOT NULL DEFAULT 0,
  JSBL    MONEY NOT NULL DEFAULT 0,
  JSBLDM  TEXT NOT NULL DEFAULT '',
  YNSSDE  MONEY NOT NULL DEFAULT 0,
  SL      MONEY NOT NULL DEFAULT 0,
  YNSE    MONEY NOT NULL DEFAULT 0,
  XZCS    INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (WYID, XZCS)
);
CREATE INDEX VKGXHLMXBBG_QYID ON VKGXHLMXBBG (QYID);
