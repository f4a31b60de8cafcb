-- The import rules of the two halves of the month's withholding report
-- (rule keys KJSDSBGB_China and KJSDSBGB_Foreign, file kinds 0 text and 1
-- spreadsheet): the taxpayer, the income item (each row goes to the
-- category of its item), the amount as entered and the bearing method; the
-- foreign half also the years of residence in China.
INSERT OR REPLACE INTO DRGZB (GZJM, GZLX, GZNR) VALUES
  ('KJSDSBGB_China', 0, '1|工号|姓名|证照类型|证照号码|所得项目|录入金额|税款负担方式'),
  ('KJSDSBGB_China', 1, '1|工号|姓名|证照类型|证照号码|所得项目|录入金额|税款负担方式'),
  ('KJSDSBGB_Foreign', 0, '1|工号|姓名|证照类型|证照号码|在华居住年数|所得项目|录入金额|税款负担方式'),
  ('KJSDSBGB_Foreign', 1, '1|工号|姓名|证照类型|证照号码|在华居住年数|所得项目|录入金额|税款负担方式');
