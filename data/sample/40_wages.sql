-- Sample wage records of the sample agent for income month 202402: regular
-- wages of the residents 1001-1004 (pension 8 %, medical 2 %, unemployment
-- 0.5 %, housing fund 12 % of the income) and foreign personnel's wages of
-- 1006 and 1007 (paid inside the country for income from inside, working
-- every day of the month inside, housing and meal allowances exempt). All
-- are taxed tax-inclusive with the standard of 5000 and the monthly table in
-- force then; no record claims the home-leave expense.
INSERT INTO ZCGZXJMXB (KJYWRID, NSRID, SDXM, SDYF, KJYF, GH, XM, ZZLX, ZZHM, QSRQ, ZZRQ, SRE_CJ, SRE, SKFDFS, FYKCBZ, MSXMHJ, YNSSDE, SL, SSKCS, YNSE, SJYNSE, SRE_SF, CBBZ,
                       YLBX, YLOBX, SYBX, ZFGJJ, ZYKCZFGJJ, QT, MSSD, SQKCXMHJ, NJGRBF, YXKCSF) VALUES
  (1, '1001', '0101', '202402', '202402', '001', '张伟', '201', '110101198003151239', '2024-02-01', '2024-02-29', 12000.00, 12000.00, 1, 5000.00, 7700.00, 4300.00, 10.00, 210.00, 220.00, 220.00, 9080.00, 0,
   960.00, 240.00, 60.00, 1440.00, 1440.00, 0.00, 0.00, 2700.00, 0.00, 0.00),
  (1, '1002', '0101', '202402', '202402', '002', '王芳', '201', '110101198507220023', '2024-02-01', '2024-02-29', 8500.00, 8500.00, 1, 5000.00, 6912.50, 1587.50, 3.00, 0.00, 47.63, 47.63, 6539.87, 0,
   680.00, 170.00, 42.50, 1020.00, 1020.00, 0.00, 0.00, 1912.50, 0.00, 0.00),
  (1, '1003', '0101', '202402', '202402', '003', '李娜', '201', '310101199011110041', '2024-02-01', '2024-02-29', 6200.00, 6200.00, 1, 5000.00, 6395.00, 0.00, 3.00, 0.00, 0.00, 0.00, 4805.00, 0,
   496.00, 124.00, 31.00, 744.00, 744.00, 0.00, 0.00, 1395.00, 0.00, 0.00),
  (1, '1004', '0101', '202402', '202402', '004', '刘洋', '201', '440301197512050017', '2024-02-01', '2024-02-29', 15000.00, 15000.00, 1, 5000.00, 8375.00, 6625.00, 10.00, 210.00, 452.50, 452.50, 11172.50, 0,
   1200.00, 300.00, 75.00, 1800.00, 1800.00, 0.00, 0.00, 3375.00, 0.00, 0.00);

INSERT INTO WJRYXJMXB (KJYWRID, NSRID, SDXM, SDYF, KJYF, GH, XM, ZZLX, ZZHM, QSRQ, ZZRQ, SRE_CJ, SRE, SKFDFS, FYKCBZ, MSXMHJ, YNSSDE, SL, SSKCS, YNSE, SJYNSE, SRE_SF, CBBZ,
                       MSSD, SYGS, DYTS, JNTS, JNSDJNZF, SRE_JN, ZFBT, HSBT, TQF) VALUES
  (1, '1006', '0102', '202402', '202402', '006', 'Patrick O''Brien', '227', 'P12345678', '2024-02-01', '2024-02-29', 30000.00, 30000.00, 1, 5000.00, 9000.00, 21000.00, 20.00, 1410.00, 2790.00, 2790.00, 27210.00, 0,
   4000.00, 1, 29, 29, 30000.00, 30000.00, 3000.00, 1000.00, 0.00),
  (1, '1007', '0102', '202402', '202402', '007', '山田太郎', '227', 'TK9876543', '2024-02-01', '2024-02-29', 25000.00, 25000.00, 1, 5000.00, 9000.00, 16000.00, 20.00, 1410.00, 1790.00, 1790.00, 23210.00, 0,
   4000.00, 1, 29, 29, 25000.00, 25000.00, 3000.00, 1000.00, 0.00);
