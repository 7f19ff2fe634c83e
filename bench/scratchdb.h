#pragma once
// A throwaway SQLite database in a temporary folder, shared by the benchmarks.
#include "platform/core/db.h"

#include <QTemporaryDir>
#include <memory>

struct ScratchDb {
    QTemporaryDir dir;
    std::unique_ptr<pm::Db> db;
    ScratchDb()
    {
        db = std::make_unique<pm::Db>(pm::ConnectionSettings::sqliteFile(dir.filePath(QStringLiteral("bench.db"))),
                                      QStringLiteral("bench"));
        db->open();
    }
};
