-- The sample withholding agent and its local figures, one row each July from
-- 2018 to 2026: the housing-fund cap and the annuity cap are 12 % and 4 % of
-- three times the average monthly wage, the average yearly wage twelve times it.
INSERT INTO KJYWRXXB (KJYWRID, KJYWRBM, KJYWRMC, NSRSBH, SFSSGS, SFFJJC, NJSBZG)
VALUES (1, '110108000001', '示例科技有限公司', '91110108MA00000001', 0, 0, 1);

INSERT INTO KJYWRDFCSB (KJYWRID, QSYF, ZFGJJSX, PJYGZ, NJSX, MSPJGZ) VALUES
  (1, '201807', 3420.00,  9500.00, 1140.00, 114000.00),
  (1, '201907', 3600.00, 10000.00, 1200.00, 120000.00),
  (1, '202007', 3780.00, 10500.00, 1260.00, 126000.00),
  (1, '202107', 3960.00, 11000.00, 1320.00, 132000.00),
  (1, '202207', 4140.00, 11500.00, 1380.00, 138000.00),
  (1, '202307', 4320.00, 12000.00, 1440.00, 144000.00),
  (1, '202407', 4500.00, 12500.00, 1500.00, 150000.00),
  (1, '202507', 4680.00, 13000.00, 1560.00, 156000.00),
  (1, '202607', 4860.00, 13500.00, 1620.00, 162000.00);
