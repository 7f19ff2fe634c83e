-- Tables, indexes and the movement view for the embedded SQLite database.
-- postgres.sql builds the same tables, columns and keys for the server.
-- Names stay unquoted so statements may write them in any case.
-- Dates are ISO text ('YYYY-MM-DD' or 'YYYY-MM-DD HH:MM:SS'), flags 0/1.
-- No foreign keys: the business objects keep the relations and delete in their own order.

-- ===================== master data =====================

-- Items (products, parts, materials) in a tree of 5-digit code groups.
CREATE TABLE JC_WPINFO (
  ID          INTEGER PRIMARY KEY,
  WP_NO       VARCHAR(20),
  WP_MC       VARCHAR(100),
  WP_XH       VARCHAR(60),
  WP_GG       VARCHAR(30),
  WP_JLDW     VARCHAR(10),
  WP_CCBM     VARCHAR(25),
  WP_SJBM     VARCHAR(25),
  WP_CS       INTEGER,
  WP_XJCS     INTEGER,
  WP_LSJG     NUMERIC(18,4),
  WP_TYF      INTEGER NOT NULL DEFAULT 0,
  WP_SFXJ     VARCHAR(1),
  WP_CBJG     NUMERIC(18,4),
  WP_RGFY     NUMERIC(18,4),
  WP_BZ       VARCHAR(200),
  WP_ISCPF    INTEGER NOT NULL DEFAULT 0,
  wp_fdbl     NUMERIC(9,2),
  wp_cpbz     VARCHAR(20),
  wp_x1       NUMERIC(18,4),
  wp_x2       NUMERIC(18,4),
  wp_x3       NUMERIC(18,4),
  wp_x4       NUMERIC(18,4),
  wp_cl       VARCHAR(10),
  wp_cplb     VARCHAR(20),
  wp_gyid     INTEGER,
  wp_mjbh     VARCHAR(20),
  wp_gxbh     VARCHAR(8),
  wp_dj       NUMERIC(18,4),
  wp_dywpid   INTEGER,
  wp_yl       NUMERIC(18,4),
  wp_fzdw     VARCHAR(10)
);
CREATE INDEX ix_wpinfo_sjbm ON JC_WPINFO (WP_SJBM);
CREATE INDEX ix_wpinfo_ccbm ON JC_WPINFO (WP_CCBM);
-- a route step save rewrites the quotas of every item on the route
CREATE INDEX ix_wpinfo_gyid ON JC_WPINFO (wp_gyid);
-- an item that is the material of another cannot be deleted
CREATE INDEX ix_wpinfo_dywpid ON JC_WPINFO (wp_dywpid);

-- Processes. No unique index on (GXMC, gzmc): the process object tests it
-- after the write and must be the one to report the duplicate.
CREATE TABLE JC_GXINFO (
  GXBH        VARCHAR(8) NOT NULL PRIMARY KEY,
  GXMC        VARCHAR(50),
  xsgz        INTEGER,
  gzmc        VARCHAR(20),
  ljmc        VARCHAR(50),
  whf         INTEGER NOT NULL DEFAULT 0
);
-- the process object counts repeats of the work content after each write
CREATE INDEX ix_gxinfo_mc ON JC_GXINFO (GXMC);

-- Process routes. A route named '无' means "no route".
CREATE TABLE JC_GYINFO (
  ID          INTEGER PRIMARY KEY,
  GY_GYMC     VARCHAR(100),
  gy_gyth     VARCHAR(60),
  gy_ljmc     VARCHAR(200)
);

-- Route steps, always read in gy_xh order.
CREATE TABLE JC_GXGY (
  ID          INTEGER PRIMARY KEY,
  GY_fID      INTEGER,
  GY_GXBH     VARCHAR(8),
  gy_xh       INTEGER,
  gy_de       NUMERIC(18,6),
  gy_sj       INTEGER
);
CREATE INDEX ix_gxgy_route ON JC_GXGY (GY_fID, gy_xh);
-- a process named by a route step cannot be deleted
CREATE INDEX ix_gxgy_gxbh ON JC_GXGY (GY_GXBH);

-- Per-item piece rates. Not unique on (GXBH, WPID): rows with WPID 0 are the
-- batch route update's working list and may repeat a process.
CREATE TABLE JC_GXDEINFO (
  AUTOID      INTEGER PRIMARY KEY AUTOINCREMENT,
  GXBH        VARCHAR(8),
  WPID        INTEGER,
  DJJE        NUMERIC(18,6),
  BFJE        NUMERIC(18,6)
);
CREATE INDEX ix_gxdeinfo_gx_wp ON JC_GXDEINFO (GXBH, WPID);
-- every item save brings its quotas in line with its route, by WPID alone
CREATE INDEX ix_gxdeinfo_wp ON JC_GXDEINFO (WPID);

-- Outsourcing fees under a quota, per outside unit.
CREATE TABLE JC_WHDEINFO (
  autoid      INTEGER PRIMARY KEY AUTOINCREMENT,
  sub_fid     INTEGER,
  sub_rybh    VARCHAR(5),
  sub_jqgz    NUMERIC(18,4),
  sub_zlf     INTEGER NOT NULL DEFAULT 0,
  sub_djrq    TEXT
);
CREATE INDEX ix_whdeinfo_fid ON JC_WHDEINFO (sub_fid);
CREATE INDEX ix_whdeinfo_rybh ON JC_WHDEINFO (sub_rybh);

-- Partner units (G supplier, K customer) in a tree like the items.
CREATE TABLE JC_DWINFO (
  ID          INTEGER PRIMARY KEY,
  dw_no       VARCHAR(20),
  dw_mc       VARCHAR(40),
  dw_lxr      VARCHAR(20),
  dw_lxdh     VARCHAR(20),
  dw_lx       VARCHAR(1),
  dw_sjbm     VARCHAR(25),
  dw_bcbm     VARCHAR(25),
  dw_sfxj     VARCHAR(1)
);
-- the unit object refuses a repeated name before it writes; this is the backstop
CREATE UNIQUE INDEX ux_dwinfo_mc ON JC_DWINFO (dw_mc);
CREATE INDEX ix_dwinfo_sjbm ON JC_DWINFO (dw_sjbm);
CREATE INDEX ix_dwinfo_bcbm ON JC_DWINFO (dw_bcbm);

-- Workers and outside processing units (iswxdwf = 1).
CREATE TABLE JC_RYINFO (
  rybh        VARCHAR(5) NOT NULL PRIMARY KEY,
  ryxm        VARCHAR(20),
  iswxdwf     INTEGER NOT NULL DEFAULT 0
);
-- production rows name people by ryxm and look the number up by it,
-- so a non-empty name may belong to one person only
CREATE UNIQUE INDEX ux_ryinfo_xm ON JC_RYINFO (ryxm) WHERE ryxm IS NOT NULL AND ryxm <> '';

-- Warehouses.
CREATE TABLE JC_CKINFO (
  ID          INTEGER PRIMARY KEY,
  CK_NO       VARCHAR(5),
  CK_MC       VARCHAR(20)
);

-- Payment accounts, a lookup list for stock notes.
CREATE TABLE JC_ZKINFO (
  ID          INTEGER PRIMARY KEY,
  zk_mc       VARCHAR(20),
  zk_lx       VARCHAR(1)
);

-- Colours. The chooser hands back the second column, so YS must not come
-- first. The list is edited straight in a grid, hence an identity key.
CREATE TABLE JC_YSINFO (
  autoid      INTEGER PRIMARY KEY AUTOINCREMENT,
  YS          VARCHAR(20)
);

-- Staff members; kh_isczy marks those who may log in, kh_no '00' is the administrator.
-- kh_ps holds an Argon2id hash string (about 100 characters), hence 255.
CREATE TABLE kh_yhyinfo (
  autoid      INTEGER PRIMARY KEY AUTOINCREMENT,
  kh_no       VARCHAR(2),
  kh_xm       VARCHAR(10),
  kh_lxdw     VARCHAR(20),
  kh_qy       VARCHAR(10),
  kh_ps       VARCHAR(255),
  kh_isczy    INTEGER NOT NULL DEFAULT 0,
  kh_qx       VARCHAR(20),
  kh_iscx     INTEGER NOT NULL DEFAULT 0,
  kh_isgly    INTEGER NOT NULL DEFAULT 0
);
-- the login finds an operator by name, ignoring letter case, so operators'
-- names must not repeat
CREATE UNIQUE INDEX ux_yhyinfo_xm ON kh_yhyinfo (LOWER(kh_xm)) WHERE kh_isczy = 1;

-- ===================== production =====================

-- Production task sheets.
CREATE TABLE SC_RWD (
  ID          INTEGER PRIMARY KEY,
  RWDH        VARCHAR(20),
  XDRQ        TEXT,
  WPID        INTEGER,
  GYLXID      INTEGER,
  BZ          VARCHAR(50),
  JLSL        NUMERIC(18,4),
  JLKSRQ      TEXT,
  JLJSRQ      TEXT,
  SJWGSL      NUMERIC(18,4),
  ZT          INTEGER,
  wgzt        INTEGER,
  jltlsl      NUMERIC(18,4),
  hypsl       NUMERIC(18,4),
  pfsl        NUMERIC(18,4),
  sjtlsl      NUMERIC(18,4),
  scxh        INTEGER,
  cztksl      NUMERIC(18,4),
  zdy         VARCHAR(20),
  shy         VARCHAR(20),
  sjksrq      TEXT,
  sjwgrq      TEXT,
  gxbh        VARCHAR(8),
  scph        VARCHAR(20),
  scll        NUMERIC(18,4),
  scrk        NUMERIC(18,4),
  dywpid      INTEGER,
  clyl        NUMERIC(18,4),
  chk         INTEGER NOT NULL DEFAULT 0
);
-- the entry screen relies on a clash here to draw a fresh number and retry
CREATE UNIQUE INDEX ux_rwd_rwdh ON SC_RWD (RWDH);
CREATE INDEX ix_rwd_wpid ON SC_RWD (WPID);
-- available stock of a material sums the sheets made from it
CREATE INDEX ix_rwd_dywpid ON SC_RWD (dywpid);
CREATE INDEX ix_rwd_xdrq ON SC_RWD (XDRQ);
-- the progress search ranges over any one of the planned and actual dates
CREATE INDEX ix_rwd_jlksrq ON SC_RWD (JLKSRQ);
CREATE INDEX ix_rwd_jljsrq ON SC_RWD (JLJSRQ);
CREATE INDEX ix_rwd_sjksrq ON SC_RWD (sjksrq);
CREATE INDEX ix_rwd_sjwgrq ON SC_RWD (sjwgrq);

-- Process lines of a task sheet.
CREATE TABLE SC_RWDSUB (
  ID          INTEGER PRIMARY KEY,
  SUB_FID     INTEGER,
  SUB_GXBH    VARCHAR(8),
  SUB_JLKSRQ  TEXT,
  SUB_JLWGRQ  TEXT,
  SUB_JLSL    NUMERIC(18,4),
  SUB_TLSL    NUMERIC(18,4),
  SUB_ZPSL    NUMERIC(18,4),
  SUB_HYPSL   NUMERIC(18,4),
  SUB_PFSL    NUMERIC(18,4),
  SUB_BZ      VARCHAR(50),
  SUB_ZT      INTEGER,
  SUB_WHF     INTEGER NOT NULL DEFAULT 0,
  SUB_JSFS    INTEGER,
  SUB_JSKSRQ  TEXT,
  SUB_JSJSRQ  TEXT,
  SUB_LJSJ    NUMERIC(18,4),
  SUB_RWDH    VARCHAR(20),
  sub_wpid    INTEGER,
  sub_xdrq    TEXT,
  sub_endgx   INTEGER NOT NULL DEFAULT 0,
  sub_jltlsl  NUMERIC(18,4),
  sub_jgxh    INTEGER,
  sub_czy     VARCHAR(100),
  sub_cztksl  NUMERIC(18,4),
  sub_lrgz    NUMERIC(18,4),
  sub_jqbl    NUMERIC(18,4),
  sub_xssh    INTEGER,
  sub_bjh     INTEGER,
  sub_chk     INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ix_rwdsub_fid ON SC_RWDSUB (SUB_FID);
-- part numbering and the process summary look lines up by sheet number and process
CREATE INDEX ix_rwdsub_rwdh_gx ON SC_RWDSUB (SUB_RWDH, SUB_GXBH);
-- a process used by a line cannot be deleted; the in-and-out ledger of processes sums its
-- figures from this index alone
CREATE INDEX ix_rwdsub_gx_totals ON SC_RWDSUB (SUB_GXBH, sub_wpid, SUB_JLSL, SUB_TLSL, SUB_ZPSL, SUB_HYPSL, SUB_PFSL, sub_cztksl);
CREATE INDEX ix_rwdsub_xdrq ON SC_RWDSUB (sub_xdrq);

-- Issues to a worker or outside unit, per process line.
CREATE TABLE SC_LLD (
  ID          INTEGER PRIMARY KEY,
  SUB_FID     INTEGER,
  SUB_ZID     INTEGER,
  SUB_CZY     VARCHAR(20),
  SUB_FLRQ    TEXT,
  SUB_LLSL    NUMERIC(18,4),
  SUB_BZ      VARCHAR(50),
  SUB_WPID    INTEGER,
  SUB_GXBH    VARCHAR(8),
  SUB_RWDH    VARCHAR(20),
  sub_zl      NUMERIC(18,4),
  wh_fid      INTEGER,
  sub_rksl    NUMERIC(18,4),
  sub_flrq1   TEXT
);
CREATE INDEX ix_lld_fid ON SC_LLD (SUB_FID);
CREATE INDEX ix_lld_zid ON SC_LLD (SUB_ZID);
CREATE INDEX ix_lld_whfid ON SC_LLD (wh_fid);
CREATE INDEX ix_lld_flrq ON SC_LLD (SUB_FLRQ);
CREATE INDEX ix_lld_czy ON SC_LLD (SUB_CZY);
-- the outsourced lines not yet back in full, few at any time however long the history;
-- queries write the condition through OpenOutsourcedLines(), as the index must see it
CREATE INDEX ix_lld_whopen ON SC_LLD (wh_fid) WHERE wh_fid > 0 AND round(coalesce(SUB_LLSL,0),4) > round(coalesce(sub_rksl,0),4);

-- Intakes from a worker or outside unit, per process line, with the wage.
CREATE TABLE SC_RKD (
  ID          INTEGER PRIMARY KEY,
  SUB_FID     INTEGER,
  SUB_ZID     INTEGER,
  SUB_CZY     VARCHAR(20),
  SUB_RKRQ    TEXT,
  SUB_ZPSL    NUMERIC(18,4),
  SUB_HYPSL   NUMERIC(18,4),
  SUB_PFSL    NUMERIC(18,4),
  SUB_BZ      VARCHAR(50),
  SUB_WPID    INTEGER,
  SUB_GXBH    VARCHAR(8),
  SUB_RWDH    VARCHAR(20),
  sub_jqgz    NUMERIC(18,6),
  sub_ljsj    NUMERIC(18,4),
  sub_jsfs    INTEGER,
  sub_zl      NUMERIC(18,4),
  sub_jqdj    NUMERIC(18,4),
  sub_cztksl  NUMERIC(18,4),
  sub_gzsh    INTEGER,
  sub_lrgz    NUMERIC(18,4),
  sub_pfkk    NUMERIC(18,4),
  sub_jqbl    NUMERIC(18,4),
  sub_rkrq1   TEXT
);
CREATE INDEX ix_rkd_fid ON SC_RKD (SUB_FID);
CREATE INDEX ix_rkd_zid ON SC_RKD (SUB_ZID);
-- the wage audit selects a pay period by intake date
CREATE INDEX ix_rkd_rkrq ON SC_RKD (SUB_RKRQ);
CREATE INDEX ix_rkd_czy ON SC_RKD (SUB_CZY);

-- Worker ledger: one row per issue and per intake.
CREATE TABLE SC_DZ (
  autoid      INTEGER PRIMARY KEY AUTOINCREMENT,
  DZ_ZID      INTEGER,
  dz_fid      INTEGER,
  dz_lx       VARCHAR(10),
  dz_rq       TEXT,
  dz_rwdh     VARCHAR(20),
  dz_czy      VARCHAR(20),
  dz_wpid     INTEGER,
  dz_gxbh     VARCHAR(8),
  dz_llsl     NUMERIC(18,4),
  dz_zpsl     NUMERIC(18,4),
  dz_hypsl    NUMERIC(18,4),
  dz_pfsl     NUMERIC(18,4),
  dz_cztksl   NUMERIC(18,4)
);
CREATE INDEX ix_dz_zid ON SC_DZ (DZ_ZID);
CREATE INDEX ix_dz_czy_rq ON SC_DZ (dz_czy, dz_rq);
-- the worker ledger summary groups every entry by worker, process and item from this index alone
CREATE INDEX ix_dz_totals ON SC_DZ (dz_czy, dz_gxbh, dz_wpid, dz_llsl, dz_zpsl, dz_hypsl, dz_pfsl, dz_cztksl);
-- the process ledger detail reads one part at one process in entry order
CREATE INDEX ix_dz_wpid_gxbh ON SC_DZ (dz_wpid, dz_gxbh, autoid);
-- an issue or intake replaces its own ledger row when saved again
CREATE INDEX ix_dz_fid ON SC_DZ (dz_fid, dz_lx);

-- Processing plans of the card line.
CREATE TABLE SC_JHJGD (
  ID          INTEGER PRIMARY KEY,
  XDRQ        TEXT,
  WPID        INTEGER,
  JHSL        NUMERIC(18,4),
  JHWGRG      TEXT,
  djzt        INTEGER
);

-- Processing cards, one per process of a plan.
CREATE TABLE GX_GXJG (
  ID          INTEGER PRIMARY KEY,
  FID         INTEGER,
  JG_NO       VARCHAR(20),
  wpid        INTEGER,
  gyid        INTEGER,
  gxbh        VARCHAR(8),
  xh          INTEGER,
  tyid        INTEGER,
  isendgx     INTEGER,
  iswhf       INTEGER NOT NULL DEFAULT 0,
  SC_XDRQ     TEXT,
  SC_SJHG     VARCHAR(10),
  SC_CPNO     VARCHAR(25),
  SC_JHSL     NUMERIC(18,4),
  SC_JHWGRQ   TEXT,
  SC_JSFS     VARCHAR(4),
  SC_SJ       NUMERIC(18,4),
  SC_QFR      VARCHAR(20),
  LY_FLRQ     TEXT,
  LY_RYBH     VARCHAR(5),
  LY_SFSL     NUMERIC(18,4),
  SJ_RQ       TEXT,
  SJ_SJSL     NUMERIC(18,4),
  SJ_SJZPSL   NUMERIC(18,4),
  SJ_SJHYSL   NUMERIC(18,4),
  SJ_PFSL     NUMERIC(18,4),
  SJ_TLSL     NUMERIC(18,4),
  SJ_TLYY     VARCHAR(50),
  SJ_BZ       VARCHAR(10),
  SJ_ZQXJL    VARCHAR(50),
  SJ_SLYJ     VARCHAR(50),
  SJ_SJY      VARCHAR(20),
  SJ_ZG       VARCHAR(20),
  RK_RKRQ     TEXT,
  RK_RKZPSL   NUMERIC(18,4),
  RK_RKHYSL   NUMERIC(18,4),
  RK_RKQXTL   NUMERIC(18,4),
  RK_BGY      VARCHAR(20),
  JQGZ        NUMERIC(18,4),
  SJGZ        NUMERIC(18,4),
  hgsl        NUMERIC(18,4),
  sc_wsf      INTEGER,
  ly_wsf      INTEGER,
  wsf         INTEGER,
  rk_wsf      INTEGER
);
-- a card always gets a number before it is written (typed or max+1)
CREATE UNIQUE INDEX ux_gxjg_jgno ON GX_GXJG (JG_NO);
CREATE INDEX ix_gxjg_fid ON GX_GXJG (FID);
-- route step edits are refused once a card uses the route
CREATE INDEX ix_gxjg_gyid ON GX_GXJG (gyid);

-- ===================== stock =====================

-- Stock document headers.
CREATE TABLE dbjl (
  ID          INTEGER PRIMARY KEY,
  DJLX        INTEGER,
  DWID        INTEGER,
  DJRQ        TEXT,
  sh          INTEGER,
  djbh        VARCHAR(20),
  bz          VARCHAR(50),
  ckid        INTEGER,
  zkid        INTEGER,
  sfje        NUMERIC(18,4),
  yhje        NUMERIC(18,4),
  zdr         VARCHAR(20),
  djmc        VARCHAR(20),
  shzt        INTEGER,
  fjsm        VARCHAR(30)
);
CREATE UNIQUE INDEX ux_dbjl_djbh ON dbjl (djbh);
CREATE INDEX ix_dbjl_ck_rq ON dbjl (ckid, DJRQ);
CREATE INDEX ix_dbjl_rq ON dbjl (DJRQ);
-- a unit's notes, also over a range of days
CREATE INDEX ix_dbjl_dw_rq ON dbjl (DWID, DJRQ);

-- Stock document lines; stock effect is sub_wpsl * sub_fg.
CREATE TABLE dbjlsub (
  autoid      INTEGER PRIMARY KEY AUTOINCREMENT,
  sub_id      INTEGER,
  sub_wpid    INTEGER,
  sub_wpsl    NUMERIC(18,4),
  sub_fg      INTEGER,
  sub_wpdj    NUMERIC(18,4),
  sub_wpje    NUMERIC(18,4),
  sub_cbj     NUMERIC(18,4),
  sub_bz      VARCHAR(50),
  sub_scph    VARCHAR(20),
  sub_a1      VARCHAR(40),
  sub_fzsl    NUMERIC(18,4),
  sub_dfb     NUMERIC(9,2),
  sub_ckdj    NUMERIC(18,4),
  sub_js      NUMERIC(18,4),
  sub_x1      NUMERIC(18,4),
  sub_x2      NUMERIC(18,4),
  sub_ddid    INTEGER,
  sub_ddsubid INTEGER,
  sub_ddbh    VARCHAR(20),
  sub_chk     INTEGER NOT NULL DEFAULT 0
);
-- stock is summed per item and batch (warehouse comes from the header)
CREATE INDEX ix_dbjlsub_wp_ph ON dbjlsub (sub_wpid, sub_scph);
CREATE INDEX ix_dbjlsub_id ON dbjlsub (sub_id);

-- Outsourcing issue notes; their lines are SC_LLD rows with wh_fid = ID.
CREATE TABLE WH_LL (
  ID          INTEGER PRIMARY KEY,
  DJBH        VARCHAR(20),
  DJRQ        TEXT,
  GXBH        VARCHAR(8),
  DWMC        VARCHAR(20),
  jhrq        TEXT,
  THY         VARCHAR(20),
  ZDY         VARCHAR(20),
  FHY         VARCHAR(20),
  BZ          VARCHAR(50),
  djzt        INTEGER
);
-- the note number is an editable field that nothing requires, and a cleared
-- number must not block the next cleared one
CREATE UNIQUE INDEX ux_whll_djbh ON WH_LL (DJBH) WHERE DJBH IS NOT NULL AND DJBH <> '';
CREATE INDEX ix_whll_jhrq ON WH_LL (jhrq);
CREATE INDEX ix_whll_djrq ON WH_LL (DJRQ);

-- Account movements caused by stock documents with a paid amount.
CREATE TABLE ZW_ZKJL (
  autoid      INTEGER PRIMARY KEY AUTOINCREMENT,
  zkid        INTEGER,
  djrq        TEXT,
  zjje        NUMERIC(18,4),
  jsje        NUMERIC(18,4),
  zy          VARCHAR(20),
  djlx        INTEGER,
  djid        INTEGER,
  djbh        VARCHAR(20)
);
CREATE INDEX ix_zkjl_djid ON ZW_ZKJL (djid);

-- ===================== wages and system =====================

-- Wage audit periods.
CREATE TABLE sys_yj (
  autoid      INTEGER PRIMARY KEY AUTOINCREMENT,
  qsrq        TEXT,
  jsrq        TEXT,
  djzt        INTEGER
);

-- Catalogue of permission keys, copied per operator into SYS_CZYQXB.
CREATE TABLE sys_qxb (
  mkmc        VARCHAR(20),
  qxmc        VARCHAR(20) NOT NULL PRIMARY KEY,
  zymc        VARCHAR(50)
);

-- Permissions granted to staff members.
CREATE TABLE SYS_CZYQXB (
  autoid      INTEGER PRIMARY KEY AUTOINCREMENT,
  ryid        INTEGER,
  mk          VARCHAR(20),
  qxmc        VARCHAR(20),
  zymc        VARCHAR(50),
  qxzt        INTEGER NOT NULL DEFAULT 0
);
-- "权限" only adds the keys an operator lacks, so one row per operator and key
CREATE UNIQUE INDEX ux_czyqxb_ry_qx ON SYS_CZYQXB (ryid, qxmc);

-- System settings. The key is SNAME: ID is not unique, it groups the rows
-- the settings window lists (that window shows ID 1).
CREATE TABLE SYS_CS (
  ID          INTEGER,
  SNAME       VARCHAR(20) NOT NULL PRIMARY KEY,
  SMC         VARCHAR(50),
  SVALUE      INTEGER
);

-- Document numbering counters: js_hm is the last number drawn
-- (eight date digits and the serial), empty before the first one.
CREATE TABLE xt_js (
  js_tb       VARCHAR(20) NOT NULL PRIMARY KEY,
  js_hm       VARCHAR(20),
  js_zy       VARCHAR(10)
);

-- Searchable columns offered by the find dialog, per table.
CREATE TABLE xt_tablefields (
  autoid      INTEGER PRIMARY KEY AUTOINCREMENT,
  tbname      VARCHAR(30),
  tbfields    VARCHAR(30),
  fieldstype  VARCHAR(20),
  zyfields    VARCHAR(50)
);

-- Scratch table of the process summary report, emptied and refilled by every
-- run. No key: it holds one row per distinct sheet number of the run, and a
-- line without a sheet number yields a NULL there.
CREATE TABLE tmp_gxjl (
  scrwdh      VARCHAR(20),
  wpid        INTEGER,
  rks01       NUMERIC(18,4),
  rks02       NUMERIC(18,4),
  rks03       NUMERIC(18,4),
  rks04       NUMERIC(18,4),
  rks05       NUMERIC(18,4),
  rks06       NUMERIC(18,4),
  rks07       NUMERIC(18,4),
  rks08       NUMERIC(18,4),
  rks09       NUMERIC(18,4),
  rks10       NUMERIC(18,4),
  lls01       NUMERIC(18,4),
  lls02       NUMERIC(18,4),
  lls03       NUMERIC(18,4),
  lls04       NUMERIC(18,4),
  lls05       NUMERIC(18,4),
  lls06       NUMERIC(18,4),
  lls07       NUMERIC(18,4),
  lls08       NUMERIC(18,4),
  lls09       NUMERIC(18,4),
  lls10       NUMERIC(18,4)
);
-- the report updates it once per sheet and chosen process
CREATE INDEX ix_tmpgxjl_scrwdh ON tmp_gxjl (scrwdh);

-- Shape of the printed issue/intake lines of the part production sheet.
-- Never written, so no key.
CREATE TABLE tmp_bjinfo (
  flrq        TEXT,
  llr         VARCHAR(20),
  llsl        NUMERIC(18,4),
  rkrq        TEXT,
  rky         VARCHAR(20),
  zpsl        NUMERIC(18,4),
  hypsl       NUMERIC(18,4),
  cztksl      NUMERIC(18,4)
);

-- ===================== views =====================

-- Stock movements: every line with its header, one row per line (LEFT JOIN,
-- so a line never drops out of a balance). Identical text in postgres.sql.
CREATE VIEW view_crjl AS
SELECT s.autoid, s.sub_id, s.sub_wpid, s.sub_wpsl, s.sub_wpdj, s.sub_wpje,
       s.sub_bz, s.sub_cbj, s.sub_fg, s.sub_dfb, s.sub_ckdj, s.sub_js,
       s.sub_ddid, s.sub_ddsubid, s.sub_ddbh, s.sub_x1, s.sub_x2, s.sub_chk,
       s.sub_scph, s.sub_a1, s.sub_fzsl,
       h.ID, h.DJLX, h.DWID, h.DJRQ, h.sh, h.djbh, h.bz, h.ckid, h.zkid,
       h.yhje, h.sfje, h.zdr, h.djmc, h.shzt, h.fjsm
FROM dbjlsub s
LEFT JOIN dbjl h ON s.sub_id = h.ID;

-- ===================== stock balances =====================

-- The balance of every item, warehouse and batch (kc_sl) with its cost amount (kc_je): the sums
-- of view_crjl's signed quantities and amounts, kept by the triggers below in the statement that
-- moves a line, so a balance check reads one row however long the item's history is. A line
-- counts once it has a header with a warehouse, as in view_crjl. Identical in postgres.sql.
CREATE TABLE ck_balance (
  kc_wpid     INTEGER NOT NULL,
  kc_ckid     INTEGER NOT NULL,
  kc_scph     VARCHAR(20) NOT NULL,
  kc_sl       NUMERIC(18,4) NOT NULL,
  kc_je       NUMERIC(28,8) NOT NULL,
  PRIMARY KEY (kc_wpid, kc_ckid, kc_scph)
);
-- the key with the figures: an item's stock over every warehouse and batch, or a warehouse's
-- batches, is summed from this index alone (the rows of one item lie all over the table)
CREATE INDEX ix_balance_totals ON ck_balance (kc_wpid, kc_ckid, kc_scph, kc_sl, kc_je);
-- the latest receipt's cost, read when nothing is on hand
CREATE INDEX ix_dbjlsub_wp_fg ON dbjlsub (sub_wpid, sub_fg, autoid);

CREATE TRIGGER tr_dbjlsub_balance_ins AFTER INSERT ON dbjlsub
BEGIN
  INSERT INTO ck_balance (kc_wpid, kc_ckid, kc_scph, kc_sl, kc_je)
  SELECT NEW.sub_wpid, h.ckid, coalesce(NEW.sub_scph, ''), coalesce(NEW.sub_wpsl * NEW.sub_fg, 0), coalesce(NEW.sub_wpsl * NEW.sub_fg * NEW.sub_cbj, 0)
  FROM dbjl h WHERE h.ID = NEW.sub_id AND h.ckid IS NOT NULL AND NEW.sub_wpid IS NOT NULL
  ON CONFLICT (kc_wpid, kc_ckid, kc_scph) DO UPDATE SET kc_sl = ck_balance.kc_sl + excluded.kc_sl, kc_je = ck_balance.kc_je + excluded.kc_je;
END;

CREATE TRIGGER tr_dbjlsub_balance_del AFTER DELETE ON dbjlsub
BEGIN
  INSERT INTO ck_balance (kc_wpid, kc_ckid, kc_scph, kc_sl, kc_je)
  SELECT OLD.sub_wpid, h.ckid, coalesce(OLD.sub_scph, ''), -coalesce(OLD.sub_wpsl * OLD.sub_fg, 0), -coalesce(OLD.sub_wpsl * OLD.sub_fg * OLD.sub_cbj, 0)
  FROM dbjl h WHERE h.ID = OLD.sub_id AND h.ckid IS NOT NULL AND OLD.sub_wpid IS NOT NULL
  ON CONFLICT (kc_wpid, kc_ckid, kc_scph) DO UPDATE SET kc_sl = ck_balance.kc_sl + excluded.kc_sl, kc_je = ck_balance.kc_je + excluded.kc_je;
END;

CREATE TRIGGER tr_dbjlsub_balance_upd AFTER UPDATE OF sub_id, sub_wpid, sub_scph, sub_wpsl, sub_fg, sub_cbj ON dbjlsub
BEGIN
  INSERT INTO ck_balance (kc_wpid, kc_ckid, kc_scph, kc_sl, kc_je)
  SELECT OLD.sub_wpid, h.ckid, coalesce(OLD.sub_scph, ''), -coalesce(OLD.sub_wpsl * OLD.sub_fg, 0), -coalesce(OLD.sub_wpsl * OLD.sub_fg * OLD.sub_cbj, 0)
  FROM dbjl h WHERE h.ID = OLD.sub_id AND h.ckid IS NOT NULL AND OLD.sub_wpid IS NOT NULL
  ON CONFLICT (kc_wpid, kc_ckid, kc_scph) DO UPDATE SET kc_sl = ck_balance.kc_sl + excluded.kc_sl, kc_je = ck_balance.kc_je + excluded.kc_je;
  INSERT INTO ck_balance (kc_wpid, kc_ckid, kc_scph, kc_sl, kc_je)
  SELECT NEW.sub_wpid, h.ckid, coalesce(NEW.sub_scph, ''), coalesce(NEW.sub_wpsl * NEW.sub_fg, 0), coalesce(NEW.sub_wpsl * NEW.sub_fg * NEW.sub_cbj, 0)
  FROM dbjl h WHERE h.ID = NEW.sub_id AND h.ckid IS NOT NULL AND NEW.sub_wpid IS NOT NULL
  ON CONFLICT (kc_wpid, kc_ckid, kc_scph) DO UPDATE SET kc_sl = ck_balance.kc_sl + excluded.kc_sl, kc_je = ck_balance.kc_je + excluded.kc_je;
END;

-- A header's lines move with its warehouse; lines stored before their header count from its insert.
CREATE TRIGGER tr_dbjl_balance_ins AFTER INSERT ON dbjl
BEGIN
  INSERT INTO ck_balance (kc_wpid, kc_ckid, kc_scph, kc_sl, kc_je)
  SELECT s.sub_wpid, NEW.ckid, coalesce(s.sub_scph, ''), sum(coalesce(s.sub_wpsl * s.sub_fg, 0)), sum(coalesce(s.sub_wpsl * s.sub_fg * s.sub_cbj, 0))
  FROM dbjlsub s WHERE s.sub_id = NEW.ID AND NEW.ckid IS NOT NULL AND s.sub_wpid IS NOT NULL
  GROUP BY s.sub_wpid, coalesce(s.sub_scph, '')
  ON CONFLICT (kc_wpid, kc_ckid, kc_scph) DO UPDATE SET kc_sl = ck_balance.kc_sl + excluded.kc_sl, kc_je = ck_balance.kc_je + excluded.kc_je;
END;

CREATE TRIGGER tr_dbjl_balance_del AFTER DELETE ON dbjl
BEGIN
  INSERT INTO ck_balance (kc_wpid, kc_ckid, kc_scph, kc_sl, kc_je)
  SELECT s.sub_wpid, OLD.ckid, coalesce(s.sub_scph, ''), -sum(coalesce(s.sub_wpsl * s.sub_fg, 0)), -sum(coalesce(s.sub_wpsl * s.sub_fg * s.sub_cbj, 0))
  FROM dbjlsub s WHERE s.sub_id = OLD.ID AND OLD.ckid IS NOT NULL AND s.sub_wpid IS NOT NULL
  GROUP BY s.sub_wpid, coalesce(s.sub_scph, '')
  ON CONFLICT (kc_wpid, kc_ckid, kc_scph) DO UPDATE SET kc_sl = ck_balance.kc_sl + excluded.kc_sl, kc_je = ck_balance.kc_je + excluded.kc_je;
END;

CREATE TRIGGER tr_dbjl_balance_upd AFTER UPDATE OF ID, ckid ON dbjl
BEGIN
  INSERT INTO ck_balance (kc_wpid, kc_ckid, kc_scph, kc_sl, kc_je)
  SELECT s.sub_wpid, OLD.ckid, coalesce(s.sub_scph, ''), -sum(coalesce(s.sub_wpsl * s.sub_fg, 0)), -sum(coalesce(s.sub_wpsl * s.sub_fg * s.sub_cbj, 0))
  FROM dbjlsub s WHERE s.sub_id = OLD.ID AND OLD.ckid IS NOT NULL AND s.sub_wpid IS NOT NULL
  GROUP BY s.sub_wpid, coalesce(s.sub_scph, '')
  ON CONFLICT (kc_wpid, kc_ckid, kc_scph) DO UPDATE SET kc_sl = ck_balance.kc_sl + excluded.kc_sl, kc_je = ck_balance.kc_je + excluded.kc_je;
  INSERT INTO ck_balance (kc_wpid, kc_ckid, kc_scph, kc_sl, kc_je)
  SELECT s.sub_wpid, NEW.ckid, coalesce(s.sub_scph, ''), sum(coalesce(s.sub_wpsl * s.sub_fg, 0)), sum(coalesce(s.sub_wpsl * s.sub_fg * s.sub_cbj, 0))
  FROM dbjlsub s WHERE s.sub_id = NEW.ID AND NEW.ckid IS NOT NULL AND s.sub_wpid IS NOT NULL
  GROUP BY s.sub_wpid, coalesce(s.sub_scph, '')
  ON CONFLICT (kc_wpid, kc_ckid, kc_scph) DO UPDATE SET kc_sl = ck_balance.kc_sl + excluded.kc_sl, kc_je = ck_balance.kc_je + excluded.kc_je;
END;

-- ===================== item stock =====================

-- Each item's stock in each warehouse over all its batches (kc_sl, kc_je), and the quantity
-- ever issued from it (kc_cksl): kept by the triggers below beside ck_balance, so an item's
-- stock, moving average or issued total reads one row a warehouse, not one a batch or a line.
-- Only the stock commands write these lines, under their items' locks, so the coarser row
-- makes no new wait between clients. Identical in postgres.sql.
CREATE TABLE ck_stock (
  kc_wpid     INTEGER NOT NULL,
  kc_ckid     INTEGER NOT NULL,
  kc_sl       NUMERIC(18,4) NOT NULL,
  kc_je       NUMERIC(28,8) NOT NULL,
  kc_cksl     NUMERIC(18,4) NOT NULL,
  PRIMARY KEY (kc_wpid, kc_ckid)
);

CREATE TRIGGER tr_dbjlsub_stock_ins AFTER INSERT ON dbjlsub
BEGIN
  INSERT INTO ck_stock (kc_wpid, kc_ckid, kc_sl, kc_je, kc_cksl)
  SELECT NEW.sub_wpid, h.ckid, coalesce(NEW.sub_wpsl * NEW.sub_fg, 0), coalesce(NEW.sub_wpsl * NEW.sub_fg * NEW.sub_cbj, 0),
         CASE WHEN NEW.sub_fg = -1 THEN coalesce(NEW.sub_wpsl, 0) ELSE 0 END
  FROM dbjl h WHERE h.ID = NEW.sub_id AND h.ckid IS NOT NULL AND NEW.sub_wpid IS NOT NULL
  ON CONFLICT (kc_wpid, kc_ckid) DO UPDATE SET kc_sl = ck_stock.kc_sl + excluded.kc_sl, kc_je = ck_stock.kc_je + excluded.kc_je, kc_cksl = ck_stock.kc_cksl + excluded.kc_cksl;
END;

CREATE TRIGGER tr_dbjlsub_stock_del AFTER DELETE ON dbjlsub
BEGIN
  INSERT INTO ck_stock (kc_wpid, kc_ckid, kc_sl, kc_je, kc_cksl)
  SELECT OLD.sub_wpid, h.ckid, -coalesce(OLD.sub_wpsl * OLD.sub_fg, 0), -coalesce(OLD.sub_wpsl * OLD.sub_fg * OLD.sub_cbj, 0),
         CASE WHEN OLD.sub_fg = -1 THEN -coalesce(OLD.sub_wpsl, 0) ELSE 0 END
  FROM dbjl h WHERE h.ID = OLD.sub_id AND h.ckid IS NOT NULL AND OLD.sub_wpid IS NOT NULL
  ON CONFLICT (kc_wpid, kc_ckid) DO UPDATE SET kc_sl = ck_stock.kc_sl + excluded.kc_sl, kc_je = ck_stock.kc_je + excluded.kc_je, kc_cksl = ck_stock.kc_cksl + excluded.kc_cksl;
END;

CREATE TRIGGER tr_dbjlsub_stock_upd AFTER UPDATE OF sub_id, sub_wpid, sub_wpsl, sub_fg, sub_cbj ON dbjlsub
BEGIN
  INSERT INTO ck_stock (kc_wpid, kc_ckid, kc_sl, kc_je, kc_cksl)
  SELECT OLD.sub_wpid, h.ckid, -coalesce(OLD.sub_wpsl * OLD.sub_fg, 0), -coalesce(OLD.sub_wpsl * OLD.sub_fg * OLD.sub_cbj, 0),
         CASE WHEN OLD.sub_fg = -1 THEN -coalesce(OLD.sub_wpsl, 0) ELSE 0 END
  FROM dbjl h WHERE h.ID = OLD.sub_id AND h.ckid IS NOT NULL AND OLD.sub_wpid IS NOT NULL
  ON CONFLICT (kc_wpid, kc_ckid) DO UPDATE SET kc_sl = ck_stock.kc_sl + excluded.kc_sl, kc_je = ck_stock.kc_je + excluded.kc_je, kc_cksl = ck_stock.kc_cksl + excluded.kc_cksl;
  INSERT INTO ck_stock (kc_wpid, kc_ckid, kc_sl, kc_je, kc_cksl)
  SELECT NEW.sub_wpid, h.ckid, coalesce(NEW.sub_wpsl * NEW.sub_fg, 0), coalesce(NEW.sub_wpsl * NEW.sub_fg * NEW.sub_cbj, 0),
         CASE WHEN NEW.sub_fg = -1 THEN coalesce(NEW.sub_wpsl, 0) ELSE 0 END
  FROM dbjl h WHERE h.ID = NEW.sub_id AND h.ckid IS NOT NULL AND NEW.sub_wpid IS NOT NULL
  ON CONFLICT (kc_wpid, kc_ckid) DO UPDATE SET kc_sl = ck_stock.kc_sl + excluded.kc_sl, kc_je = ck_stock.kc_je + excluded.kc_je, kc_cksl = ck_stock.kc_cksl + excluded.kc_cksl;
END;

CREATE TRIGGER tr_dbjl_stock_ins AFTER INSERT ON dbjl
BEGIN
  INSERT INTO ck_stock (kc_wpid, kc_ckid, kc_sl, kc_je, kc_cksl)
  SELECT s.sub_wpid, NEW.ckid, sum(coalesce(s.sub_wpsl * s.sub_fg, 0)), sum(coalesce(s.sub_wpsl * s.sub_fg * s.sub_cbj, 0)),
         sum(CASE WHEN s.sub_fg = -1 THEN coalesce(s.sub_wpsl, 0) ELSE 0 END)
  FROM dbjlsub s WHERE s.sub_id = NEW.ID AND NEW.ckid IS NOT NULL AND s.sub_wpid IS NOT NULL
  GROUP BY s.sub_wpid
  ON CONFLICT (kc_wpid, kc_ckid) DO UPDATE SET kc_sl = ck_stock.kc_sl + excluded.kc_sl, kc_je = ck_stock.kc_je + excluded.kc_je, kc_cksl = ck_stock.kc_cksl + excluded.kc_cksl;
END;

CREATE TRIGGER tr_dbjl_stock_del AFTER DELETE ON dbjl
BEGIN
  INSERT INTO ck_stock (kc_wpid, kc_ckid, kc_sl, kc_je, kc_cksl)
  SELECT s.sub_wpid, OLD.ckid, -sum(coalesce(s.sub_wpsl * s.sub_fg, 0)), -sum(coalesce(s.sub_wpsl * s.sub_fg * s.sub_cbj, 0)),
         -sum(CASE WHEN s.sub_fg = -1 THEN coalesce(s.sub_wpsl, 0) ELSE 0 END)
  FROM dbjlsub s WHERE s.sub_id = OLD.ID AND OLD.ckid IS NOT NULL AND s.sub_wpid IS NOT NULL
  GROUP BY s.sub_wpid
  ON CONFLICT (kc_wpid, kc_ckid) DO UPDATE SET kc_sl = ck_stock.kc_sl + excluded.kc_sl, kc_je = ck_stock.kc_je + excluded.kc_je, kc_cksl = ck_stock.kc_cksl + excluded.kc_cksl;
END;

CREATE TRIGGER tr_dbjl_stock_upd AFTER UPDATE OF ID, ckid ON dbjl
BEGIN
  INSERT INTO ck_stock (kc_wpid, kc_ckid, kc_sl, kc_je, kc_cksl)
  SELECT s.sub_wpid, OLD.ckid, -sum(coalesce(s.sub_wpsl * s.sub_fg, 0)), -sum(coalesce(s.sub_wpsl * s.sub_fg * s.sub_cbj, 0)),
         -sum(CASE WHEN s.sub_fg = -1 THEN coalesce(s.sub_wpsl, 0) ELSE 0 END)
  FROM dbjlsub s WHERE s.sub_id = OLD.ID AND OLD.ckid IS NOT NULL AND s.sub_wpid IS NOT NULL
  GROUP BY s.sub_wpid
  ON CONFLICT (kc_wpid, kc_ckid) DO UPDATE SET kc_sl = ck_stock.kc_sl + excluded.kc_sl, kc_je = ck_stock.kc_je + excluded.kc_je, kc_cksl = ck_stock.kc_cksl + excluded.kc_cksl;
  INSERT INTO ck_stock (kc_wpid, kc_ckid, kc_sl, kc_je, kc_cksl)
  SELECT s.sub_wpid, NEW.ckid, sum(coalesce(s.sub_wpsl * s.sub_fg, 0)), sum(coalesce(s.sub_wpsl * s.sub_fg * s.sub_cbj, 0)),
         sum(CASE WHEN s.sub_fg = -1 THEN coalesce(s.sub_wpsl, 0) ELSE 0 END)
  FROM dbjlsub s WHERE s.sub_id = NEW.ID AND NEW.ckid IS NOT NULL AND s.sub_wpid IS NOT NULL
  GROUP BY s.sub_wpid
  ON CONFLICT (kc_wpid, kc_ckid) DO UPDATE SET kc_sl = ck_stock.kc_sl + excluded.kc_sl, kc_je = ck_stock.kc_je + excluded.kc_je, kc_cksl = ck_stock.kc_cksl + excluded.kc_cksl;
END;
