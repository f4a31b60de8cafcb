-- The commercial health insurance register: one row per tax-preferred
-- policy (its identification code SYSBM) of a person (NSRID) in an income
-- month SDYF for one report BBLB ("SB0603" the withholding report,
-- "SB0611" the special-industry wage report). Dates are "yyyy-mm-dd"
-- texts; the amounts are written with two decimals.
--
-- A row is identified by agent, code, month and report: the unique index
-- refuses a second row of that key, and serves the keyed updates and
-- deletes and the load of an agent's rows. SYJKBXMXB_CODE serves the check
-- of a code against the agent's other persons, SYJKBXMXB_NSR the month's
-- rows of a person (the dirty-data pass and its delete).
CREATE TABLE SYJKBXMXB (
  KJYWRID INTEGER NOT NULL,
  SYSBM   TEXT NOT NULL,
  SDYF    TEXT NOT NULL,
  NSRID   TEXT NOT NULL,
  QSRQ    DATE,
  ZZRQ    DATE,
  BBLB    TEXT NOT NULL,
  BZ      TEXT NOT NULL DEFAULT '',
  NDBF    MONEY NOT NULL DEFAULT 0,
  YDBF    MONEY NOT NULL DEFAULT 0,
  BQKCJE  MONEY NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX SYJKBXMXB_KEY ON SYJKBXMXB (KJYWRID, SYSBM, SDYF, BBLB);
CREATE INDEX SYJKBXMXB_CODE ON SYJKBXMXB (KJYWRID, SYSBM, NSRID);
CREATE INDEX SYJKBXMXB_NSR ON SYJKBXMXB (KJYWRID, SDYF, BBLB, NSRID);
