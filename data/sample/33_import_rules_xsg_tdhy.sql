-- Import rules of the restricted-share transfers and the special-industry
-- annual wages (see 30_import_rules.sql for the form): the taxpayer and the
-- values the record's computation starts from.
INSERT OR REPLACE INTO DRGZB (GZJM, GZLX, GZNR) VALUES
  ('XSGZRSDB', 0, '1|姓名|证照类型|证照号码|证券帐户号|股票代码|股票名称|转让股数|每股计税价格|限售股原值|合理税费'),
  ('XSGZRSDB', 1, '1|姓名|证照类型|证照号码|证券帐户号|股票代码|股票名称|转让股数|每股计税价格|限售股原值|合理税费'),
  ('TSHYGZXJB', 0, '1|姓名|证照类型|证照号码|清算月份起|清算月份止|录入金额|基本养老保险金|基本医疗保险金|失业保险金|住房公积金|其它|免税所得|费用扣除标准|已缴税额'),
  ('TSHYGZXJB', 1, '1|姓名|证照类型|证照号码|清算月份起|清算月份止|录入金额|基本养老保险金|基本医疗保险金|失业保险金|住房公积金|其它|免税所得|费用扣除标准|已缴税额');
