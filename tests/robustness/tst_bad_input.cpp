// Awkward input, the same on both databases: whatever a user types or pastes into an entry
// field is either stored exactly as the field shows it or refused in words with nothing
// written. The entry windows are typed into as a user does; the stock note goes through the
// store function its screen calls.
#include "app/shell/commands.h"
#include "data/objects/stocknote.h"
#include "inventory/frm_stocknote.h"
#include "inventory/frm_whckd.h"
#include "inventory/register_inventory.h"
#include "inventory/stockfixture.h"
#include "inventory/ww_register.h"
#include "masterdata/frm_ckdj.h"
#include "masterdata/frm_ckinfo.h"
#include "masterdata/frm_dhdjgla.h"
#include "masterdata/frm_dhgla.h"
#include "masterdata/frm_gxinfo.h"
#include "masterdata/frm_khinfo.h"
#include "masterdata/frm_ryinfo.h"
#include "masterdata/frm_wpfl.h"
#include "masterdata/frm_wpsel.h"
#include "objects_production/prodfixture.h"
#include "platform/core/dataset.h"
#include "platform/core/fieldlimits.h"
#include "platform/core/querybuilder.h"
#include "platform/widgets/datagrid.h"
#include "production/frm_bjjgk.h"
#include "production/register_production.h"
#include "support/controls.h"
#include "support/modalscript.h"
#include "support/screenenv.h"
#include "wages/frm_jqgzp1.h"

#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QGuiApplication>
#include <QRadioButton>
#include <QSet>
#include <QSqlQuery>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>
#include <algorithm>

using namespace pm;
using namespace pm::test;

namespace {

// One input to try. name labels the failure message, and text is entered into a single field.
struct Awkward {
    const char* name;
    QString text;
    bool paste = false;     // pasted with Ctrl+V rather than typed
    bool refused = false;   // told in words, nothing written
};

// What people type: the limits of the field are added by each test.
QList<Awkward> awkwardTexts()
{
    // None of these is marked refused, so each must be stored exactly as the field shows it. Only
    // the control characters are pasted instead of typed.
    return {
        {"quotes", q8("O'Neil \"甲\" ''")},
        {"wildcards", q8("100%_合格")},
        {"backslashes", q8("C:\\新建\\n\\\\")},
        {"emoji", q8("螺栓🔩⚙️")},
        {"control characters", q8("a\tb\x01" "c\x1b" "d\x7f"), true},
    };
}

// Walks the UTF-16 units and steps over a high surrogate followed by a low one as a single
// character. Any other surrogate, a high one without its low or a low one alone, counts as lone.
// "🔩" whole gives false; its high half alone gives true.
bool hasLoneSurrogate(const QString& s)
{
    for (qsizetype k = 0; k < s.size(); ++k) {
        if (s[k].isHighSurrogate() && k + 1 < s.size() && s[k + 1].isLowSurrogate())
            ++k;
        else if (s[k].isSurrogate())
            return true;
    }
    return false;
}

// Selecting all first makes the paste replace what the field held. Ctrl+V sends the text through
// the field's own paste handling, so its limits apply as they do for a user.
void pasteInto(QLineEdit* e, const QString& text)
{
    e->setFocus();
    e->selectAll();
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
}

// An entry window reached the way a user reaches it: open() shows it modally, its text fields
// are typed into, rest() sets what else it needs, and its save button is pressed.
struct EntryWindow {
    // Labels failure messages.
    const char* name;
    const char* dialog;   // object name of the entry window
    const char* save;     // its save button
    const char* table;    // where a saved row lands, with ID and the fields as columns
    // Typed into in this order. They are also read back as columns of table under the same names.
    QList<const char*> fields;
    QList<const char*> numbers;   // number fields, holding 10 unless one is tried
    // Runs after the texts are typed and before save is pressed, for choices that are not plain
    // text.
    std::function<void(QDialog*)> rest;
    QStringList savedSays;   // what the window says when it saved
    std::function<void(ModalScript&)> open;   // may answer the windows on the way there
    const char* key = "ID";   // the table's row id
};

// Compares by content with qstrcmp, so equal names held at different addresses still match.
bool named(const QList<const char*>& names, const char* name)
{
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return qstrcmp(n, name) == 0; });
}

// Types v into one field of the window (plain unique texts into the others) and saves: either
// stored as the field showed it, one row more, or refused in words with nothing written. A
// number field is read back as a number.
void enterTexts(ScreenEnv& env, const EntryWindow& win, const char* field, const Awkward& v, bool number = false)
{
    // Counts across every call, so the plain texts "P<k>" differ from those of every row saved
    // before.
    static int k = 0;
    ++k;
    QStringList shown;
    // The tried field is appended when it is not listed, as with wp_dj on an item window whose
    // lists lack it.
    QList<const char*> fields = win.fields + win.numbers;
    if (!named(fields, field))
        fields.append(field);
    // A field counts as a number when it is listed in numbers, or when it is the tried field and
    // number is set.
    const auto isNumber = [&](const char* name) { return named(win.numbers, name) || (number && qstrcmp(name, field) == 0); };
    ModalScript modal;
    modal.on(QLatin1String(win.dialog), [&](QDialog* d) {
        d->activateWindow();   // focus moves as it does for a user
        (void)QTest::qWaitForWindowActive(d);   // not every platform activates it; the fields are filled alike
        for (const char* name : fields) {
            auto* e = child<QLineEdit>(d, name);
            const bool it = qstrcmp(name, field) == 0;
            // The tried field gets v.text, other number fields get "10", and other text fields get
            // "P<k>".
            const QString text = it ? v.text : isNumber(name) ? QStringLiteral("10") : QStringLiteral("P%1").arg(k);
            if (v.paste && it)
                pasteInto(e, text);
            else
                typeInto(e, text);
            // What the field shows after entry, which may be shorter or filtered. Every later
            // comparison uses it and not what was typed.
            shown << e->text();
        }
        if (win.rest)
            win.rest(d);
        // Pressed with the mouse, so the box typed into last is left as a user leaves it.
        QTest::mouseClick(child<QPushButton>(d, win.save), Qt::LeftButton);
        // A refused save leaves the dialog open, so it is rejected here to let the command return
        // and the checks run.
        if (d->result() != QDialog::Accepted)
            d->reject();
        return d->result();
    });
    env.msgs().clear();
    const QString table = QLatin1String(win.table);
    const int before = count(env.db(), QStringLiteral("select count(*) from ") + table);
    // The ids present before saving. The new row is found afterwards as the first id not in this
    // set, whatever the table's row order.
    QSet<int> had;
    const QString key = QLatin1String(win.key);
    for (QSqlQuery r = env.db().exec(QStringLiteral("select %1 from %2").arg(key, table)); r.next();)
        had.insert(r.value(0).toInt());
    // Runs the path to the window; the handler above fills and saves it while it is open.
    win.open(modal);
    const QString what = QStringLiteral("%1 in %2.%3: %4 [%5]")
                             .arg(QLatin1String(v.name), QLatin1String(win.name), QLatin1String(field),
                                  env.msgs().texts().join(u'|'), shown.join(u'|'));
    QVERIFY2(modal.shown.contains(QLatin1String(win.dialog)), qPrintable(what));
    // A field that cut text at its length must not have split a surrogate pair.
    for (const QString& s : shown)
        QVERIFY2(!hasLoneSurrogate(s), qPrintable(what));
    const int after = count(env.db(), QStringLiteral("select count(*) from ") + table);
    // The row count is unchanged exactly when the value is meant to be refused.
    QVERIFY2((after == before) == v.refused, qPrintable(what));
    if (v.refused) {
        const QStringList said = env.msgs().texts();
        // One message only, starting with "错误:" and carrying words after that three-character
        // prefix.
        QVERIFY2(said.size() == 1 && said[0].startsWith(q8("错误:")) && said[0].size() > 3, qPrintable(what));
        return;
    }
    QVERIFY2(after == before + 1, qPrintable(what));
    // The window's messages must equal savedSays exactly; an empty list means a save that says
    // nothing.
    QVERIFY2(env.msgs().texts() == win.savedSays, qPrintable(what));
    QStringList columns;
    for (const char* name : fields)
        columns << QLatin1String(name);
    QSqlQuery q = env.db().exec(QStringLiteral("select %1, %2 from %3").arg(key, columns.join(u','), table));
    // Skips every row that existed before. The query stops on the first new row, or runs off the
    // end, which the next check catches.
    while (q.next() && had.contains(q.value(0).toInt())) {
    }
    QVERIFY2(q.isValid(), qPrintable(what));
    for (int c = 0; c < fields.size(); ++c) {
        bool parsed = false;
        const double n = shown[c].toDouble(&parsed);
        if (isNumber(fields[c]))
            QVERIFY2((parsed || shown[c].isEmpty()) && std::abs(toNumber(q.value(c + 1)) - n) <= 0.00005,   // four decimals kept
                     qPrintable(what + QStringLiteral(" stored as ") + q.value(c + 1).toString()));
        else
            QVERIFY2(q.value(c + 1).toString() == shown[c], qPrintable(what + QStringLiteral(" stored as ") + q.value(c + 1).toString()));
    }
}

// The item that the task sheet's picker locates and whose node the quota window selects.
constexpr int kSheetItem = 20;

// An item with a route of one step, for the task sheet to be made for.
void addTaskSheetItem(Db& db)
{
    // Route 10 has one step, C01, and item LJ-020 points to it through wp_gyid.
    addProcess(db, QStringLiteral("C01"), q8("车"));
    addRoute(db, 10, q8("一道工序"));
    addStep(db, 101, 10, QStringLiteral("C01"), 1, 0.5);
    db.execCount(QStringLiteral("insert into JC_WPINFO(ID, WP_NO, WP_MC, WP_CCBM, WP_SJBM, WP_CS, WP_XJCS, WP_SFXJ, wp_gyid, "
                                "wp_dywpid, wp_yl) values(?,'LJ-020',?,'0000100020','00001',2,0,'',10,0,0)"),
                 {kSheetItem, q8("中间轴")});
}

// "生产任务单制订": the item chosen in its picker, dates set, "确定更改" pressed.
EntryWindow taskSheet()
{
    // RWDH and scph are the text fields and JLSL the number field. rest picks the item in
    // Tfrm_wpsel by searching LJ-020 and locating id 20, then sets both dates.
    return {"task sheet", "Tfrm_scrwddj", "BitBtn1", "SC_RWD", {"RWDH", "scph"}, {"JLSL"},
            [](QDialog* d) {
                ModalScript picker;
                // The picker opens modally from btn_wp, so its handler is registered before the
                // click.
                picker.on(QStringLiteral("Tfrm_wpsel"), [](QDialog* p) {
                    auto* s = static_cast<Tfrm_wpsel*>(p);
                    s->search(QStringLiteral("LJ-020"));
                    s->dt_wpsel->locate(QStringLiteral("ID"), kSheetItem);
                    s->choose();
                    return p->result();
                });
                d->findChild<QToolButton*>(QStringLiteral("btn_wp"))->click();
                child<QDateTimeEdit>(d, "JLKSRQ")->setDate(QDate(2024, 3, 4));
                child<QDateTimeEdit>(d, "JLJSRQ")->setDate(QDate(2024, 3, 20));
            },
            {q8("保存成功!!!")},
            [](ModalScript&) {
                // The earlier sheets done, so the item has no other open sheet to warn about;
                // the outsourced note's sheet stays open.
                DM->adoc.execCount(QStringLiteral("update SC_RWD set wgzt=1 where ID<>900"));
                QVERIFY(ExecuteCommand(QStringLiteral("act_scrwdzd")));
            }};
}

// An outsourced process with a line of the task sheet waiting for it, for the outsourced note.
void addOutsourcedLine(Db& db)
{
    db.execCount(QStringLiteral("insert into JC_GXINFO(GXBH, GXMC, whf) values('W01',?,1)"), {q8("热处理")});
    db.execCount(QStringLiteral("insert into JC_RYINFO(rybh, ryxm, iswxdwf) values('U01',?,1)"), {q8("外协厂")});
    db.execCount(QStringLiteral("insert into JC_WPINFO(ID, WP_NO, WP_MC, WP_CCBM, WP_SJBM, WP_CS, WP_XJCS, WP_SFXJ) "
                                "values(21,'LJ-021',?,'0000100021','00001',2,0,'')"),
                 {q8("齿轮轴")});
    db.execCount(QStringLiteral("insert into SC_RWD(ID, RWDH, XDRQ, WPID, JLSL, JLKSRQ, JLJSRQ, ZT, wgzt, scph) "
                                "values(900,'RW900',?,21,10,?,?,0,0,'P-9')"),
                 {kDay, kDay, kDay});
    db.execCount(QStringLiteral("insert into SC_RWDSUB(ID, SUB_FID, SUB_GXBH, SUB_ZT, SUB_WHF, SUB_JSFS, SUB_RWDH, sub_wpid, "
                                "sub_jgxh, SUB_JLSL, SUB_TLSL, SUB_ZPSL) values(912,900,'W01',0,1,0,'RW900',21,1,10,0,0)"));
    Tfrm_whckd::SetLinePicker([](QWidget*, const QString&) { return std::optional<QList<int>>(QList<int>{912}); });
}

// "委外出库单": the outside unit and process set, "快选" proposing the waiting line, "保存" pressed.
EntryWindow outsourcedNote()
{
    // The process goes into the header dataset inside an edit and post. btn_kx then proposes the
    // waiting line for that unit and process.
    return {"outsourced note", "Tfrm_whckd", "btn_bc", "WH_LL", {"DJBH", "BZ", "THY", "ZDY", "FHY"}, {},
            [](QDialog* d) {
                typeInto(child<QLineEdit>(d, "DWMC"), q8("外协厂"));
                DataSet& h = *static_cast<Tfrm_whckd*>(d)->dt_lld();
                h.edit();
                h.setValue(QStringLiteral("GXBH"), QStringLiteral("W01"));
                h.post();
                child<QDateEdit>(d, "jhrq")->setDate(kDay.addDays(5));
                click(d, "btn_kx");
            },
            {q8("保存成功!!!")},
            [](ModalScript&) {
                // The line waits again for each note.
                DM->adoc.execCount(QStringLiteral("delete from SC_LLD"));
                DM->adoc.execCount(QStringLiteral("update SC_RWDSUB set SUB_TLSL=0 where ID=912"));
                QVERIFY(ExecuteCommand(QStringLiteral("act_whck")));
            }};
}

// "部件加工卡--生产计划": "新增" on the work screen opens the card, which gets the demo shaft,
// its route and first process before "保存".
EntryWindow card()
{
    // Item 6 and route 2 come from the demo data that cardEntry asks for.
    return {"card", "Tfrm_bjjgk", "btn_post", "GX_GXJG", {"SC_QFR"}, {"SC_JHSL"},
            [](QDialog* d) {
                DataSet* ds = static_cast<Tfrm_bjjgk*>(d)->dt_bjjg();
                ds->setValue(QStringLiteral("wpid"), 6);
                ds->setValue(QStringLiteral("gyid"), 2);
                ds->setValue(QStringLiteral("SC_JSFS"), q8("计件"));
                ds->post();
                auto* gx = child<QComboBox>(d, "gxbh");
                gx->setCurrentIndex(gx->findData(QStringLiteral("01")));
                // setCurrentIndex alone does not emit activated, so the signal is sent by hand to
                // run what a user's choice would run.
                emit gx->activated(gx->currentIndex());
            },
            {q8("保存成功")},
            [](ModalScript& m) {
                // btn_add opens the card, which the card's own handler fills and saves. The
                // management window is then closed with Rejected.
                m.on(QStringLiteral("Tfrm_scbjjgkgl"), [](QDialog* d) {
                    click(d, "btn_add");
                    return int(QDialog::Rejected);
                });
                QVERIFY(ExecuteCommand(QStringLiteral("act_scjl")));
            }};
}

// Opens "入库单" on a new other stock-in note and gives it the first unit and an item line
// chosen in the catalogue, 4 of it at 2.5.
StockNoteScreen* startStockNote(QDialog* d)
{
    // Return in the unit field confirms the typed unit. A line is then appended before the
    // catalogue picker is opened from the wp_mc column's button.
    auto* f = static_cast<StockNoteScreen*>(d);
    auto* unit = child<QLineEdit>(d, "dw_mc");
    typeInto(unit, q8("客户甲"));
    QTest::keyClick(unit, Qt::Key_Return);
    f->dt_wpjlsub()->append();
    ModalScript picker;
    // Registered before the click that opens it. It accepts with the row of kGauge current.
    picker.on(QStringLiteral("Tfrm_wpfl"), [](QDialog* p) {
        static_cast<Tfrm_wpfl*>(p)->dt_wpinfo->locate(QStringLiteral("ID"), kGauge);
        return int(QDialog::Accepted);
    });
    f->grid()->clickButton(f->grid()->columnOf(QStringLiteral("wp_mc")));
    f->dt_wpjlsub()->setValue(QStringLiteral("sub_wpsl"), 4);
    f->dt_wpjlsub()->setValue(QStringLiteral("sub_wpdj"), 2.5);
    return f;
}

// "入库单", the other stock-in note: its header texts.
EntryWindow stockInNote()
{
    return {"stock note", "Tfrm_qtrkdgl", "btn_bc", "dbjl", {"djbh", "bz", "zdr"}, {},
            [](QDialog* d) { startStockNote(d); },
            {q8("保存成功!!!")},
            [](ModalScript&) { QVERIFY(ExecuteCommand(QStringLiteral("act_rkd"))); }};
}

// "定额管理登记": "新增" on the task sheet's item in "定额管理", the process chosen, "确定" pressed.
EntryWindow quota()
{
    // The quota window has no text fields and is used only with DJJE. Its new row is found by
    // AUTOID instead of ID.
    return {"quota", "Tfrm_dhdjglA", "bt_ok", "JC_GXDEINFO", {}, {},
            [](QDialog* d) {
                ModalScript picker;
                // The process picker opened by bt_gx: C01 is made current in dbg_list and bt_sel
                // chooses it.
                picker.on(QString(), [](QDialog* p) {
                    auto* grid = p->findChild<DataGrid*>(QStringLiteral("dbg_list"));
                    grid->dataSet()->locate(QStringLiteral("GXBH"), QStringLiteral("C01"));
                    p->findChild<QPushButton*>(QStringLiteral("bt_sel"))->click();
                    return p->result();
                });
                static_cast<Tfrm_dhdjglA*>(d)->bt_gx->click();
            },
            {q8("保存成功")},
            [](ModalScript&) {
                Tfrm_dhglA f;
                // The item's node is selected before bt_add, so the new quota is for item 20.
                f.tv_wp->setCurrentItem(f.nodeOf(kSheetItem));
                f.bt_add->click();
            },
            "AUTOID"};
}

// Only "-5" is refused. The others must be stored as the field shows them, which may be empty or
// shortened.
QList<Awkward> itemNumbers()
{
    return {
        {"not a number", QStringLiteral("abc")},
        {"exponent", QStringLiteral("1e308")},
        {"more decimals than kept", QStringLiteral("1.123456")},
        {"negative", QStringLiteral("-5"), false, true},
        {"wildcards", QStringLiteral("1%_")},
    };
}

// Unlike the item's fields, text that is not a number is refused here.
QList<Awkward> cardNumbers()
{
    return {
        {"not a number", QStringLiteral("abc"), false, true},
        {"more decimals than kept", QStringLiteral("1.123456")},
        {"negative", QStringLiteral("-5"), false, true},
    };
}

QList<Awkward> sheetNumbers()
{
    return {
        {"not a number", QStringLiteral("abc"), false, true},
        {"more decimals than kept", QStringLiteral("1.123456")},
        {"negative", QStringLiteral("-5"), false, true},
    };
}

} // namespace

class TstBadInput : public QObject {
    Q_OBJECT
private slots:
    // The screens are registered, so the commands below can open their windows.
    void initTestCase()
    {
        RegisterProductionScreens();
        RegisterOutsourcingScreens();
        RegisterInventoryScreens();
    }
    // Clears the line picker that addOutsourcedLine set, so it does not outlive this test.
    void cleanupTestCase() { Tfrm_whckd::SetLinePicker({}); }

    // The entry windows, opened as a user opens them: each text field gets each awkward text
    // while the others hold plain ones.
    void entryTexts()
    {
        // Grants only the keys for the commands these windows are opened through.
        ScreenEnv env(QStringList{QStringLiteral("wpzl"), QStringLiteral("dwzl"), QStringLiteral("ckzl"), QStringLiteral("scrwdzd"),
                                  QStringLiteral("whck"), QStringLiteral("qtrkd")});
        addStore(env.db());
        addTaskSheetItem(env.db());
        addOutsourcedLine(env.db());
        const QList<EntryWindow> windows{
            taskSheet(),
            outsourcedNote(),
            stockInNote(),
            {"warehouse", "frm_ckdj", "btn_save", "JC_CKINFO", {"CK_NO", "CK_MC"}, {}, {}, {q8("保存成功")},
             [](ModalScript&) {
                 Tfrm_ckinfo w;
                 w.openList();
                 trigger(&w, "act_add");
             }},
            {"unit", "frm_khinfo1", "btn_save", "JC_DWINFO", {"dw_no", "dw_mc", "dw_lxr", "dw_lxdh"}, {},
             [](QDialog* d) {
                 auto* lx = child<QComboBox>(d, "dw_lx");
                 // The unit type is chosen by its item data "G" and not by position.
                 lx->setCurrentIndex(lx->findData(QStringLiteral("G")));
             },
             {},
             [](ModalScript&) {
                 Tfrm_khinfo w;
                 trigger(&w, "act_add");
             }},
            {"item", "Tfrm_wpdj", "bt_save", "JC_WPINFO", {"WP_NO", "WP_MC", "WP_XH", "WP_GG", "WP_BZ", "wp_fzdw"}, {}, {}, {},
             [](ModalScript&) {
                 Tfrm_wpfl w(nullptr, 0);
                 trigger(&w, "act_add");
             }},
        };
        QList<Awkward> values = awkwardTexts();
        // Not marked refused, so the field must cut it and store exactly what it then shows.
        values.append({"over-long", QString(80, QChar(0x957F))});
        for (const EntryWindow& win : windows)
            for (const char* field : win.fields)
                for (const Awkward& v : values) {
                    enterTexts(env, win, field, v);
                    // A QVERIFY inside enterTexts returns only from that helper, so the loops stop
                    // here after the first failure.
                    if (QTest::currentTestFailed())
                        return;
                }
    }

    // Number fields: what the field lets through is stored as shown or refused in words.
    void entryNumbers()
    {
        ScreenEnv env(QStringList{QStringLiteral("wpzl"), QStringLiteral("scrwdzd"), QStringLiteral("jqgzde")});
        addTaskSheetItem(env.db());
        // The category the task sheet's item sits in, so the quota tree shows the item.
        env.db().execCount(QStringLiteral("insert into JC_WPINFO(ID, WP_NO, WP_MC, WP_CCBM, WP_SJBM, WP_CS, WP_XJCS, WP_SFXJ) "
                                          "values(30,'LJ',?,'00001','00000',1,1,'*')"),
                           {q8("零件")});
        const EntryWindow item{"item", "Tfrm_wpdj", "bt_save", "JC_WPINFO", {"WP_NO", "WP_MC"}, {}, {}, {}, [](ModalScript&) {
                                   Tfrm_wpfl w(nullptr, 0);
                                   trigger(&w, "act_add");
                               }};
        const struct {
            EntryWindow win;
            const char* field;
            QList<Awkward> values;
        } cases[] = {
            {item, "wp_dj", itemNumbers()},
            {item, "wp_yl", itemNumbers()},
            {taskSheet(), "JLSL", sheetNumbers()},
            {quota(), "DJJE", itemNumbers()},
        };
        for (const auto& c : cases)
            for (const Awkward& v : c.values) {
                // number is set, so the tried field is read back as a number even when its window
                // does not list it.
                enterTexts(env, c.win, c.field, v, true);
                if (QTest::currentTestFailed())
                    return;
            }
    }

    // The card's texts and planned quantity, on the demo workshop the card needs.
    void cardEntry()
    {
        ScreenEnvOptions o;
        o.permissions = {};
        // The card needs the demo workshop, item 6 and route 2 among it. No permission keys are
        // granted.
        o.demo = true;
        ScreenEnv env(o);
        QList<Awkward> values = awkwardTexts();
        values.append({"over-long", QString(80, QChar(0x957F))});
        for (const Awkward& v : values) {
            enterTexts(env, card(), "SC_QFR", v);
            if (QTest::currentTestFailed())
                return;
        }
        for (const Awkward& v : cardNumbers()) {
            // SC_JHSL is in the card's number list, so it is read back as a number without the
            // flag.
            enterTexts(env, card(), "SC_JHSL", v);
            if (QTest::currentTestFailed())
                return;
        }
    }

    // Windows edited in their grid: a new row typed in and posted, each column getting each
    // awkward text. "工序信息" needs its code and name, "人员管理" (the workers) its number.
    void gridRows()
    {
        ScreenEnv env(QStringList{QStringLiteral("gxxx"), QStringLiteral("ryxx")});
        // The gzmc "车工" row is the one the process window must locate before a row is inserted.
        env.db().execCount(QStringLiteral("insert into JC_GXINFO(GXBH, GXMC, gzmc, ljmc, xsgz, whf) values('01',?,?,'',0,0)"),
                           {q8("下料"), q8("车工")});
        const struct {
            const char* table;
            QList<const char*> fields;   // the first finds the stored row
            QList<const char*> optional;   // may stay empty
            std::function<std::unique_ptr<QDialog>()> open;
            const char* grid;
        } windows[] = {
            {"JC_GXINFO", {"GXBH", "GXMC", "ljmc"}, {"ljmc"},
             [] {
                 auto f = std::make_unique<Tfrm_gxinfo>(nullptr, 0);
                 // QVERIFY returns from the function it is in, so it sits in a void lambda called
                 // at once. The outer lambda still returns the window.
                 [&] { QVERIFY(f->dt_gz()->locate(QStringLiteral("gzmc"), q8("车工"))); }();
                 return std::unique_ptr<QDialog>(std::move(f));
             },
             "grd_gx"},
            {"JC_RYINFO", {"rybh", "ryxm"}, {"ryxm"},
             [] {
                 auto f = std::make_unique<Tfrm_ryinfo>();
                 f->show();
                 // The window is shown before the radio button is clicked, to choose which workers
                 // the grid lists.
                 child<QRadioButton>(f.get(), "rb_zzry")->click();
                 return std::unique_ptr<QDialog>(std::move(f));
             },
             "DBGrid1"},
        };
        QList<Awkward> values = awkwardTexts();
        values.append({"over-long", QString(80, QChar(0x957F))});
        // Five characters, short enough for a code column, made of quote, wildcard and backslash.
        values.append({"short code of awkward characters", q8("9'%_\\")});
        int k = 0;
        for (const auto& w : windows)
            for (const char* field : w.fields) {
                // Lengths are compared in code points through toUcs4, so an emoji counts as one.
                const auto limit = InstalledFieldCatalogue().find(QLatin1String(w.table), QLatin1String(field));
                QVERIFY2(limit && limit->length > 0, field);
                for (Awkward v : values) {
                    ++k;
                    // A cell refuses what its column cannot hold and keeps what it had; a row
                    // without what it needs is not stored.
                    const bool tooLong = v.text.toUcs4().size() > limit->length;
                    // A too-long value is refused only when the row cannot be stored without it.
                    // An optional column loses the cell's text and the row is still stored.
                    v.refused = tooLong && !named(w.optional, field);
                    env.msgs().clear();
                    // A fresh window for each value, so no row from an earlier try stays in its
                    // grid.
                    const std::unique_ptr<QDialog> f = w.open();
                    auto* grid = child<DataGrid>(f.get(), w.grid);
                    trigger(f.get(), "nav_insert");
                    const int row = grid->dataSet()->currentRow();
                    QStringList shown;
                    for (const char* name : w.fields) {
                        const int col = grid->columnOf(QLatin1String(name));
                        QVERIFY(col >= 0);
                        const QModelIndex at = grid->dataModel()->index(row, col);
                        // The tried column gets v.text and the others k+10, a value that differs
                        // on every try.
                        grid->dataModel()->setData(at, qstrcmp(name, field) == 0 ? v.text : QStringLiteral("%1").arg(k + 10), Qt::EditRole);
                        shown << at.data(Qt::EditRole).toString();
                    }
                    const QString rows = QStringLiteral("select count(*) from ") + QLatin1String(w.table);
                    const int before = count(env.db(), rows);
                    trigger(f.get(), "nav_post");
                    const QString what = QStringLiteral("%1 in %2.%3: %4 [%5]").arg(QLatin1String(v.name), QLatin1String(w.table), QLatin1String(field),
                                                                                   env.msgs().texts().join(u'|'), shown.join(u'|'));
                    const int after = count(env.db(), rows);
                    QVERIFY2((after == before) == v.refused, qPrintable(what));
                    // A too-long value must be refused in words, and the cell must not have kept
                    // it.
                    QVERIFY2(!tooLong || (env.msgs().texts().value(0).startsWith(q8("错误:")) && shown.indexOf(v.text) < 0), qPrintable(what));
                    if (v.refused) {
                        QVERIFY2(!env.msgs().texts().isEmpty() && env.msgs().texts()[0].size() > 3, qPrintable(what));
                        continue;
                    }
                    QStringList columns;
                    for (const char* name : w.fields)
                        columns << QLatin1String(name);
                    // The stored row is found by what its first column shows.
                    QSqlQuery q = env.db().exec(QStringLiteral("select %1 from %2 where %3=?").arg(columns.join(u','), QLatin1String(w.table), columns[0]),
                                                {shown[0]});
                    QVERIFY2(q.next(), qPrintable(what));
                    for (int c = 0; c < columns.size(); ++c)
                        QVERIFY2(q.value(c).toString() == shown[c], qPrintable(what + QStringLiteral(" stored as ") + q.value(c).toString()));
                }
            }
    }

    // A line of "入库单": its batch and remark cells get each awkward text, its quantity and
    // price cells what a user may type; stored as the cell shows it, or refused in words by
    // the cell.
    void stockNoteLine()
    {
        ScreenEnv env(QStringList{QStringLiteral("qtrkd")});
        addStore(env.db());
        QList<Awkward> texts = awkwardTexts();
        texts.append({"over-long", QString(80, QChar(0x957F))});
        const QList<Awkward> numbers{
            {"more decimals than kept", QStringLiteral("1.123456")},
            {"exponent", QStringLiteral("1e3")},
            {"beyond the column", QStringLiteral("1e15"), false, true},
        };
        const struct {
            const char* column;
            QList<Awkward> values;
            bool number;
        } cells[] = {
            {"sub_scph", texts, false},
            {"sub_bz", texts, false},
            {"sub_wpsl", numbers, true},
            {"sub_wpdj", numbers, true},
        };
        for (const auto& c : cells)
            for (Awkward v : c.values) {
                if (!c.number) {
                    const auto limit = InstalledFieldCatalogue().find(QStringLiteral("dbjlsub"), QLatin1String(c.column));
                    QVERIFY2(limit && limit->length > 0, c.column);
                    // Only text cells are refused, and only when longer than the column. Number
                    // cases carry their own refused flag.
                    v.refused = v.text.toUcs4().size() > limit->length;
                }
                QString shown;
                ModalScript modal;
                modal.on(QStringLiteral("Tfrm_qtrkdgl"), [&](QDialog* d) {
                    StockNoteScreen* f = startStockNote(d);
                    const QModelIndex at = f->grid()->dataModel()->index(f->dt_wpjlsub()->currentRow(),
                                                                         f->grid()->columnOf(QLatin1String(c.column)));
                    f->grid()->dataModel()->setData(at, v.text, Qt::EditRole);
                    shown = at.data(Qt::EditRole).toString();
                    click(d, "btn_bc");
                    // A refused save leaves the dialog open, so it is rejected to let the command
                    // return.
                    if (d->result() != QDialog::Accepted)
                        d->reject();
                    return d->result();
                });
                env.msgs().clear();
                const int before = count(env.db(), QStringLiteral("select count(*) from dbjlsub"));
                QVERIFY(ExecuteCommand(QStringLiteral("act_rkd")));
                const QString what = QStringLiteral("%1 in %2: %3 [%4]").arg(QLatin1String(v.name), QLatin1String(c.column),
                                                                              env.msgs().texts().join(u'|'), shown);
                // A cell refuses in words what its column cannot hold and keeps what it had;
                // the note is then stored as shown.
                QVERIFY2(count(env.db(), QStringLiteral("select count(*) from dbjlsub")) == before + 1, qPrintable(what));
                QVERIFY2(env.msgs().texts().value(0).startsWith(q8("错误:")) == v.refused, qPrintable(what));
                // Number cells are exempt here, since the cell may show a typed number
                // differently.
                QVERIFY2((shown != v.text) == v.refused || c.number, qPrintable(what));
                // The newest line, by autoid, is the one just saved.
                const QVariant stored = env.db().scalar(QStringLiteral("select %1 from dbjlsub order by autoid desc limit 1").arg(QLatin1String(c.column)));
                if (c.number)
                    QVERIFY2(std::abs(toNumber(stored) - shown.toDouble()) <= 0.00005, qPrintable(what + QStringLiteral(" stored as ") + stored.toString()));
                else
                    QVERIFY2(stored.toString() == shown, qPrintable(what + QStringLiteral(" stored as ") + stored.toString()));
            }
    }

    // An emoji that would end beyond the field's length is not cut in half.
    void emojiAtTheFieldsEnd()
    {
        ScreenEnv env;
        Tfrm_ckinfo w;
        w.openList();
        QString shown, fits;
        ModalScript modal;
        modal.on(QStringLiteral("frm_ckdj"), [&](QDialog* d) {
            typeInto(child<QLineEdit>(d, "CK_NO"), QStringLiteral("E1"));
            auto* mc = child<QLineEdit>(d, "CK_MC");
            // One short of the field's maximum, plus a two-unit emoji, is one unit too many. With
            // a maximum of 20, that is 19 + 2 = 21. The field must drop the emoji whole instead of
            // keeping half of it.
            fits = QString(mc->maxLength() - 1, QChar(0x957F));
            typeInto(mc, fits + q8("🔩"));
            shown = mc->text();
            click(d, "btn_save");
            return d->result();
        });
        trigger(&w, "act_add");
        QCOMPARE(shown, fits);
        QCOMPARE(env.db().scalar(QStringLiteral("select CK_MC from JC_CKINFO where CK_NO='E1'")).toString(), shown);
    }

    // A pay period's dates as picked in "审核时间设置", as far out as the date boxes go.
    void payPeriodWindow()
    {
        ScreenEnv env;
        // The earliest and latest months the date boxes accept.
        const QList<std::pair<QDate, QDate>> periods{{QDate(1753, 1, 1), QDate(1753, 1, 31)},
                                                     {QDate(9999, 12, 1), QDate(9999, 12, 31)}};
        for (const auto& [from, to] : periods) {
            Tfrm_jqgzp1 w;
            w.prepareNew();
            child<QDateEdit>(&w, "dtp_qsrq")->setDate(from);
            child<QDateEdit>(&w, "dtp_jsrq")->setDate(to);
            click(&w, "btn_ok");
            // No message of any kind may be raised for these dates.
            QVERIFY2(env.msgs().entries().isEmpty(), qPrintable(env.msgs().texts().join(u'|')));
            QCOMPARE(toDate(env.db().scalar(QStringLiteral("select qsrq from sys_yj where autoid=?"), {w.savedId()})), from);
            QCOMPARE(toDate(env.db().scalar(QStringLiteral("select jsrq from sys_yj where autoid=?"), {w.savedId()})), to);
        }
    }

    // Every text of a stock note, header and line: stored exactly, or refused with nothing of
    // the note written.
    void stockNoteTexts()
    {
        // Stores through StoreStockNote directly, with no screens open.
        TestDb t;
        Db& db = t.db();
        addStore(db);
        // put writes the value into the note's header or into its last line.
        struct Field {
            const char* name;
            const char* table;
            const char* column;
            std::function<void(StockNote&, const QString&)> put;
        };
        const QList<Field> fields{
            {"number", "dbjl", "djbh", [](StockNote& n, const QString& v) { n.number = v; }},
            {"maker", "dbjl", "zdr", [](StockNote& n, const QString& v) { n.maker = v; }},
            {"remark", "dbjl", "bz", [](StockNote& n, const QString& v) { n.remark = v; }},
            {"batch", "dbjlsub", "sub_scph", [](StockNote& n, const QString& v) { n.lines.back().batch = v; }},
            {"colour", "dbjlsub", "sub_a1", [](StockNote& n, const QString& v) { n.lines.back().colour = v; }},
            {"line remark", "dbjlsub", "sub_bz", [](StockNote& n, const QString& v) { n.lines.back().remark = v; }},
        };
        // Gives each note a distinct number "N<k>".
        int k = 0;
        for (const Field& f : fields) {
            const auto limit = InstalledFieldCatalogue().find(QLatin1String(f.table), QLatin1String(f.column));
            QVERIFY2(limit && limit->length > 0, f.column);
            QList<Awkward> values = awkwardTexts();
            values.append({"newlines", q8("第一行\r\n第二行\n")});
            // Each emoji is one code point, so the column is filled exactly to its length and must
            // be stored.
            values.append({"emoji filling the column", QString(q8("🔩")).repeated(limit->length)});
            values.append({"one over the length", QString(limit->length + 1, QLatin1Char('x'))});
            values.append({"NUL", q8("a") + QChar(0) + q8("b")});
            for (const Awkward& v : values) {
                ++k;
                StockNote n;
                n.type = 13;
                n.unit = kUnitA;
                n.date = QDate(2024, 3, 5);
                n.number = QStringLiteral("N%1").arg(k);
                n.warehouse = kMain;
                n.maker = QStringLiteral("测试员");
                // Two lines, so a line field's value lands in the second line while the first
                // keeps empty texts.
                n.lines.push_back({kBolt, 1, 2, 2, 0, QString(), QString(), QString()});
                n.lines.push_back({kNut, 1, 2, 2, 0, QString(), QString(), QString()});
                f.put(n, v.text);
                const int notes = count(db, QStringLiteral("select count(*) from dbjl"));
                const int lines = count(db, QStringLiteral("select count(*) from dbjlsub"));
                int id = 0;
                // Holds the refusal's text, and is empty when the note was stored.
                const QString refusal = refusalOf([&] { id = StoreStockNote(db, n); });
                const QString what = QStringLiteral("%1 in %2: %3").arg(QLatin1String(v.name), QLatin1String(f.name), refusal);
                // A NUL, or more code points than the column holds, must be refused; everything
                // else is stored.
                const bool refuse = v.text.contains(QChar(0)) || v.text.toUcs4().size() > limit->length;
                if (refuse) {
                    QVERIFY2(refusal.startsWith(q8("错误:")) && refusal.size() > 3, qPrintable(what));
                    // Neither the header nor any line may be written for a refused note.
                    QVERIFY2(count(db, QStringLiteral("select count(*) from dbjl")) == notes
                                 && count(db, QStringLiteral("select count(*) from dbjlsub")) == lines,
                             qPrintable(what));
                    continue;
                }
                QVERIFY2(refusal.isEmpty(), qPrintable(what));
                const QString stored = db.scalar(QStringLiteral("select %1 from %2 where %3=? order by 1 desc limit 1")
                                                     .arg(QLatin1String(f.column), QLatin1String(f.table),
                                                          QLatin1String(qstrcmp(f.table, "dbjl") == 0 ? "ID" : "sub_id")),
                                                 {id})
                                           .toString();
                QVERIFY2(stored == v.text, qPrintable(what + QStringLiteral(" stored as ") + stored));
            }
        }
    }

    // Numbers and dates a stock note may be given.
    void stockNoteNumbersAndDates()
    {
        TestDb t;
        Db& db = t.db();
        addStore(db);
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        const struct {
            const char* name;
            double qty, price;
            QDate date;
            bool stored;
            QDate kept;   // the date read back
        } cases[] = {
            {"plain", 3, 2.5, QDate(2024, 3, 5), true, QDate(2024, 3, 5)},
            {"first day a date box offers", 1, 1, QDate(1900, 1, 2), true, QDate(1900, 1, 2)},
            {"far future", 1, 1, QDate(9999, 12, 31), true, QDate(9999, 12, 31)},
            {"year that means no date", 1, 1, QDate(1905, 6, 1), false, {}},
            {"quantity beyond the column", 1e15, 1, QDate(2024, 3, 5), false, {}},
            {"price beyond the column", 1, 1e15, QDate(2024, 3, 5), false, {}},
            {"not a number", nan, 1, QDate(2024, 3, 5), false, {}},
            {"infinite", 1, inf, QDate(2024, 3, 5), false, {}},
        };
        int k = 0;
        for (const auto& c : cases) {
            ++k;
            const int notes = count(db, QStringLiteral("select count(*) from dbjl"));
            int id = 0;
            const QString refusal = refusalOf([&] {
                id = storeNote(db, 13, kMain, QStringLiteral("M%1").arg(k), {{kBolt, 1, {}, 1}, {kNut, c.qty, {}, c.price}}, c.date);
            });
            QVERIFY2(refusal.isEmpty() == c.stored, qPrintable(QLatin1String(c.name) + QLatin1Char(' ') + refusal));
            if (!c.stored) {
                QVERIFY2(refusal.startsWith(q8("错误:")) && refusal.size() > 3, c.name);
                QCOMPARE(count(db, QStringLiteral("select count(*) from dbjl")), notes);
                continue;
            }
            // The date read back must equal kept.
            QCOMPARE(toDate(db.scalar(QStringLiteral("select DJRQ from dbjl where ID=?"), {id})), c.kept);
            QCOMPARE(toNumber(db.scalar(QStringLiteral("select sub_wpsl from dbjlsub where sub_id=? and sub_wpid=?"), {id, kNut})), c.qty);
        }

        // A date range as the report filters build it, ending on the last day a date box offers,
        // holds every note on both databases.
        const int stored = count(db, QStringLiteral("select count(*) from dbjl where DJRQ is not null"));
        // At least the plain, the 1900 and the 9999 notes carry dates.
        QVERIFY(stored >= 3);
        for (const QDate& from : {QDate(1900, 1, 2), QDate(2024, 3, 5)}) {
            QueryBuilder q(db, QStringLiteral("select count(*) from dbjl where 1=1"));
            q.addDateRange(QStringLiteral("DJRQ"), from, QDate(9999, 12, 31));
            // The built range must match a plain lower bound, so an upper bound of 9999-12-31
            // drops no note, not even one dated that day.
            QCOMPARE(count(db, q.sql, q.binds), count(db, QStringLiteral("select count(*) from dbjl where DJRQ >= ?"), {from}));
        }
    }

    // An issue on the part production sheet: its note, quantity and date, through the store
    // the sheet calls. Each case on a line of its own, so a refusal shows as no issue at all.
    void partProductionIssue()
    {
        TestDb t;
        Db& db = t.db();
        addProcess(db, QStringLiteral("C01"), q8("车"));
        addRoute(db, 1, q8("轴"));
        addStep(db, 1, 1, QStringLiteral("C01"), 1, 2.5);
        addItem(db, 1, QStringLiteral("00001"), QStringLiteral("00000"), 1);
        addPerson(db, QStringLiteral("P01"), q8("张三"), false);
        // The settings the line is loaded and stored with.
        const ProductionSettings st{0, 0, q8("王主管")};
        const auto limit = InstalledFieldCatalogue().find(QStringLiteral("SC_LLD"), QStringLiteral("SUB_BZ"));
        QVERIFY(limit && limit->length > 0);
        struct Case {
            QString name, note;
            double qty;
            QDate date;
            bool stored;
        };
        QList<Case> cases;
        // Every awkward text must be stored as the issue's note.
        for (const Awkward& v : awkwardTexts())
            cases.append({QLatin1String(v.name), v.text, 2, kDay, true});
        cases.append({QStringLiteral("one over the length"), QString(limit->length + 1, QLatin1Char('x')), 2, kDay, false});
        cases.append({QStringLiteral("NUL"), q8("a") + QChar(0), 2, kDay, false});
        cases.append({QStringLiteral("quantity beyond the column"), QString(), 1e15, kDay, false});
        cases.append({QStringLiteral("not a number"), QString(), std::numeric_limits<double>::quiet_NaN(), kDay, false});
        cases.append({QStringLiteral("far future"), QString(), 2, QDate(9999, 12, 31), true});
        cases.append({QStringLiteral("first day a date box offers"), QString(), 2, QDate(1900, 1, 2), true});
        int k = 0;
        for (const Case& c : cases) {
            ++k;
            addSheetRow(db, k, QStringLiteral("RW%1").arg(k, 3, 10, QLatin1Char('0')), 1, 1);
            addLineRow(db, 100 + k, k, QStringLiteral("C01"), 1, true);
            // Holds the failure's text, and is empty when the store succeeded.
            const QString refusal = failureOf(db, [&] {
                TSC_RWDSUB stored(db, st);
                stored.LoadById(100 + k);
                PartLine in = PartLine::Of(stored);
                PartIssue issue;
                issue.worker = q8("张三");
                issue.date = c.date;
                issue.qty = c.qty;
                issue.note = c.note;
                in.issues.push_back(issue);
                // Stores the loaded line together with its one new issue.
                StorePartLine(db, st, in);
            });
            const QString what = c.name + QStringLiteral(": ") + refusal;
            QVERIFY2(refusal.isEmpty() == c.stored, qPrintable(what));
            QSqlQuery q = db.exec(QStringLiteral("select SUB_BZ, SUB_LLSL, SUB_FLRQ from SC_LLD where SUB_FID=?"), {100 + k});
            if (!c.stored) {
                QVERIFY2(refusal.startsWith(q8("错误:")) && refusal.size() > 3, qPrintable(what));
                QVERIFY2(!q.next(), qPrintable(what));
                // A refused issue must also leave the line's issued total at 0, with NULL read as
                // 0.
                QCOMPARE(num(db, QStringLiteral("select coalesce(SUB_TLSL, 0) from SC_RWDSUB where ID=?"), {100 + k}), 0.0);
                continue;
            }
            QVERIFY(q.next());
            QVERIFY2(q.value(0).toString() == c.note, qPrintable(what));
            QCOMPARE(toNumber(q.value(1)), c.qty);
            QCOMPARE(toDate(q.value(2)), c.date);
        }
    }
};

QTEST_MAIN(TstBadInput)
#include "tst_bad_input.moc"
