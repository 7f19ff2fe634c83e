// Awkward input, the same on both databases: whatever a user types or pastes into an entry
// field is either stored exactly as the field shows it or refused in words with nothing
// written. The master data windows are typed into; the stock note goes through the store
// function its screen calls.
#include "data/objects/stocknote.h"
#include "inventory/stockfixture.h"
#include "objects_production/prodfixture.h"
#include "masterdata/frm_ckdj.h"
#include "masterdata/frm_ckinfo.h"
#include "platform/core/fieldlimits.h"
#include "platform/core/querybuilder.h"
#include "support/controls.h"
#include "support/modalscript.h"
#include "support/screenenv.h"
#include "wages/frm_jqgzp1.h"

#include <QClipboard>
#include <QDateEdit>
#include <QGuiApplication>
#include <QSqlQuery>
#include <QtTest>

using namespace pm;
using namespace pm::test;

namespace {

struct Awkward {
    const char* name;
    QString text;
    bool paste = false;   // pasted with Ctrl+V rather than typed
};

// What people type: the limits of the field are added by each test.
QList<Awkward> awkwardTexts()
{
    return {
        {"quotes", q8("O'Neil \"甲\" ''")},
        {"wildcards", q8("100%_合格")},
        {"backslashes", q8("C:\\新建\\n\\\\")},
        {"emoji", q8("螺栓🔩⚙️")},
        {"control characters", q8("a\tb\x01" "c\x1b" "d\x7f"), true},
    };
}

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

void pasteInto(QLineEdit* e, const QString& text)
{
    e->setFocus();
    e->selectAll();
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
}

} // namespace

class TstBadInput : public QObject {
    Q_OBJECT
private slots:
    // The warehouse window: each field gets each awkward text while the other holds a plain one.
    void warehouseWindow()
    {
        ScreenEnv env;
        Tfrm_ckinfo w;
        w.openList();
        QList<Awkward> values = awkwardTexts();
        values.append({"over-long", QString(40, QChar(0x957F))});
        int k = 0;
        for (const char* field : {"CK_NO", "CK_MC"}) {
            for (const Awkward& v : values) {
                ++k;
                QString shown[2];
                ModalScript modal;
                modal.on(QStringLiteral("frm_ckdj"), [&](QDialog* d) {
                    for (const char* name : {"CK_NO", "CK_MC"}) {
                        auto* e = child<QLineEdit>(d, name);
                        const QString text = qstrcmp(name, field) == 0 ? v.text : QStringLiteral("P%1").arg(k);
                        if (v.paste && qstrcmp(name, field) == 0)
                            pasteInto(e, text);
                        else
                            typeInto(e, text);
                        shown[qstrcmp(name, "CK_MC") == 0] = e->text();
                    }
                    click(d, "btn_save");
                    return d->result();
                });
                env.msgs().clear();
                const int before = count(env.db(), QStringLiteral("select count(*) from JC_CKINFO"));
                trigger(&w, "act_add");
                const QString what = QStringLiteral("%1 in %2: %3").arg(QLatin1String(v.name), QLatin1String(field), env.msgs().texts().join(u'|'));
                QVERIFY2(!hasLoneSurrogate(shown[0]) && !hasLoneSurrogate(shown[1]), qPrintable(what));
                QCOMPARE(env.msgs().texts(), QStringList{QStringLiteral("保存成功")});
                QCOMPARE(count(env.db(), QStringLiteral("select count(*) from JC_CKINFO")), before + 1);
                QSqlQuery q = env.db().exec(QStringLiteral("select CK_NO, CK_MC from JC_CKINFO where ID=?"),
                                            {env.db().scalar(QStringLiteral("select max(ID) from JC_CKINFO"))});
                QVERIFY(q.next());
                QVERIFY2(q.value(0).toString() == shown[0] && q.value(1).toString() == shown[1], qPrintable(what));
            }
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
        const QList<std::pair<QDate, QDate>> periods{{QDate(1753, 1, 1), QDate(1753, 1, 31)},
                                                     {QDate(9999, 12, 1), QDate(9999, 12, 31)}};
        for (const auto& [from, to] : periods) {
            Tfrm_jqgzp1 w;
            w.prepareNew();
            child<QDateEdit>(&w, "dtp_qsrq")->setDate(from);
            child<QDateEdit>(&w, "dtp_jsrq")->setDate(to);
            click(&w, "btn_ok");
            QVERIFY2(env.msgs().entries().isEmpty(), qPrintable(env.msgs().texts().join(u'|')));
            QCOMPARE(toDate(env.db().scalar(QStringLiteral("select qsrq from sys_yj where autoid=?"), {w.savedId()})), from);
            QCOMPARE(toDate(env.db().scalar(QStringLiteral("select jsrq from sys_yj where autoid=?"), {w.savedId()})), to);
        }
    }

    // Every text of a stock note, header and line: stored exactly, or refused with nothing of
    // the note written.
    void stockNoteTexts()
    {
        TestDb t;
        Db& db = t.db();
        addStore(db);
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
        int k = 0;
        for (const Field& f : fields) {
            const auto limit = InstalledFieldCatalogue().find(QLatin1String(f.table), QLatin1String(f.column));
            QVERIFY2(limit && limit->length > 0, f.column);
            QList<Awkward> values = awkwardTexts();
            values.append({"newlines", q8("第一行\r\n第二行\n")});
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
                n.lines.push_back({kBolt, 1, 2, 2, 0, QString(), QString(), QString()});
                n.lines.push_back({kNut, 1, 2, 2, 0, QString(), QString(), QString()});
                f.put(n, v.text);
                const int notes = count(db, QStringLiteral("select count(*) from dbjl"));
                const int lines = count(db, QStringLiteral("select count(*) from dbjlsub"));
                int id = 0;
                const QString refusal = refusalOf([&] { id = StoreStockNote(db, n); });
                const QString what = QStringLiteral("%1 in %2: %3").arg(QLatin1String(v.name), QLatin1String(f.name), refusal);
                const bool refuse = v.text.contains(QChar(0)) || v.text.toUcs4().size() > limit->length;
                if (refuse) {
                    QVERIFY2(refusal.startsWith(q8("错误:")) && refusal.size() > 3, qPrintable(what));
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
            QCOMPARE(toDate(db.scalar(QStringLiteral("select DJRQ from dbjl where ID=?"), {id})), c.kept);
            QCOMPARE(toNumber(db.scalar(QStringLiteral("select sub_wpsl from dbjlsub where sub_id=? and sub_wpid=?"), {id, kNut})), c.qty);
        }

        // A date range as the report filters build it, ending on the last day a date box offers,
        // holds every note on both databases.
        const int stored = count(db, QStringLiteral("select count(*) from dbjl where DJRQ is not null"));
        QVERIFY(stored >= 3);
        for (const QDate& from : {QDate(1900, 1, 2), QDate(2024, 3, 5)}) {
            QueryBuilder q(db, QStringLiteral("select count(*) from dbjl where 1=1"));
            q.addDateRange(QStringLiteral("DJRQ"), from, QDate(9999, 12, 31));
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
                StorePartLine(db, st, in);
            });
            const QString what = c.name + QStringLiteral(": ") + refusal;
            QVERIFY2(refusal.isEmpty() == c.stored, qPrintable(what));
            QSqlQuery q = db.exec(QStringLiteral("select SUB_BZ, SUB_LLSL, SUB_FLRQ from SC_LLD where SUB_FID=?"), {100 + k});
            if (!c.stored) {
                QVERIFY2(refusal.startsWith(q8("错误:")) && refusal.size() > 3, qPrintable(what));
                QVERIFY2(!q.next(), qPrintable(what));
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
