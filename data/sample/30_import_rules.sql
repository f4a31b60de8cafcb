-- Import rules by rule key (a manager's GetImportRuleKey: by default its table
-- name) and file kind (GZLX 0 text files, 1 spreadsheets). The stored text is
-- the header flag ("1": the first file row holds captions), one separator
-- character and the rule body: the caption of the column each file column
-- fills, in file order, separated by "|", "不导入" for a column to skip.
INSERT OR REPLACE INTO DRGZB (GZJM, GZLX, GZNR) VALUES
  ('TESTMXB', 0, '1|证照类型|证照号码|姓名|所得项目|收入额|减除费用|所得期间起|所得期间止'),
  ('TESTMXB', 1, '1|证照类型|证照号码|姓名|所得项目|收入额|减除费用|所得期间起|所得期间止');

-- Regular monthly wages: the columns of the sample wage file.
INSERT OR REPLACE INTO DRGZB (GZJM, GZLX, GZNR) VALUES
  ('ZCGZXJMXB', 0, '1|工号|姓名|证照类型|证照号码|录入金额|基本养老保险金|基本医疗保险金|失业保险金|住房公积金|税款负担方式'),
  ('ZCGZXJMXB', 1, '1|工号|姓名|证照类型|证照号码|录入金额|基本养老保险金|基本医疗保险金|失业保险金|住房公积金|税款负担方式');

-- The other wage-family tables: the taxpayer, the amount as entered and the
-- bearing method.
INSERT OR REPLACE INTO DRGZB (GZJM, GZLX, GZNR) VALUES
  ('WJRYXJMXB', 0, '1|工号|姓名|证照类型|证照号码|录入金额|税款负担方式'),
  ('WJRYXJMXB', 1, '1|工号|姓名|证照类型|证照号码|录入金额|税款负担方式'),
  ('QNYCXSR', 0, '1|工号|姓名|证照类型|证照号码|录入金额|税款负担方式'),
  ('QNYCXSR', 1, '1|工号|姓名|证照类型|证照号码|录入金额|税款负担方式'),
  ('NTBCB', 0, '1|工号|姓名|证照类型|证照号码|录入金额|税款负担方式'),
  ('NTBCB', 1, '1|工号|姓名|证照类型|证照号码|录入金额|税款负担方式'),
  ('QYNJB', 0, '1|工号|姓名|证照类型|证照号码|录入金额|税款负担方式'),
  ('QYNJB', 1, '1|工号|姓名|证照类型|证照号码|录入金额|税款负担方式');
