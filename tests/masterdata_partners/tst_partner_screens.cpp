/*
 * Tests the partner screens: units (management window Tfrm_khinfo, its entry dialog Tfrm_khinfo1,
 * chooser Tfrm_dwinfo and find dialog Tfrm_find), persons (Tfrm_ryinfo), warehouses (Tfrm_ckinfo
 * with entry Tfrm_ckdj), colours (Tfrm_ysinfo) and the commands that RegisterPartnerScreens adds.
 * One ScreenEnv made in initTestCase serves every slot, and init empties the listed tables before
 * each slot, so rows added through unit() and person() stay within one slot. ModalSteps answers
 * nested modal screens in the order they open. Message boxes are captured by ScopedDialogs, whose
 * answers must be queued before the action that asks. Controls are reached by object name through
 * child, click and trigger.
 */
#include "app/datamodule.h"
#include "app/shell/screens.h"
#include "masterdata/frm_ckdj.h"
#include "masterdata/frm_ckinfo.h"
#include "masterdata/frm_dwinfo.h"
#include "masterdata/frm_find.h"
#include "masterdata/frm_khinfo.h"
#include "masterdata/frm_khinfo1.h"
#include "masterdata/frm_ryinfo.h"
#include "masterdata/frm_ysinfo.h"
#include "masterdata/register_partners.h"
#include "platform/core/dataset.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/modal.h"
#include "platform/widgets/scripteddialogs.h"
#include "support/controls.h"
#include "support/screenenv.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <deque>
#include <functional>
#include <memory>

using namespace pm;
using test::child;
using test::click;
using test::trigger;

namespace {

// What a user's typing does: the text changes and the edit signal fires.
void typeInto(QLineEdit* e, const QString& text)
{
    // setText alone emits textChanged but not textEdited, so the edit signal is emitted by hand
    // for screens that react only to user edits.
    e->setText(text);
    emit e->textEdited(text);
}

// A double-click as the mouse makes it: a click, then the second press as a double-click.
void doubleClick(DataGrid* grid, int row, int column)
{
    // The point is the centre of the cell's visual rectangle, so the row and column are model
    // coordinates and the cell must be on screen.
    const QPoint at = grid->visualRect(grid->model()->index(row, column)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at);
}

// Nested modal screens answered in turn, as the user would; a screen nobody expected fails.
class ModalSteps {
public:
    using Step = std::function<int(QDialog*)>;
    // Each modal that opens takes the front step. With no steps left, its title is recorded in
    // unexpected_ and it is rejected, which makes done() false.
    ModalSteps()
        : guard_([this](QDialog* d) {
              if (steps_.empty()) {
                  unexpected_ << d->windowTitle();
                  return int(QDialog::Rejected);
              }
              // The step is removed before it runs, so a modal opened from inside that step takes
              // the next step in the queue.
              Step s = std::move(steps_.front());
              steps_.pop_front();
              return s(d);
          })
    {
    }
    // Steps run first in, first out. Queue them in the order the screens open, nested ones
    // included.
    void then(Step s) { steps_.push_back(std::move(s)); }
    // True only when every queued step was used and no unexpected screen appeared.
    bool done() const { return steps_.empty() && unexpected_.isEmpty(); }
    QStringList unexpected_;

private:
    // steps_ is declared before guard_, so it is built first and destroyed last, and the handler
    // never sees a destroyed queue.
    std::deque<Step> steps_;
    ScopedModalHandler guard_;
};

// The unit entry window: fill it and press "保存"; accepted only when the save went through.
ModalSteps::Step unitEntry(const QString& no, const QString& name, const QString& type)
{
    // Any other dialog type is rejected untouched. findData(type) picks the entry whose data is
    // type; the empty type used below leaves none chosen, and the save refuses it.
    return [=](QDialog* d) {
        auto* e = qobject_cast<Tfrm_khinfo1*>(d);
        if (!e)
            return int(QDialog::Rejected);
        typeInto(child<QLineEdit>(e, "dw_no"), no);
        typeInto(child<QLineEdit>(e, "dw_mc"), name);
        auto* lx = child<QComboBox>(e, "dw_lx");
        lx->setCurrentIndex(lx->findData(type));
        click(e, "btn_save");
        return e->result();
    };
}

ModalSteps::Step warehouseEntry(const QString& no, const QString& name)
{
    // The same pattern as unitEntry, for the warehouse entry dialog; the result tells whether the
    // save went through.
    return [=](QDialog* d) {
        auto* e = qobject_cast<Tfrm_ckdj*>(d);
        if (!e)
            return int(QDialog::Rejected);
        typeInto(child<QLineEdit>(e, "CK_NO"), no);
        typeInto(child<QLineEdit>(e, "CK_MC"), name);
        click(e, "btn_save");
        return e->result();
    };
}

QStringList column(const DataSet& ds, const QString& field)
{
    QStringList out;
    // Values are read in the list's row order, so comparisons check order as well as content.
    for (int r = 0; r < ds.recordCount(); ++r)
        out << ds.value(r, field).toString();
    return out;
}

} // namespace

class TstPartnerScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ScreenEnv> env_;
    Db& db() { return DM->adoc; }
    // The value from the first column of the first row, converted to int; on a "count(*)" query
    // this is the row count.
    int count(const QString& sql, const QVariantList& b = {}) { return db().scalar(sql, b).toInt(); }
    QString text(const QString& sql, const QVariantList& b = {}) { return db().scalar(sql, b).toString(); }

    void unit(int id, const QString& name, const QString& type, const QString& parent, const QString& code,
              const QString& flag = {}, const QString& contact = {})
    {
        // dw_no is the id as text, so unit 3 has number "3", as the chooser checks. flag "*" marks
        // a unit that has sub-units.
        db().execCount(QStringLiteral("insert into JC_DWINFO(ID,dw_no,dw_mc,dw_lxr,dw_lx,dw_sjbm,dw_bcbm,dw_sfxj) "
                                      "values(?,?,?,?,?,?,?,?)"),
                       {id, QString::number(id), name, contact, type, parent, code, flag});
    }
    void person(const QString& no, const QString& name, bool outsourced)
    {
        // The outsourced flag is stored as 1 or 0 in iswxdwf.
        db().execCount(QStringLiteral("insert into JC_RYINFO(rybh,ryxm,iswxdwf) values(?,?,?)"), {no, name, outsourced ? 1 : 0});
    }

private slots:
    void initTestCase()
    {
        // The env is created once with three strings, and the test checks that "dwzl" is granted
        // to CurrentOperator before any slot runs.
        env_ = std::make_unique<test::ScreenEnv>(QStringList{QStringLiteral("ryxx"), QStringLiteral("dwzl"), QStringLiteral("ckzl")});
        QVERIFY(CurrentOperator->HasPermission(QStringLiteral("dwzl")));
    }

    void cleanupTestCase() { env_.reset(); }

    void init()
    {
        // Every table a slot writes to is emptied before the next slot, so ids and codes start
        // afresh each time.
        for (const char* t : {"JC_DWINFO", "JC_RYINFO", "JC_CKINFO", "JC_YSINFO", "dbjl", "SC_RKD", "SC_LLD",
                              "SC_RWDSUB", "JC_WHDEINFO"})
            db().execCount(QStringLiteral("delete from ") + QLatin1String(t));
    }

    // Two levels of units: codes, the category mark, the type rules and the unique name, all
    // through the management window and its entry window.
    void unitTree()
    {
        ScopedDialogs dlg;
        Tfrm_khinfo w;
        QCOMPARE(w.windowTitle(), QStringLiteral("单位资料管理"));
        QCOMPARE(w.level(), 0);
        QVERIFY(w.list()->isEmpty());

        {
            ModalSteps s;
            // Four adds: the empty type is refused and its window is then closed, and the fourth
            // repeats a name already used. Only two units are saved, so exactly two messages
            // appear.
            s.then(unitEntry(QStringLiteral("G01"), QStringLiteral("华东钢材"), QStringLiteral("G")));
            s.then(unitEntry(QStringLiteral("K01"), QStringLiteral("东方机械"), QStringLiteral("K")));
            s.then(unitEntry(QStringLiteral("X"), QStringLiteral("无类型"), QString()));   // refused, then closed
            s.then(unitEntry(QStringLiteral("X"), QStringLiteral("华东钢材"), QStringLiteral("G")));
            trigger(&w, "act_add");
            trigger(&w, "act_add");
            trigger(&w, "act_add");
            trigger(&w, "act_add");
            QVERIFY(s.done());
        }
        QCOMPARE(dlg->texts(), (QStringList{QStringLiteral("错误:单位类型必须选择"), QStringLiteral("错误:单位名称不能重复!!!")}));
        // Top-level codes are handed out in turn at five characters each: "00001", then "00002".
        QCOMPARE(column(*w.list(), QStringLiteral("dw_bcbm")), (QStringList{QStringLiteral("00001"), QStringLiteral("00002")}));
        QCOMPARE(w.list()->asString(QStringLiteral("dw_mc")), QStringLiteral("东方机械"));   // the new one is current
        // The label shows the current record over the count: 2 of 2 after the second save.
        QCOMPARE(child<QLabel>(&w, "pnl_position")->text(), QStringLiteral("当前数据：【2/2】"));

        // A sub-unit must carry the type of its top-level unit.
        dlg->clear();
        // act_flxz adds under the current unit, so the first unit becomes the parent.
        w.list()->first();
        {
            ModalSteps s;
            // The sub-unit's type K differs from its parent's G and is refused; the second try
            // with G is saved.
            s.then(unitEntry(QStringLiteral("G0101"), QStringLiteral("华东钢材一厂"), QStringLiteral("K")));
            s.then(unitEntry(QStringLiteral("G0101"), QStringLiteral("华东钢材一厂"), QStringLiteral("G")));
            trigger(&w, "act_flxz");
            trigger(&w, "act_flxz");
            QVERIFY(s.done());
        }
        QCOMPARE(dlg->texts(), QStringList{QStringLiteral("错误:单位类型不对，")});
        QCOMPARE(w.list()->asString(QStringLiteral("dw_mc")), QStringLiteral("华东钢材"));
        // The parent gets the "*" mark, and the child's code is the parent's code with "00001"
        // appended.
        QCOMPARE(w.list()->asString(QStringLiteral("dw_SFXJ")), QStringLiteral("*"));
        QCOMPARE(text(QStringLiteral("select dw_bcbm from JC_DWINFO where dw_mc=?"), {QStringLiteral("华东钢材一厂")}),
                 QStringLiteral("0000100001"));

        // With a sub-unit the type is fixed, and the unit cannot go.
        dlg->clear();
        {
            ModalSteps s;
            s.then(unitEntry(QStringLiteral("G01"), QStringLiteral("华东钢材"), QStringLiteral("K")));
            trigger(&w, "act_edit");
            QVERIFY(s.done());
        }
        // The yes answer is queued for the delete's confirmation. The refusal still follows,
        // because the unit has a sub-unit.
        dlg->answer(true);
        trigger(&w, "act_del");
        QCOMPARE(dlg->texts(), (QStringList{QStringLiteral("错误:有下代码，单位性质不能修改"), QStringLiteral("删除当前记录吗？"),
                                            QStringLiteral("错误:有下级节点，故不能删除!!!")}));
        QCOMPARE(dlg->entries().at(1).caption, QStringLiteral("提示"));
        QCOMPARE(w.list()->recordCount(), 2);

        // Down into the category; a unit without sub-units goes nowhere.
        doubleClick(w.grid(), 0, 3);
        QCOMPARE(w.level(), 1);
        QCOMPARE(w.pathAt(1), QStringLiteral("00001"));
        QCOMPARE(column(*w.list(), QStringLiteral("dw_mc")), QStringList{QStringLiteral("华东钢材一厂")});
        // The only sub-unit has none of its own, so goDown stays on level 1.
        w.goDown();
        QCOMPARE(w.level(), 1);

        // Renaming keeps the code; deleting the only sub-unit clears the parent's mark.
        dlg->clear();
        {
            ModalSteps s;
            s.then(unitEntry(QStringLiteral("G0101"), QStringLiteral("华东钢材二厂"), QStringLiteral("G")));
            trigger(&w, "act_edit");
            QVERIFY(s.done());
        }
        QCOMPARE(w.list()->asString(QStringLiteral("dw_mc")), QStringLiteral("华东钢材二厂"));
        QCOMPARE(w.list()->asString(QStringLiteral("dw_bcbm")), QStringLiteral("0000100001"));
        dlg->answer(true);
        // Deleting the last sub-unit shows only the confirmation, with no success message.
        trigger(&w, "act_del");
        QCOMPARE(dlg->texts(), QStringList{QStringLiteral("删除当前记录吗？")});   // no success message
        QVERIFY(w.list()->isEmpty());
        dlg->clear();
        // On an empty list the delete reports there is nothing to delete, without asking for
        // confirmation first.
        trigger(&w, "act_del");
        QCOMPARE(dlg->entries().size(), 1);
        QCOMPARE(dlg->last()->text, QStringLiteral("没有要删除的记录"));
        QCOMPARE(dlg->last()->caption, QStringLiteral("提示"));

        // Back on level 0 the parent's "*" mark is gone, because its last sub-unit was deleted.
        trigger(&w, "act_back");
        QCOMPARE(w.level(), 0);
        QCOMPARE(w.list()->asString(QStringLiteral("dw_SFXJ")), QString());
        w.show();
        // On level 0, act_back closes the window with a rejected result.
        trigger(&w, "act_back");
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Rejected));
    }

    void unitUsedByStockNoteStays()
    {
        unit(1, QStringLiteral("甲"), QStringLiteral("G"), QStringLiteral("00000"), QStringLiteral("00001"));
        // A dbjl row with DWID 1 uses the only unit. The delete is refused after confirmation and
        // the unit stays.
        db().execCount(QStringLiteral("insert into dbjl(ID,DWID,djbh) values(1,1,'R1')"));
        ScopedDialogs dlg;
        Tfrm_khinfo w;
        dlg->answer(true);
        trigger(&w, "act_del");
        QCOMPARE(dlg->texts(), (QStringList{QStringLiteral("删除当前记录吗？"), QStringLiteral("错误: 已经在单据中发生，故不能删除!!!")}));
        QCOMPARE(w.list()->recordCount(), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from JC_DWINFO")), 1);
    }

    // The find dialog lists the catalogue's captions; a value with a quote and % matches
    // literally; "返回" drops the filter before going up; locate finds an exact value.
    void findDialog()
    {
        // One category with three sub-units whose names differ only by a quote, a "%" and a final
        // 0, to test literal matching.
        unit(1, QStringLiteral("甲"), QStringLiteral("G"), QStringLiteral("00000"), QStringLiteral("00001"), QStringLiteral("*"));
        unit(2, QStringLiteral("O'Neil 50%"), QStringLiteral("G"), QStringLiteral("00001"), QStringLiteral("0000100001"), {},
             QStringLiteral("张三"));
        unit(3, QStringLiteral("O'Neil 500"), QStringLiteral("G"), QStringLiteral("00001"), QStringLiteral("0000100002"), {},
             QStringLiteral("李四"));
        unit(4, QStringLiteral("ONeil 50"), QStringLiteral("G"), QStringLiteral("00001"), QStringLiteral("0000100003"));

        Tfrm_find f;
        // The field list comes from the table's catalogue rows: four captions, in the order
        // compared below.
        f.fill(QStringLiteral("JC_DWINFO"));
        QCOMPARE(f.windowTitle(), QStringLiteral("查找"));
        auto* fields = child<QComboBox>(&f, "cbb_field");
        QStringList captions;
        for (int i = 0; i < fields->count(); ++i)
            captions << fields->itemText(i);
        QCOMPARE(captions, (QStringList{QStringLiteral("单位编号"), QStringLiteral("单位名称"), QStringLiteral("联系人"),
                                        QStringLiteral("联系电话")}));
        QVERIFY(child<QRadioButton>(&f, "rb_filter")->isChecked());

        auto answer = [](int field, const QString& value, bool locate) {
            return [=](QDialog* d) {
                child<QComboBox>(d, "cbb_field")->setCurrentIndex(field);
                child<QLineEdit>(d, "edt_value")->setText(value);
                child<QRadioButton>(d, locate ? "rb_locate" : "rb_filter")->setChecked(true);
                click(d, "btn_ok");
                return d->result();
            };
        };

        ScopedDialogs dlg;
        Tfrm_khinfo w;
        // goDown from the current row, the category, lists its three sub-units.
        w.goDown();
        QCOMPARE(w.list()->recordCount(), 3);
        {
            ModalSteps s;
            // Field 1 is the name. Only "O'Neil 50%" matches, so the surrounding spaces are
            // trimmed, "%" is taken literally and the match may fall inside the name.
            s.then(answer(1, QStringLiteral(" l 50% "), false));
            trigger(&w, "act_find");
            QVERIFY(s.done());
        }
        QCOMPARE(column(*w.list(), QStringLiteral("dw_mc")), QStringList{QStringLiteral("O'Neil 50%")});
        w.cancelFind();
        QCOMPARE(w.list()->recordCount(), 3);

        {
            ModalSteps s;
            // Field 2 is the contact. Locate moves to the unit of contact "李四" without filtering
            // the list.
            s.then(answer(2, QStringLiteral("李四"), true));
            // A rejected dialog leaves the list as it is, all three units.
            s.then([](QDialog*) { return int(QDialog::Rejected); });   // "取消" changes nothing
            // The filter on a single quote keeps the two names containing an apostrophe.
            s.then(answer(1, QStringLiteral("'"), false));
            trigger(&w, "act_find");
            QCOMPARE(w.list()->asString(QStringLiteral("dw_mc")), QStringLiteral("O'Neil 500"));
            QVERIFY(!w.list()->isFiltered());
            trigger(&w, "act_find");
            QCOMPARE(w.list()->recordCount(), 3);
            trigger(&w, "act_find");
            QVERIFY(s.done());
        }
        QCOMPARE(w.list()->recordCount(), 2);
        // act_back drops the filter and goes up, leaving the unfiltered top level with just the
        // category.
        trigger(&w, "act_back");
        QCOMPARE(w.level(), 0);
        QVERIFY(!w.list()->isFiltered());
        QCOMPARE(column(*w.list(), QStringLiteral("dw_mc")), QStringList{QStringLiteral("甲")});
        QVERIFY(dlg->texts().isEmpty());

        // A catalogue row naming something that is no column of the list does nothing.
        db().execCount(QStringLiteral("insert into xt_tablefields(tbname,tbfields,fieldstype,zyfields) "
                                      "values('JC_DWINFO','dw_mc) or (1=1','varchar','坏字段')"));
        {
            ModalSteps s;
            s.then(answer(4, QStringLiteral("x"), false));
            trigger(&w, "act_find");
            QVERIFY(s.done());
        }
        db().execCount(QStringLiteral("delete from xt_tablefields where zyfields='坏字段'"));
        QVERIFY(!w.list()->isFiltered());
        // Still on level 0, where the single category is the only row.
        QCOMPARE(w.list()->recordCount(), 1);
        QVERIFY(dlg->texts().isEmpty());
    }

    // The unit chooser: search by name or contact (typed text taken literally), no category
    // can be chosen, and the picker returns the row.
    void unitChooser()
    {
        unit(1, QStringLiteral("甲类"), QStringLiteral("G"), QStringLiteral("00000"), QStringLiteral("00001"), QStringLiteral("*"));
        unit(2, QStringLiteral("O'Neil 50%"), QStringLiteral("G"), QStringLiteral("00001"), QStringLiteral("0000100001"), {},
             QStringLiteral("张三"));
        unit(3, QStringLiteral("O'Neil 500"), QStringLiteral("G"), QStringLiteral("00001"), QStringLiteral("0000100002"), {},
             QStringLiteral("李四"));

        ScopedDialogs dlg;
        {
            Tfrm_dwinfo w;
            QCOMPARE(w.windowTitle(), QStringLiteral("单位登记"));
            w.show();
            QCOMPARE(w.list()->recordCount(), 3);
            // The search matches part of the name, with "%" taken literally, and "李" finds the
            // unit by its contact. Return in the search box searches as the button does.
            typeInto(w.searchBox(), QStringLiteral("l 50%"));
            click(&w, "btn_search");
            QCOMPARE(column(*w.list(), QStringLiteral("dw_mc")), QStringList{QStringLiteral("O'Neil 50%")});
            typeInto(w.searchBox(), QStringLiteral("李"));
            QTest::keyClick(w.searchBox(), Qt::Key_Return);
            QCOMPARE(column(*w.list(), QStringLiteral("dw_mc")), QStringList{QStringLiteral("O'Neil 500")});
            typeInto(w.searchBox(), QStringLiteral("甲"));
            click(&w, "btn_search");
            // The search for "甲" lists the category. Neither act_select nor Return in the grid
            // closes the window on it.
            trigger(&w, "act_select");   // a category is not a unit to choose
            QVERIFY(w.isVisible());
            QTest::keyClick(w.grid(), Qt::Key_Return);
            QVERIFY(w.isVisible());
            w.hide();
        }
        {
            ModalSteps s;
            s.then([](QDialog* d) {
                auto* w = qobject_cast<Tfrm_dwinfo*>(d);
                // After locating ID 3, Return in the grid accepts the chooser, and Pick returns
                // that row's values.
                w->list()->locate(QStringLiteral("ID"), 3);
                QTest::keyClick(w->grid(), Qt::Key_Return);
                return w->result();
            });
            const auto row = Tfrm_dwinfo::Pick(nullptr);
            QVERIFY(s.done());
            QVERIFY(row);
            QCOMPARE(row->value(QStringLiteral("ID")).toInt(), 3);
            QCOMPARE(row->value(QStringLiteral("dw_no")).toString(), QStringLiteral("3"));
            QCOMPARE(row->value(QStringLiteral("dw_mc")).toString(), QStringLiteral("O'Neil 500"));
        }
        {
            ModalSteps s;   // a single match is taken without showing the window
            // Passing a text and true searches first. A single match ("张三" as contact) is returned
            // at once, and the ModalSteps with no steps checks that no window opened.
            const auto row = Tfrm_dwinfo::Pick(nullptr, QStringLiteral("张三"), true);
            QVERIFY(s.done());
            QVERIFY(row);
            QCOMPARE(row->value(QStringLiteral("ID")).toInt(), 2);
        }
        {
            ModalSteps s;   // "单位资料" opens the management window; a unit added there is listed
            int listed = 0;
            // Three nested screens: the chooser opens the management window, which opens the entry
            // dialog. Because each step is removed before it runs, they consume the steps in
            // order.
            s.then([&listed](QDialog* d) {
                auto* w = qobject_cast<Tfrm_dwinfo*>(d);
                trigger(w, "act_dwzl");
                // Read after the nested add returns, so the chooser's list already holds the new
                // fourth unit.
                listed = w->list()->recordCount();
                return int(QDialog::Rejected);
            });
            s.then([](QDialog* d) {
                if (!qobject_cast<Tfrm_khinfo*>(d))
                    return int(QDialog::Rejected);
                trigger(d, "act_add");
                return int(QDialog::Rejected);
            });
            s.then(unitEntry(QStringLiteral("K9"), QStringLiteral("新客户"), QStringLiteral("K")));
            // The chooser was rejected, so Pick returns nothing.
            QVERIFY(!Tfrm_dwinfo::Pick(nullptr));
            QVERIFY(s.done());
            QCOMPARE(listed, 4);
        }
        QVERIFY(dlg->texts().isEmpty());
    }

    // Persons edited in the grid: the kind written is the list's, the number can change in
    // place, the kind-change and delete guards answer with their messages and "保存失败" /
    // "删除失败".
    void personnel()
    {
        person(QStringLiteral("W01"), QStringLiteral("外协一厂"), true);
        person(QStringLiteral("W02"), QStringLiteral("外协二厂"), true);
        person(QStringLiteral("001"), QStringLiteral("张三"), false);
        person(QStringLiteral("002"), QStringLiteral("李四"), false);
        // Rows in other tables reference the outside unit W01 and the worker "张三"; the delete and
        // kind-change guards below refuse because of them.
        db().execCount(QStringLiteral("insert into JC_WHDEINFO(sub_fid,sub_rybh,sub_jqgz) values(1,'W01',2.5)"));
        db().execCount(QStringLiteral("insert into SC_RWDSUB(ID,SUB_FID,SUB_WHF) values(1,1,0)"));
        db().execCount(QStringLiteral("insert into SC_RKD(ID,SUB_FID,SUB_CZY) values(1,1,'张三')"));

        ScopedDialogs dlg;
        Tfrm_ryinfo w;
        QCOMPARE(w.windowTitle(), QStringLiteral("人员管理"));
        // Before setKind the list holds all four persons.
        QCOMPARE(w.list()->recordCount(), 4);   // everyone until a choice is applied
        w.setKind(Tfrm_ryinfo::OutsideUnits);
        QCOMPARE(column(*w.list(), QStringLiteral("ryxm")), (QStringList{QStringLiteral("外协一厂"), QStringLiteral("外协二厂")}));

        // The number changes in place, and the unit's fees follow it.
        w.list()->locate(QStringLiteral("rybh"), QStringLiteral("W01"));
        // Changing the number in place rewrites the same row, so one row is left with W01 or W11,
        // and the fee row's sub_rybh moves to W11 with it.
        w.list()->setValue(QStringLiteral("rybh"), QStringLiteral("W11"));
        trigger(&w, "nav_post");
        QCOMPARE(count(QStringLiteral("select count(*) from JC_RYINFO where rybh in ('W01','W11')")), 1);
        QCOMPARE(text(QStringLiteral("select ryxm from JC_RYINFO where rybh='W11'")), QStringLiteral("外协一厂"));
        QCOMPARE(text(QStringLiteral("select sub_rybh from JC_WHDEINFO")), QStringLiteral("W11"));
        // ...and a second edit of the same row finds it by its new number.
        w.list()->setValue(QStringLiteral("ryxm"), QStringLiteral("外协第一厂"));
        // The second post must find the row by its new number W11; the name check after it
        // confirms this.
        trigger(&w, "nav_post");
        QCOMPARE(text(QStringLiteral("select ryxm from JC_RYINFO where rybh='W11'")), QStringLiteral("外协第一厂"));

        // A unit with fees cannot go; one without can.
        dlg->answer({true, true});
        trigger(&w, "nav_delete");
        QCOMPARE(dlg->texts(), (QStringList{QStringLiteral("确定删除当前记录吗"), QStringLiteral("错误:已经有发生的记录，估不能删除!!!"),
                                            QStringLiteral("删除失败")}));
        QCOMPARE(w.list()->recordCount(), 2);
        w.list()->locate(QStringLiteral("rybh"), QStringLiteral("W02"));
        trigger(&w, "nav_delete");
        QCOMPARE(w.list()->recordCount(), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from JC_RYINFO where rybh='W02'")), 0);

        // Under "自制加工人员" a new row is an in-house worker whatever its cell says.
        dlg->clear();
        // The in-house choice lists workers 001 and 002.
        child<QRadioButton>(&w, "rb_zzry")->click();
        QCOMPARE(column(*w.list(), QStringLiteral("rybh")), (QStringList{QStringLiteral("001"), QStringLiteral("002")}));
        trigger(&w, "nav_insert");
        w.list()->setValue(QStringLiteral("rybh"), QStringLiteral("003"));
        w.list()->setValue(QStringLiteral("ryxm"), QStringLiteral("王'五%"));
        // Under this choice the iswxdwf written in the cell is overridden to 0, in the table and
        // in the list.
        w.list()->setValue(QStringLiteral("iswxdwf"), 1);
        trigger(&w, "nav_post");
        QCOMPARE(count(QStringLiteral("select iswxdwf from JC_RYINFO where rybh='003'")), 0);
        QCOMPARE(w.list()->asInt(QStringLiteral("iswxdwf")), 0);
        // A number or a name in use is refused in words before anything is written, and the row
        // stays for correction.
        const struct {
            const char* no;
            const char* name;
            const char* refusal;
        } repeats[] = {{"001", "赵六", "错误:人员编号不能重复!!!"}, {"004", "张三", "错误:人员姓名不能重复!!!"}};
        for (const auto& r : repeats) {
            dlg->clear();
            trigger(&w, "nav_insert");
            w.list()->setValue(QStringLiteral("rybh"), QString::fromUtf8(r.no));
            w.list()->setValue(QStringLiteral("ryxm"), QString::fromUtf8(r.name));
            trigger(&w, "nav_post");
            QCOMPARE(dlg->texts(), (QStringList{QString::fromUtf8(r.refusal), QStringLiteral("保存失败")}));
            QCOMPARE(dlg->last()->caption, QStringLiteral("提示"));
            QCOMPARE(w.list()->state(), DataSet::Insert);
            trigger(&w, "nav_cancel");
        }

        // The name search takes the typed text literally.
        typeInto(w.nameBox(), QStringLiteral("'五%"));
        click(&w, "btn_find");
        QCOMPARE(column(*w.list(), QStringLiteral("ryxm")), QStringList{QStringLiteral("王'五%")});
        // An empty search shows the whole list again.
        typeInto(w.nameBox(), QString());
        click(&w, "btn_find");

        // Turning a worker with intakes on in-house lines into an outside unit is refused;
        // that happens in the list shown before a choice is applied, whose default is "委外单位".
        dlg->clear();
        // A fresh window with no choice applied writes the kind "委外单位" on post. Worker 001 is
        // referenced by an intake note and is refused; 002 has none and becomes an outside unit.
        Tfrm_ryinfo all;
        all.list()->locate(QStringLiteral("rybh"), QStringLiteral("001"));
        all.list()->setValue(QStringLiteral("ryxm"), QStringLiteral("张三"));
        trigger(&all, "nav_post");
        QCOMPARE(dlg->texts(), (QStringList{QStringLiteral("错误:已经有发生的单据，不能把属性改成委外!!!"), QStringLiteral("保存失败")}));
        QCOMPARE(count(QStringLiteral("select iswxdwf from JC_RYINFO where rybh='001'")), 0);
        trigger(&all, "nav_cancel");
        all.list()->locate(QStringLiteral("rybh"), QStringLiteral("002"));
        all.list()->setValue(QStringLiteral("ryxm"), QStringLiteral("李四"));
        trigger(&all, "nav_post");
        QCOMPARE(count(QStringLiteral("select iswxdwf from JC_RYINFO where rybh='002'")), 1);
    }

    // Closing with a row being typed asks; 是 posts it, a refused row keeps the window open.
    void personnelCloseAndPick()
    {
        person(QStringLiteral("W01"), QStringLiteral("外协一厂"), true);
        person(QStringLiteral("001"), QStringLiteral("张三"), false);
        ScopedDialogs dlg;
        {
            Tfrm_ryinfo w;
            w.setKind(Tfrm_ryinfo::Workers);
            w.show();
            // The typed row is still pending when the window closes; answering Yes posts it as an
            // in-house worker and the window closes.
            w.list()->append();
            w.list()->setValue(QStringLiteral("rybh"), QStringLiteral("002"));
            w.list()->setValue(QStringLiteral("ryxm"), QStringLiteral("李四"));
            dlg->choose(DialogService::Choice::Yes);
            click(&w, "btn_close");
            QVERIFY(!w.isVisible());
            QCOMPARE(dlg->texts().value(0), QStringLiteral("数据已修改，是否保存？"));
            QCOMPARE(count(QStringLiteral("select count(*) from JC_RYINFO where rybh='002' and iswxdwf=0")), 1);

            w.show();
            w.list()->append();
            // Number 001 is already used, so posting on close fails and the window stays open.
            w.list()->setValue(QStringLiteral("rybh"), QStringLiteral("001"));
            dlg->choose(DialogService::Choice::Yes);
            click(&w, "btn_close");
            QVERIFY(w.isVisible());
            QCOMPARE(dlg->last()->text, QStringLiteral("保存失败"));
        }

        // The chooser is checked for both kinds: both radio buttons are disabled, and the last row
        // is W01 for outside units and 002, added above, for workers.
        for (const auto kind : {Tfrm_ryinfo::OutsideUnits, Tfrm_ryinfo::Workers}) {
            ModalSteps s;
            bool locked = false;
            s.then([&locked](QDialog* d) {
                auto* w = qobject_cast<Tfrm_ryinfo*>(d);
                if (!w)
                    return int(QDialog::Rejected);
                locked = !child<QRadioButton>(w, "rb_zzry")->isEnabled() && !child<QRadioButton>(w, "rb_wxdw")->isEnabled();
                w->list()->last();
                click(w, "btn_select");
                return w->result();
            });
            const auto row = Tfrm_ryinfo::Pick(nullptr, kind);
            QVERIFY(s.done());
            QVERIFY2(locked, "the kind is fixed in the chooser");
            QVERIFY(row);
            QCOMPARE(row->value(QStringLiteral("rybh")).toString(),
                     kind == Tfrm_ryinfo::OutsideUnits ? QStringLiteral("W01") : QStringLiteral("002"));
            QCOMPARE(row->value(QStringLiteral("ryxm")).toString(),
                     kind == Tfrm_ryinfo::OutsideUnits ? QStringLiteral("外协一厂") : QStringLiteral("李四"));
        }
    }

    void warehouses()
    {
        ScopedDialogs dlg;
        Tfrm_ckinfo w;
        // The list is loaded by openList before any action is used.
        w.openList();
        QCOMPARE(w.windowTitle(), QStringLiteral("仓库资料"));
        {
            ModalSteps s;
            s.then(warehouseEntry(QStringLiteral("01"), QStringLiteral("原材料库")));
            s.then(warehouseEntry(QStringLiteral("02"), QStringLiteral("成品库")));
            // Each add reports "保存成功", and the new warehouses get IDs 1 and 2.
            trigger(&w, "act_add");
            trigger(&w, "act_add");
            QVERIFY(s.done());
        }
        QCOMPARE(dlg->texts(), (QStringList{QStringLiteral("保存成功"), QStringLiteral("保存成功")}));
        QCOMPARE(dlg->last()->caption, QStringLiteral("提示"));
        QCOMPARE(column(*w.list(), QStringLiteral("CK_MC")), (QStringList{QStringLiteral("原材料库"), QStringLiteral("成品库")}));
        QCOMPARE(column(*w.list(), QStringLiteral("ID")), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));

        {
            ModalSteps s;
            QString shown;
            s.then([&shown](QDialog* d) {
                auto* e = qobject_cast<Tfrm_ckdj*>(d);
                shown = child<QLineEdit>(e, "CK_MC")->text();
                typeInto(child<QLineEdit>(e, "CK_MC"), QStringLiteral("钢材库"));
                click(e, "btn_save");
                return e->result();
            });
            // The edit dialog shows the current row's name, and the save changes only the name;
            // CK_NO stays "01".
            w.list()->first();
            trigger(&w, "act_edit");
            QVERIFY(s.done());
            QCOMPARE(shown, QStringLiteral("原材料库"));
        }
        QCOMPARE(w.list()->asString(QStringLiteral("CK_MC")), QStringLiteral("钢材库"));
        QCOMPARE(text(QStringLiteral("select CK_NO from JC_CKINFO where ID=1")), QStringLiteral("01"));

        // No: nothing happens. A warehouse used by a stock note stays. An unused one goes.
        db().execCount(QStringLiteral("insert into dbjl(ID,ckid,djbh) values(1,1,'R1')"));
        dlg->clear();
        // Three answers: the first delete is declined; the second is confirmed but refused because
        // dbjl references warehouse 1; the third deletes the last row.
        dlg->answer({false, true, true});
        trigger(&w, "act_del");
        trigger(&w, "act_del");
        QCOMPARE(dlg->texts(), (QStringList{QStringLiteral("确定删除当前记录吗"), QStringLiteral("确定删除当前记录吗"),
                                            QStringLiteral("错误:单据已经发生，估不能删除!!!")}));
        QCOMPARE(w.list()->recordCount(), 2);
        w.list()->last();
        trigger(&w, "act_del");
        QCOMPARE(dlg->last()->text, QStringLiteral("删除成功"));
        QCOMPARE(dlg->last()->caption, QStringLiteral("提示"));
        QCOMPARE(column(*w.list(), QStringLiteral("CK_MC")), QStringList{QStringLiteral("钢材库")});
        QCOMPARE(count(QStringLiteral("select count(*) from JC_CKINFO")), 1);

        // The chooser returns the warehouse double-clicked.
        ModalSteps s;
        int tag = -1;
        s.then([&tag](QDialog* d) {
            auto* c = qobject_cast<Tfrm_ckinfo*>(d);
            // The chooser runs with tag 1. Double-clicking row 0 accepts it and Pick returns that
            // warehouse.
            tag = c->tag();
            doubleClick(c->grid(), 0, 2);
            return c->result();
        });
        const auto row = Tfrm_ckinfo::Pick(nullptr);
        QVERIFY(s.done());
        QCOMPARE(tag, 1);
        QVERIFY(row);
        QCOMPARE(row->value(QStringLiteral("ID")).toInt(), 1);
        QCOMPARE(row->value(QStringLiteral("CK_NO")).toString(), QStringLiteral("01"));
        QCOMPARE(row->value(QStringLiteral("CK_MC")).toString(), QStringLiteral("钢材库"));
    }

    // Colours are written straight to the table as each row is posted; closing posts a
    // pending change; the chooser returns the colour double-clicked.
    void colours()
    {
        ScopedDialogs dlg;
        {
            Tfrm_ysinfo w;
            QCOMPARE(w.windowTitle(), QStringLiteral("颜色资料"));
            w.show();
            // Each post writes its row at once, so both colours are stored before the window
            // closes.
            for (const QString& c : {QStringLiteral("黑色"), QStringLiteral("银'灰%")}) {
                trigger(&w, "nav_insert");
                w.list()->setValue(QStringLiteral("YS"), c);
                trigger(&w, "nav_post");
            }
            QCOMPARE(count(QStringLiteral("select count(*) from JC_YSINFO")), 2);
            // Typed into the first cell and closed without leaving the cell.
            w.activateWindow();
            w.grid()->setFocus();
            w.list()->first();
            const QModelIndex cell = w.grid()->model()->index(0, 0);
            w.grid()->setCurrentIndex(cell);
            // An open cell editor holds "本色" uncommitted. Closing with Yes must commit it and
            // post, or the first row would keep "黑色".
            w.grid()->edit(cell);
            auto* editor = w.grid()->viewport()->findChild<QLineEdit*>();
            QVERIFY(editor);
            editor->setText(QStringLiteral("本色"));
            dlg->choose(DialogService::Choice::Yes);
            click(&w, "btn_close");
            QVERIFY(!w.isVisible());
            QCOMPARE(dlg->texts().last(), QStringLiteral("数据已修改，是否保存？"));
        }
        // The first row by autoid now reads "本色".
        QCOMPARE(text(QStringLiteral("select YS from JC_YSINFO order by autoid")), QStringLiteral("本色"));
        {
            Tfrm_ysinfo w;
            QCOMPARE(column(*w.list(), QStringLiteral("YS")), (QStringList{QStringLiteral("本色"), QStringLiteral("银'灰%")}));
            dlg->answer(true);
            // Delete removes the current row, the first, after the yes answer.
            trigger(&w, "nav_delete");
            QCOMPARE(text(QStringLiteral("select YS from JC_YSINFO")), QStringLiteral("银'灰%"));
        }
        ModalSteps s;
        s.then([](QDialog* d) {
            auto* c = qobject_cast<Tfrm_ysinfo*>(d);
            // Only one colour is left; double-clicking it makes Pick return its YS value.
            doubleClick(c->grid(), 0, 0);
            return c->result();
        });
        QCOMPARE(Tfrm_ysinfo::Pick(nullptr), std::optional<QString>(QStringLiteral("银'灰%")));
        QVERIFY(s.done());
        // Messages add up over the whole slot: the close question, then the delete confirmation.
        QCOMPARE(dlg->texts(), (QStringList{QStringLiteral("数据已修改，是否保存？"), QStringLiteral("确定删除当前记录吗")}));
    }

    // The main window's commands open the screens prepared as the menu says.
    void commands()
    {
        person(QStringLiteral("W01"), QStringLiteral("外协一厂"), true);
        person(QStringLiteral("001"), QStringLiteral("张三"), false);
        db().execCount(QStringLiteral("insert into JC_CKINFO(ID,CK_NO,CK_MC) values(1,'01','原材料库')"));
        // The commands are registered before FindScreen looks them up; an id not found gives an
        // empty opener, which fails with the id shown.
        RegisterPartnerScreens();
        QStringList seen;
        ScopedModalHandler h([&](QDialog* d) {
            seen << d->windowTitle();
            // For the person screen the rybh list is recorded; it holds only W01, so the command
            // opens it showing outside units.
            if (auto* r = qobject_cast<Tfrm_ryinfo*>(d))
                seen << column(*r->list(), QStringLiteral("rybh")).join(QLatin1Char(','));
            if (auto* c = qobject_cast<Tfrm_ckinfo*>(d))
                seen << column(*c->list(), QStringLiteral("CK_MC")).join(QLatin1Char(','));
            return int(QDialog::Rejected);
        });
        for (const char* id : {"act_ryzl", "act_dwinfo", "act_kcinfo"}) {
            const ScreenOpener open = FindScreen(QLatin1String(id));
            QVERIFY2(bool(open), id);
            open();
        }
        // The unit command adds only its title, since neither cast matches it; the warehouse
        // screen lists its one seeded warehouse.
        QCOMPARE(seen, (QStringList{QStringLiteral("人员管理"), QStringLiteral("W01"), QStringLiteral("单位资料管理"),
                                    QStringLiteral("仓库资料"), QStringLiteral("原材料库")}));
    }
};

QTEST_MAIN(TstPartnerScreens)
#include "tst_partner_screens.moc"
