#include "startup.h"

#include "datamodule.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

namespace pm {

int runClient(QApplication& app)
{
    TDM dm(ConnectionSettings::fromIni(settingsFilePath()));
    DM = &dm;
    TKVNTOOL tool(dm.adoc);
    Tool = &tool;
    dm.connected = tool.Connect(&dm.connectError);
    tdblink link;
    DbLink = &link;

    QMainWindow w;
    w.setWindowTitle(QStringLiteral("生产工序管理系统"));
    w.setCentralWidget(new QLabel(dm.connected ? QStringLiteral("已连接：") + dm.adoc.settings().describe()
                                               : QStringLiteral("连接失败")));
    w.resize(800, 600);
    w.show();
    const int rc = app.exec();
    DbLink = nullptr;
    Tool = nullptr;
    DM = nullptr;
    return rc;
}

} // namespace pm
