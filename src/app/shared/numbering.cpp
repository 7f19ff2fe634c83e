#include "numbering.h"

#include "platform/core/error.h"
#include "platform/core/kvntool.h"

namespace pm {

QString NextDocumentNumber(Db& db, const QString& key, int width)
{
    if (width < 1 || width > 9)
        throw Error(QStringLiteral("错误:单据编号位数不对"));
    Transaction tx(db);
    // A no-op update takes the row lock on both backends (SQLite's write transaction holds the
    // whole file), so the read below sees the last number another client committed.
    QSqlQuery q = db.exec(QStringLiteral("update xt_js set js_hm=js_hm where js_tb=? returning js_hm,js_zy"), {key});
    if (!q.next())
        throw Error(QStringLiteral("错误:没有单据编号设置：") + key);
    const QString last = q.value(0).toString().trimmed();
    const QString prefix = q.value(1).toString().trimmed();
    q.finish();

    const QString day = db.serverDate().toString(QStringLiteral("yyyyMMdd"));
    int serial = 1;
    if (last.size() > 8 && last.left(8) == day) {
        bool ok = false;
        const int n = last.mid(8).toInt(&ok);
        if (ok)
            serial = n + 1;
    }
    int limit = 1;
    for (int k = 0; k < width; ++k)
        limit *= 10;
    // Carrying into the date digits would give another day's numbers.
    if (serial >= limit)
        throw Error(QStringLiteral("错误:当日单据编号已用完"));

    const QString number = day + TKVNTOOL::PadZeros(QString::number(serial), width);
    db.execCount(QStringLiteral("update xt_js set js_hm=? where js_tb=?"), {number, key});
    tx.commit();
    return prefix + number;
}

} // namespace pm
