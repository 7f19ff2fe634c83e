-- A small gear-pump workshop so a new installation has something to look at.
-- Master data only: no task sheets, stock notes or wages.
-- Runs after seed.sql, unchanged on SQLite and PostgreSQL.
-- Identity keys (quotas, sub-quotas, colours) are left to the database.

-- Processes. Heat treatment is sent out (whf 1), so it has no hourly wage.
INSERT INTO JC_GXINFO (GXBH, GXMC, xsgz, gzmc, ljmc, whf) VALUES ('01', '下料', 18, '下料工', '', 0);
INSERT INTO JC_GXINFO (GXBH, GXMC, xsgz, gzmc, ljmc, whf) VALUES ('02', '车', 25, '车工', '', 0);
INSERT INTO JC_GXINFO (GXBH, GXMC, xsgz, gzmc, ljmc, whf) VALUES ('03', '铣', 25, '铣工', '', 0);
INSERT INTO JC_GXINFO (GXBH, GXMC, xsgz, gzmc, ljmc, whf) VALUES ('04', '钻', 22, '钻工', '', 0);
INSERT INTO JC_GXINFO (GXBH, GXMC, xsgz, gzmc, ljmc, whf) VALUES ('05', '磨', 28, '磨工', '', 0);
INSERT INTO JC_GXINFO (GXBH, GXMC, xsgz, gzmc, ljmc, whf) VALUES ('06', '热处理', 0, '热处理', '', 1);
INSERT INTO JC_GXINFO (GXBH, GXMC, xsgz, gzmc, ljmc, whf) VALUES ('07', '检验', 20, '检验员', '', 0);
INSERT INTO JC_GXINFO (GXBH, GXMC, xsgz, gzmc, ljmc, whf) VALUES ('08', '装配', 22, '装配工', '', 0);

-- Routes. '无' is what the item screen's route list offers for "no route".
INSERT INTO JC_GYINFO (ID, GY_GYMC, gy_gyth, gy_ljmc) VALUES (1, '无', '', '');
INSERT INTO JC_GYINFO (ID, GY_GYMC, gy_gyth, gy_ljmc) VALUES (2, '轴类加工', 'CB-B10-02', '传动轴');
INSERT INTO JC_GYINFO (ID, GY_GYMC, gy_gyth, gy_ljmc) VALUES (3, '齿轮加工', 'CB-B10-03', '主动齿轮');
INSERT INTO JC_GYINFO (ID, GY_GYMC, gy_gyth, gy_ljmc) VALUES (4, '齿轮泵装配', 'CB-B', '齿轮泵');

-- Route steps with their piece rates (gy_de) and minutes per piece.
INSERT INTO JC_GXGY (ID, GY_fID, GY_GXBH, gy_xh, gy_de, gy_sj) VALUES (1, 2, '01', 1, 0.50, 5);
INSERT INTO JC_GXGY (ID, GY_fID, GY_GXBH, gy_xh, gy_de, gy_sj) VALUES (2, 2, '02', 2, 3.20, 25);
INSERT INTO JC_GXGY (ID, GY_fID, GY_GXBH, gy_xh, gy_de, gy_sj) VALUES (3, 2, '04', 3, 0.80, 8);
INSERT INTO JC_GXGY (ID, GY_fID, GY_GXBH, gy_xh, gy_de, gy_sj) VALUES (4, 2, '03', 4, 1.80, 15);
INSERT INTO JC_GXGY (ID, GY_fID, GY_GXBH, gy_xh, gy_de, gy_sj) VALUES (5, 2, '06', 5, 1.50, 0);
INSERT INTO JC_GXGY (ID, GY_fID, GY_GXBH, gy_xh, gy_de, gy_sj) VALUES (6, 2, '05', 6, 2.60, 20);
INSERT INTO JC_GXGY (ID, GY_fID, GY_GXBH, gy_xh, gy_de, gy_sj) VALUES (7, 2, '07', 7, 0.40, 5);
INSERT INTO JC_GXGY (ID, GY_fID, GY_GXBH, gy_xh, gy_de, gy_sj) VALUES (8, 3, '01', 1, 0.60, 6);
INSERT INTO JC_GXGY (ID, GY_fID, GY_GXBH, gy_xh, gy_de, gy_sj) VALUES (9, 3, '02', 2, 4.50, 35);
INSERT INTO JC_GXGY (ID, GY_fID, GY_GXBH, gy_xh, gy_de, gy_sj) VALUES (10, 3, '03', 3, 6.80, 50);
INSERT INTO JC_GXGY (ID, GY_fID, GY_GXBH, gy_xh, gy_de, gy_sj) VALUES (11, 3, '06', 4, 2.20, 0);
INSERT INTO JC_GXGY (ID, GY_fID, GY_GXBH, gy_xh, gy_de, gy_sj) VALUES (12, 3, '05', 5, 3.50, 30);
INSERT INTO JC_GXGY (ID, GY_fID, GY_GXBH, gy_xh, gy_de, gy_sj) VALUES (13, 3, '07', 6, 0.60, 8);
INSERT INTO JC_GXGY (ID, GY_fID, GY_GXBH, gy_xh, gy_de, gy_sj) VALUES (14, 4, '08', 1, 8.00, 40);
INSERT INTO JC_GXGY (ID, GY_fID, GY_GXBH, gy_xh, gy_de, gy_sj) VALUES (15, 4, '07', 2, 1.50, 10);

-- Item tree: three top groups ("*", child count), then their members one level down.
-- The pump cover has no route yet: finishing its first task sheet will make one.
INSERT INTO JC_WPINFO (ID, WP_NO, WP_MC, WP_XH, WP_GG, WP_JLDW, WP_CCBM, WP_SJBM, WP_CS, WP_XJCS, WP_TYF, WP_SFXJ, WP_BZ, WP_ISCPF, wp_cplb, wp_gyid, wp_gxbh, wp_dj, wp_dywpid, wp_yl, wp_fzdw)
VALUES (1, 'CP', '产品', '', '', '', '00001', '00000', 1, 2, 0, '*', '', 0, '', 0, '', 0, 0, 0, '');
INSERT INTO JC_WPINFO (ID, WP_NO, WP_MC, WP_XH, WP_GG, WP_JLDW, WP_CCBM, WP_SJBM, WP_CS, WP_XJCS, WP_TYF, WP_SFXJ, WP_BZ, WP_ISCPF, wp_cplb, wp_gyid, wp_gxbh, wp_dj, wp_dywpid, wp_yl, wp_fzdw)
VALUES (2, 'LJ', '零件', '', '', '', '00002', '00000', 1, 3, 0, '*', '', 0, '', 0, '', 0, 0, 0, '');
INSERT INTO JC_WPINFO (ID, WP_NO, WP_MC, WP_XH, WP_GG, WP_JLDW, WP_CCBM, WP_SJBM, WP_CS, WP_XJCS, WP_TYF, WP_SFXJ, WP_BZ, WP_ISCPF, wp_cplb, wp_gyid, wp_gxbh, wp_dj, wp_dywpid, wp_yl, wp_fzdw)
VALUES (3, 'YL', '原材料', '', '', '', '00003', '00000', 1, 3, 0, '*', '', 0, '', 0, '', 0, 0, 0, '');
INSERT INTO JC_WPINFO (ID, WP_NO, WP_MC, WP_XH, WP_GG, WP_JLDW, WP_CCBM, WP_SJBM, WP_CS, WP_XJCS, WP_TYF, WP_SFXJ, WP_BZ, WP_ISCPF, wp_cplb, wp_gyid, wp_gxbh, wp_dj, wp_dywpid, wp_yl, wp_fzdw)
VALUES (4, 'CP-001', '齿轮泵', 'CB-B10', '10L/min', '台', '0000100001', '00001', 2, 0, 0, '', '', 1, '齿轮泵', 4, '08', 680, 0, 0, '');
INSERT INTO JC_WPINFO (ID, WP_NO, WP_MC, WP_XH, WP_GG, WP_JLDW, WP_CCBM, WP_SJBM, WP_CS, WP_XJCS, WP_TYF, WP_SFXJ, WP_BZ, WP_ISCPF, wp_cplb, wp_gyid, wp_gxbh, wp_dj, wp_dywpid, wp_yl, wp_fzdw)
VALUES (5, 'CP-002', '齿轮泵', 'CB-B25', '25L/min', '台', '0000100002', '00001', 2, 0, 0, '', '', 1, '齿轮泵', 4, '08', 920, 0, 0, '');
INSERT INTO JC_WPINFO (ID, WP_NO, WP_MC, WP_XH, WP_GG, WP_JLDW, WP_CCBM, WP_SJBM, WP_CS, WP_XJCS, WP_TYF, WP_SFXJ, WP_BZ, WP_ISCPF, wp_cplb, wp_gyid, wp_gxbh, wp_dj, wp_dywpid, wp_yl, wp_fzdw)
VALUES (6, 'LJ-001', '传动轴', 'CB-B10-02', '45# Φ40×215', '件', '0000200001', '00002', 2, 0, 0, '', '', 0, '齿轮泵', 2, '02', 0, 9, 2.2, '千克');
INSERT INTO JC_WPINFO (ID, WP_NO, WP_MC, WP_XH, WP_GG, WP_JLDW, WP_CCBM, WP_SJBM, WP_CS, WP_XJCS, WP_TYF, WP_SFXJ, WP_BZ, WP_ISCPF, wp_cplb, wp_gyid, wp_gxbh, wp_dj, wp_dywpid, wp_yl, wp_fzdw)
VALUES (7, 'LJ-002', '主动齿轮', 'CB-B10-03', '40Cr m2 z14', '件', '0000200002', '00002', 2, 0, 0, '', '', 0, '齿轮泵', 3, '03', 0, 10, 1.35, '千克');
INSERT INTO JC_WPINFO (ID, WP_NO, WP_MC, WP_XH, WP_GG, WP_JLDW, WP_CCBM, WP_SJBM, WP_CS, WP_XJCS, WP_TYF, WP_SFXJ, WP_BZ, WP_ISCPF, wp_cplb, wp_gyid, wp_gxbh, wp_dj, wp_dywpid, wp_yl, wp_fzdw)
VALUES (8, 'LJ-003', '泵盖', 'CB-B10-04', 'HT200', '件', '0000200003', '00002', 2, 0, 0, '', '', 0, '齿轮泵', 0, '03', 0, 11, 1, '');
INSERT INTO JC_WPINFO (ID, WP_NO, WP_MC, WP_XH, WP_GG, WP_JLDW, WP_CCBM, WP_SJBM, WP_CS, WP_XJCS, WP_TYF, WP_SFXJ, WP_BZ, WP_ISCPF, wp_cplb, wp_gyid, wp_gxbh, wp_dj, wp_dywpid, wp_yl, wp_fzdw)
VALUES (9, 'YL-001', '45#圆钢', '', 'Φ40', '千克', '0000300001', '00003', 2, 0, 0, '', '', 0, '', 0, '', 5.2, 0, 0, '');
INSERT INTO JC_WPINFO (ID, WP_NO, WP_MC, WP_XH, WP_GG, WP_JLDW, WP_CCBM, WP_SJBM, WP_CS, WP_XJCS, WP_TYF, WP_SFXJ, WP_BZ, WP_ISCPF, wp_cplb, wp_gyid, wp_gxbh, wp_dj, wp_dywpid, wp_yl, wp_fzdw)
VALUES (10, 'YL-002', '40Cr圆钢', '', 'Φ60', '千克', '0000300002', '00003', 2, 0, 0, '', '', 0, '', 0, '', 6.8, 0, 0, '');
INSERT INTO JC_WPINFO (ID, WP_NO, WP_MC, WP_XH, WP_GG, WP_JLDW, WP_CCBM, WP_SJBM, WP_CS, WP_XJCS, WP_TYF, WP_SFXJ, WP_BZ, WP_ISCPF, wp_cplb, wp_gyid, wp_gxbh, wp_dj, wp_dywpid, wp_yl, wp_fzdw)
VALUES (11, 'YL-003', '泵盖铸件毛坯', '', 'HT200', '件', '0000300003', '00003', 2, 0, 0, '', '', 0, '', 0, '', 35, 0, 0, '');

-- Quotas: one row per route step for every item on a route, at the step's
-- rate, the same rows an item save would build.
INSERT INTO JC_GXDEINFO (GXBH, WPID, DJJE, BFJE)
SELECT b.GY_GXBH, a.ID, b.gy_de, 0
FROM JC_WPINFO a
JOIN JC_GXGY b ON b.GY_fID = a.wp_gyid
ORDER BY a.ID, b.gy_xh;

-- Workers, and the heat treatment shop as the outside unit.
INSERT INTO JC_RYINFO (rybh, ryxm, iswxdwf) VALUES ('001', '张建国', 0);
INSERT INTO JC_RYINFO (rybh, ryxm, iswxdwf) VALUES ('002', '李明', 0);
INSERT INTO JC_RYINFO (rybh, ryxm, iswxdwf) VALUES ('003', '王海涛', 0);
INSERT INTO JC_RYINFO (rybh, ryxm, iswxdwf) VALUES ('004', '刘志强', 0);
INSERT INTO JC_RYINFO (rybh, ryxm, iswxdwf) VALUES ('005', '陈晓东', 0);
INSERT INTO JC_RYINFO (rybh, ryxm, iswxdwf) VALUES ('W01', '宏达热处理厂', 1);

-- What the outside unit is paid: shafts per piece, gears per kilogram.
INSERT INTO JC_WHDEINFO (sub_fid, sub_rybh, sub_jqgz, sub_zlf, sub_djrq)
VALUES ((SELECT AUTOID FROM JC_GXDEINFO WHERE GXBH = '06' AND WPID = 6), 'W01', 1.40, 0, '2025-01-06');
INSERT INTO JC_WHDEINFO (sub_fid, sub_rybh, sub_jqgz, sub_zlf, sub_djrq)
VALUES ((SELECT AUTOID FROM JC_GXDEINFO WHERE GXBH = '06' AND WPID = 7), 'W01', 3.50, 1, '2025-01-06');

-- Warehouses.
INSERT INTO JC_CKINFO (ID, CK_NO, CK_MC) VALUES (1, '01', '原材料库');
INSERT INTO JC_CKINFO (ID, CK_NO, CK_MC) VALUES (2, '02', '半成品库');
INSERT INTO JC_CKINFO (ID, CK_NO, CK_MC) VALUES (3, '03', '成品库');

-- Payment accounts for stock notes.
INSERT INTO JC_ZKINFO (ID, zk_mc, zk_lx) VALUES (1, '现金', '1');
INSERT INTO JC_ZKINFO (ID, zk_mc, zk_lx) VALUES (2, '工商银行基本户', '2');

-- Partner units: a supplier group and a customer group, each child carrying
-- its group's type.
INSERT INTO JC_DWINFO (ID, dw_no, dw_mc, dw_lxr, dw_lxdh, dw_lx, dw_sjbm, dw_bcbm, dw_sfxj)
VALUES (1, 'G', '供应商', '', '', 'G', '00000', '00001', '*');
INSERT INTO JC_DWINFO (ID, dw_no, dw_mc, dw_lxr, dw_lxdh, dw_lx, dw_sjbm, dw_bcbm, dw_sfxj)
VALUES (2, 'G001', '华东特钢贸易有限公司', '周立新', '0512-65880101', 'G', '00001', '0000100001', '');
INSERT INTO JC_DWINFO (ID, dw_no, dw_mc, dw_lxr, dw_lxdh, dw_lx, dw_sjbm, dw_bcbm, dw_sfxj)
VALUES (3, 'G002', '金鼎铸造有限公司', '孙国庆', '0512-65880102', 'G', '00001', '0000100002', '');
INSERT INTO JC_DWINFO (ID, dw_no, dw_mc, dw_lxr, dw_lxdh, dw_lx, dw_sjbm, dw_bcbm, dw_sfxj)
VALUES (4, 'K', '客户', '', '', 'K', '00000', '00002', '*');
INSERT INTO JC_DWINFO (ID, dw_no, dw_mc, dw_lxr, dw_lxdh, dw_lx, dw_sjbm, dw_bcbm, dw_sfxj)
VALUES (5, 'K001', '恒力液压设备有限公司', '赵文', '0519-86660201', 'K', '00002', '0000200001', '');
INSERT INTO JC_DWINFO (ID, dw_no, dw_mc, dw_lxr, dw_lxdh, dw_lx, dw_sjbm, dw_bcbm, dw_sfxj)
VALUES (6, 'K002', '泰和农机制造有限公司', '钱伟', '0519-86660202', 'K', '00002', '0000200002', '');

-- Colours for stock note lines.
INSERT INTO JC_YSINFO (YS) VALUES ('本色');
INSERT INTO JC_YSINFO (YS) VALUES ('黑色');
INSERT INTO JC_YSINFO (YS) VALUES ('银灰色');
INSERT INTO JC_YSINFO (YS) VALUES ('天蓝色');
