-- The reduction and tax-treaty matters of the declarations: the attachment
-- rows the employer fills in, one per detail record and key, and the work
-- tables the module builds for one agent and month.
--
-- A stored row's key is the withholding agent KJYWRID, the taxpayer NSRID,
-- the income month SDYF, the income item SDXM and FGZXJID, the record id
-- WYID of the non-wage detail row (empty for the other detail tables). The
-- reduction amount is never stored here: it is the detail record's.

-- Reduction matters of the withholding report (every income item but
-- special-industry wages): matter JMSXDM and nature JMXZDM.
CREATE TABLE KJSDSJMSXB (
  KJYWRID INTEGER NOT NULL,
  NSRID   TEXT NOT NULL,
  SDYF    TEXT NOT NULL,
  SDXM    TEXT NOT NULL,
  FGZXJID TEXT NOT NULL DEFAULT '',
  JMSXDM  TEXT NOT NULL DEFAULT '',
  JMXZDM  TEXT NOT NULL DEFAULT ''
);
CREATE UNIQUE INDEX KJSDSJMSXB_KEY ON KJSDSJMSXB (KJYWRID, NSRID, SDYF, SDXM, FGZXJID);
CREATE INDEX KJSDSJMSXB_MONTH ON KJSDSJMSXB (KJYWRID, SDYF);

-- Reduction matters of the special-industry wage report.
CREATE TABLE TSHYJMSXB (
  KJYWRID INTEGER NOT NULL,
  NSRID   TEXT NOT NULL,
  SDYF    TEXT NOT NULL,
  SDXM    TEXT NOT NULL,
  FGZXJID TEXT NOT NULL DEFAULT '',
  JMSXDM  TEXT NOT NULL DEFAULT '',
  JMXZDM  TEXT NOT NULL DEFAULT ''
);
CREATE UNIQUE INDEX TSHYJMSXB_KEY ON TSHYJMSXB (KJYWRID, NSRID, SDYF, SDXM, FGZXJID);
CREATE INDEX TSHYJMSXB_MONTH ON TSHYJMSXB (KJYWRID, SDYF);

-- Tax-treaty matters: treaty content XDNRDM, the treaty and article as free
-- text SSXDMCJTK or as treaty code SSXDDM and article SSXDTK, and the
-- treaty's matter and nature codes.
CREATE TABLE SSXDSXB (
  KJYWRID    INTEGER NOT NULL,
  NSRID      TEXT NOT NULL,
  SDYF       TEXT NOT NULL,
  SDXM       TEXT NOT NULL,
  FGZXJID    TEXT NOT NULL DEFAULT '',
  XDNRDM     TEXT NOT NULL DEFAULT '',
  SSXDMCJTK  TEXT NOT NULL DEFAULT '',
  SSXDDM     TEXT NOT NULL DEFAULT '',
  SSXDTK     TEXT NOT NULL DEFAULT '',
  SSXDJMSXDM TEXT NOT NULL DEFAULT '',
  SSXDJMXZDM TEXT NOT NULL DEFAULT ''
);
CREATE UNIQUE INDEX SSXDSXB_KEY ON SSXDSXB (KJYWRID, NSRID, SDYF, SDXM, FGZXJID);
CREATE INDEX SSXDSXB_MONTH ON SSXDSXB (KJYWRID, SDYF);

-- The work tables. The module drops and rebuilds both for one agent and
-- month (IJMXXManager.Init) from the month's detail records: JMSXLSB every
-- record with a reduction amount, SSXDSXLSB the royalty and interest records
-- taxed at a rate other than 20 %. They start empty here.
CREATE TABLE JMSXLSB (
  KJYWRID INTEGER,
  WYID    TEXT,
  NSRID   TEXT,
  SDYF    TEXT,
  SDXM    TEXT,
  JMSE    MONEY
);
CREATE TABLE SSXDSXLSB (
  KJYWRID INTEGER,
  WYID    TEXT,
  NSRID   TEXT,
  SDYF    TEXT,
  SDXM    TEXT,
  YNSSDE  MONEY,
  SL      REAL
);

-- The agent and month the work tables were last built for: at most one row,
-- written last by the rebuild. Without it, or for another agent or month,
-- the module takes the work tables for no month's.
CREATE TABLE JMXXLSBXX (
  KJYWRID INTEGER NOT NULL,
  SDYF    TEXT NOT NULL
);
