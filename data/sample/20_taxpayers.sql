-- The sample agent's departments and eight taxpayers with their change
-- records for 2024-01 to 2024-12 and 2026-01 to 2026-12:
--   1001-1004  residents of China, usable in every month;
--   1005       left at the end of 2024: abnormal (NSRZT 1) in 202412, no 2026 months;
--   1006, 1007 foreign nationals (passports), foreigners' deduction standard;
--   1008       joined in 2026, special industry, not an employee.
INSERT INTO BMXXB (KJYWRID, BMID, BMMC) VALUES
  (1, '01', '研发部'),
  (1, '02', '市场部'),
  (1, '03', '财务部');

INSERT INTO NSRJCXXZB (KJYWRID, NSRID, GH, XM, ZZLX, ZZHM, GJ, GZDW, BMID, XB, CSRQ, NSRZT,
                       SFGY, SFCJLSGL, SFGDTZZ, NSRLX, YHZH, SFFJJC, SFWJBZ, SFWJR, SFTDHY) VALUES
  (1, '1001', '001', '张伟', '201', '110101198003151239', '156', '示例科技有限公司', '01', 1, '1980-03-15', 0, 1, 0, 0, 1, '6222020200000001', 0, 0, 0, 0),
  (1, '1002', '002', '王芳', '201', '110101198507220023', '156', '示例科技有限公司', '01', 2, '1985-07-22', 0, 1, 0, 0, 1, '6222020200000002', 0, 0, 0, 0),
  (1, '1003', '003', '李娜', '201', '310101199011110041', '156', '示例科技有限公司', '02', 2, '1990-11-11', 0, 1, 1, 0, 1, '6222020200000003', 0, 0, 0, 0),
  (1, '1004', '004', '刘洋', '201', '440301197512050017', '156', '示例科技有限公司', '02', 1, '1975-12-05', 0, 1, 0, 1, 2, '6222020200000004', 0, 0, 0, 0),
  (1, '1005', '005', '陈刚', '201', '320102199504180038', '156', '示例科技有限公司', '03', 1, '1995-04-18', 1, 1, 0, 0, 1, '6222020200000005', 0, 0, 0, 0),
  (1, '1006', '006', 'Patrick O''Brien', '227', 'P12345678', '840', '示例科技有限公司', '01', 1, '1978-06-30', 0, 1, 0, 0, 2, '6222020200000006', 1, 1, 1, 0),
  (1, '1007', '007', '山田太郎', '227', 'TK9876543', '392', '示例科技有限公司', '02', 1, '1982-09-09', 0, 1, 0, 0, 1, '6222020200000007', 0, 1, 1, 0),
  (1, '1008', '008', '赵强', '201', '510107198809010059', '156', '示例科技有限公司', '03', 1, '1988-09-01', 0, 0, 0, 0, 1, '6222020200000008', 0, 0, 0, 1);

-- Every month of both years for the taxpayers present throughout.
WITH RECURSIVE m(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM m WHERE n < 12),
  months(sdyf) AS (SELECT '2024' || printf('%02d', n) FROM m
                   UNION ALL SELECT '2026' || printf('%02d', n) FROM m)
INSERT INTO NSRJCXXBDB (KJYWRID, NSRID, SDYF, NSRZT, SFGY, SFCJLSGL, SFGDTZZ)
SELECT t.KJYWRID, t.NSRID, months.sdyf, 0, t.SFGY, t.SFCJLSGL, t.SFGDTZZ
FROM NSRJCXXZB t, months
WHERE t.KJYWRID = 1 AND t.NSRID IN ('1001', '1002', '1003', '1004', '1006', '1007');

-- 1005: normal until 202411, abnormal in 202412.
WITH RECURSIVE m(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM m WHERE n < 12)
INSERT INTO NSRJCXXBDB (KJYWRID, NSRID, SDYF, NSRZT, SFGY, BZ)
SELECT 1, '1005', '2024' || printf('%02d', n), CASE WHEN n = 12 THEN 1 ELSE 0 END, 1,
       CASE WHEN n = 12 THEN '离职' ELSE '' END
FROM m;

-- 1008: the months of 2026, not an employee.
WITH RECURSIVE m(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM m WHERE n < 12)
INSERT INTO NSRJCXXBDB (KJYWRID, NSRID, SDYF, NSRZT, SFGY)
SELECT 1, '1008', '2026' || printf('%02d', n), 0, 0 FROM m;
