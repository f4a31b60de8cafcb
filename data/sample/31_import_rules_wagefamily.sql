-- Import rules of the other wage-family tables (see 30_import_rules.sql for
-- the stored form): the taxpayer, the amount as entered, the bearing method
-- and the values each category's tax needs besides.
INSERT OR REPLACE INTO DRGZB (GZJM, GZLX, GZNR) VALUES
  ('WZSGRSYJJB', 0, '1|工号|姓名|证照类型|证照号码|录入金额|税款负担方式|当月境内工作天数'),
  ('WZSGRSYJJB', 1, '1|工号|姓名|证照类型|证照号码|录入金额|税款负担方式|当月境内工作天数'),
  ('JCHTBCB', 0, '1|工号|姓名|证照类型|证照号码|录入金额|税款负担方式|基本养老保险金|基本医疗保险金|失业保险金|住房公积金|免税所得|实际工作年限数'),
  ('JCHTBCB', 1, '1|工号|姓名|证照类型|证照号码|录入金额|税款负担方式|基本养老保险金|基本医疗保险金|失业保险金|住房公积金|免税所得|实际工作年限数'),
  ('GPQQXQSRMXB', 0, '1|工号|姓名|证照类型|证照号码|录入金额|税款负担方式|规定月份数'),
  ('GPQQXQSRMXB', 1, '1|工号|姓名|证照类型|证照号码|录入金额|税款负担方式|规定月份数'),
  ('TQTXBTB', 0, '1|工号|姓名|证照类型|证照号码|录入金额|税款负担方式|分摊月份数'),
  ('TQTXBTB', 1, '1|工号|姓名|证照类型|证照号码|录入金额|税款负担方式|分摊月份数'),
  ('NJLQB', 0, '1|工号|姓名|证照类型|证照号码|所得项目|录入金额|税款负担方式|已完税缴费额|全部缴费额|分摊月份数'),
  ('NJLQB', 1, '1|工号|姓名|证照类型|证照号码|所得项目|录入金额|税款负担方式|已完税缴费额|全部缴费额|分摊月份数');
