-- Import rules of the regional dividend report's two registers (rule key:
-- the register's table, file kind 1: spreadsheets): the columns their
-- exports write, so that an exported file reads back as it was.
INSERT OR REPLACE INTO DRGZB (GZJM, GZLX, GZNR) VALUES
  ('VKQYXXB', 1, '1|股票代码|上市公司简称|纳税人编码|是否有效'),
  ('VKGXHLMXB', 1, '1|股票代码|上市公司简称|纳税人编码|所得期间|收入额|计税比例|应纳税所得额|税率|应纳税额');
