-- Rows every database needs before first use: the permission catalogue,
-- the system settings, the numbering counters, the administrator and the
-- find dialog's field list. Runs unchanged on SQLite and PostgreSQL.
-- Identity keys are left to the database so PostgreSQL's sequences stay right.

-- Permission catalogue, in the order the operator object holds the flags.
INSERT INTO sys_qxb (mkmc, qxmc, zymc) VALUES ('基础资料', 'ryxx', '人员信息');
INSERT INTO sys_qxb (mkmc, qxmc, zymc) VALUES ('基础资料', 'gxxx', '工序信息');
INSERT INTO sys_qxb (mkmc, qxmc, zymc) VALUES ('基础资料', 'gxlxsz', '工序路线设置');
INSERT INTO sys_qxb (mkmc, qxmc, zymc) VALUES ('基础资料', 'jqgzde', '计件工资定额');
INSERT INTO sys_qxb (mkmc, qxmc, zymc) VALUES ('基础资料', 'wpzl', '物品资料');
INSERT INTO sys_qxb (mkmc, qxmc, zymc) VALUES ('生产管理', 'scrwdzd', '生产任务单制订');
INSERT INTO sys_qxb (mkmc, qxmc, zymc) VALUES ('生产管理', 'scrwdgl', '生产任务单管理');
INSERT INTO sys_qxb (mkmc, qxmc, zymc) VALUES ('生产管理', 'scjlqkb', '生产计划情况表');
INSERT INTO sys_qxb (mkmc, qxmc, zymc) VALUES ('生产报表', 'scjzqkb', '生产进展情况表');
INSERT INTO sys_qxb (mkmc, qxmc, zymc) VALUES ('生产报表', 'scrwdhzb', '生产任务单汇总表');
INSERT INTO sys_qxb (mkmc, qxmc, zymc) VALUES ('生产报表', 'gxjcdz', '工序进出台账');
INSERT INTO sys_qxb (mkmc, qxmc, zymc) VALUES ('生产报表', 'gxcx', '工序查找');
INSERT INTO sys_qxb (mkmc, qxmc, zymc) VALUES ('生产报表', 'scllwghzb', '生产领料完工汇总表');
INSERT INTO sys_qxb (mkmc, qxmc, zymc) VALUES ('计件工资', 'scjqgzhzb', '计件工资汇总表');
INSERT INTO sys_qxb (mkmc, qxmc, zymc) VALUES ('生产报表', 'scgxllhzb', '生产工序领料汇总表');
INSERT INTO sys_qxb (mkmc, qxmc, zymc) VALUES ('生产报表', 'scgxllmxb', '生产工序领料明细表');
INSERT INTO sys_qxb (mkmc, qxmc, zymc) VALUES ('生产报表', 'scgxrkhzb', '生产工序入库汇总表');
INSERT INTO sys_qxb (mkmc, qxmc, zymc) VALUES ('生产报表', 'scgxrkmxb', '生产工序入库明细表');
INSERT INTO sys_qxb (mkmc, qxmc, zymc) VALUES ('系统管理', 'hf', '数据恢复');
INSERT INTO sys_qxb (mkmc, qxmc, zymc) VALUES ('系统管理', 'bf', '数据备份');
INSERT INTO sys_qxb (mkmc, qxmc, zymc) VALUES ('生产管理', 'gxsh', '工序完成');
INSERT INTO sys_qxb (mkmc, qxmc, zymc) VALUES ('生产管理', 'rwdsh', '生产任务单审核');
INSERT INTO sys_qxb (mkmc, qxmc, zymc) VALUES ('计件工资', 'jqgzgl', '计件工资处理');
INSERT INTO sys_qxb (mkmc, qxmc, zymc) VALUES ('计件工资', 'jqgzsh', '计件工资审核');
INSERT INTO sys_qxb (mkmc, qxmc, zymc) VALUES ('库存管理', 'qtrkd', '其他入库单');
INSERT INTO sys_qxb (mkmc, qxmc, zymc) VALUES ('库存管理', 'qtckd', '其他出库单');
INSERT INTO sys_qxb (mkmc, qxmc, zymc) VALUES ('生产管理', 'phcx', '批次查询');
INSERT INTO sys_qxb (mkmc, qxmc, zymc) VALUES ('库存管理', 'kczk', '库存状况');
INSERT INTO sys_qxb (mkmc, qxmc, zymc) VALUES ('基础资料', 'dwzl', '单位资料');
INSERT INTO sys_qxb (mkmc, qxmc, zymc) VALUES ('基础资料', 'ckzl', '仓库资料');
INSERT INTO sys_qxb (mkmc, qxmc, zymc) VALUES ('库存管理', 'jylc', '经营历程');
INSERT INTO sys_qxb (mkmc, qxmc, zymc) VALUES ('委外加工', 'whgl', '委外出库管理');
INSERT INTO sys_qxb (mkmc, qxmc, zymc) VALUES ('委外加工', 'whck', '委外出库单');

-- Settings. All rows carry ID 1 because the settings window lists ID 1.
-- scrwdhs: 10 lines fill one printed part production sheet.
-- scrwdzff, gxzdshf: off, so nothing is refused or finished behind the planner's back.
-- whdshyf: 1, the same as when the row is missing.
INSERT INTO SYS_CS (ID, SNAME, SMC, SVALUE) VALUES (1, 'scrwdhs', '部件生产单打印行数', 10);
INSERT INTO SYS_CS (ID, SNAME, SMC, SVALUE) VALUES (1, 'scrwdzff', '每种物品只允许一张未完成任务单(1是0否)', 0);
INSERT INTO SYS_CS (ID, SNAME, SMC, SVALUE) VALUES (1, 'gxzdshf', '工序领料全部入库后自动完成(1是0否)', 0);
INSERT INTO SYS_CS (ID, SNAME, SMC, SVALUE) VALUES (1, 'whdshyf', '委外领料单审核后才能打印(1是0否)', 1);

-- Numbering counters, none drawn yet (empty js_hm starts at serial 1).
INSERT INTO xt_js (js_tb, js_hm, js_zy) VALUES ('RWDH', '', 'RW');
INSERT INTO xt_js (js_tb, js_hm, js_zy) VALUES ('ck_qtrkd', '', 'QR');
INSERT INTO xt_js (js_tb, js_hm, js_zy) VALUES ('ck_qtckd', '', 'QC');
INSERT INTO xt_js (js_tb, js_hm, js_zy) VALUES ('wh_ckd', '', 'WW');

-- The administrator (number 00). An empty password lets an empty box log in
-- until the first change stores a hash.
INSERT INTO kh_yhyinfo (kh_no, kh_xm, kh_lxdw, kh_qy, kh_ps, kh_isczy, kh_qx, kh_iscx, kh_isgly)
VALUES ('00', 'admin', '', '', '', 1, '', 0, 1);

-- Operator 00 has no privilege beyond operator management, so it is granted
-- every permission here, or a fresh database could do nothing else.
INSERT INTO SYS_CZYQXB (ryid, mk, qxmc, zymc, qxzt)
SELECT k.autoid, q.mkmc, q.qxmc, q.zymc, 1
FROM sys_qxb q, kh_yhyinfo k
WHERE k.kh_no = '00';

-- Find dialog fields of the partner unit list.
INSERT INTO xt_tablefields (tbname, tbfields, fieldstype, zyfields) VALUES ('JC_DWINFO', 'dw_no', 'varchar', '单位编号');
INSERT INTO xt_tablefields (tbname, tbfields, fieldstype, zyfields) VALUES ('JC_DWINFO', 'dw_mc', 'varchar', '单位名称');
INSERT INTO xt_tablefields (tbname, tbfields, fieldstype, zyfields) VALUES ('JC_DWINFO', 'dw_lxr', 'varchar', '联系人');
INSERT INTO xt_tablefields (tbname, tbfields, fieldstype, zyfields) VALUES ('JC_DWINFO', 'dw_lxdh', 'varchar', '联系电话');
