-- A withholding report whose months 202402 and 202403 were declared (revision
-- 0, feedback 3, payment 1) and then corrected (revision 1, the newest): the
-- change table holds the earlier declaration of each under revision 1. Taxpayer
-- 1001 has two periods of regular wages in each month, so four rows of one
-- taxpayer and item; 1002 was declared in 202403 and has no current row, 1003
-- is new in 202403. 202401 was never corrected: its change-table row is stale.
INSERT INTO SBZB (KJYWRID, SDYF, BBLB, XZCS, SBBZ, SBFKBZ, KKFKBZ) VALUES
  (1, '202402', 'SB0603', 0, 1, 3, 1),
  (1, '202402', 'SB0603', 1, 0, 0, 0),
  (1, '202403', 'SB0603', 0, 1, 3, 1),
  (1, '202403', 'SB0603', 1, 0, 0, 0);

INSERT INTO KJSDSBGB (KJYWRID, NSRID, SDXM, SDYF, KJYF, QSRQ, ZZRQ, SRE, YNSE, SJYNSE) VALUES
  (1, '1001', '0101', '202401', '202402', '2024-01-01', '2024-01-31',  9000,  90,  90),
  (1, '1001', '0101', '202402', '202403', '2024-02-01', '2024-02-15',  6000, 100, 100),
  (1, '1001', '0101', '202402', '202403', '2024-02-16', '2024-02-29',  7000, 200, 200),
  (1, '1001', '0101', '202403', '202404', '2024-03-01', '2024-03-15',  8000, 300, 300),
  (1, '1001', '0101', '202403', '202404', '2024-03-16', '2024-03-31',  9000, 400, 400),
  (1, '1003', '0101', '202403', '202404', '2024-03-01', '2024-03-31', 12000, 500, 500);

INSERT INTO KJSDSBGBBG (KJYWRID, NSRID, SDXM, SDYF, KJYF, QSRQ, ZZRQ, SRE, YNSE, SJYNSE, XZCS) VALUES
  (1, '1001', '0101', '202401', '202402', '2024-01-01', '2024-01-31',  9000,  99,  99, 0),
  (1, '1001', '0101', '202402', '202403', '2024-02-01', '2024-02-15',  6000,  10,  10, 1),
  (1, '1001', '0101', '202402', '202403', '2024-02-16', '2024-02-29',  7000,  20,  20, 1),
  (1, '1001', '0101', '202403', '202404', '2024-03-01', '2024-03-15',  8000,  30,  30, 1),
  (1, '1001', '0101', '202403', '202404', '2024-03-16', '2024-03-31',  9000,  40,  40, 1),
  (1, '1001', '0101', '202403', '202404', '2024-03-01', '2024-03-15',  8000,  77,  77, 0),
  (1, '1002', '0101', '202403', '202404', '2024-03-01', '2024-03-31', 10000,  50,  50, 1);
