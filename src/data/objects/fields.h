#pragma once
// Getter and setter pairs of the plain columns of a business class (inside a class derived
// from Tbase). A column whose setter checks its value gets the getter only and a setter of
// its own.

#define PM_GET_INT(N) int N() const { return i(QStringLiteral(#N)); }
#define PM_GET_NUM(N) double N() const { return d(QStringLiteral(#N)); }
#define PM_GET_TEXT(N) QString N() const { return s(QStringLiteral(#N)); }
#define PM_GET_BOOL(N) bool N() const { return b(QStringLiteral(#N)); }
#define PM_GET_DATE(N) QDate N() const { return dt(QStringLiteral(#N)); }
#define PM_GET_DATETIME(N) QDateTime N() const { return dtt(QStringLiteral(#N)); }

#define PM_INT(N) PM_GET_INT(N) void set##N(int v) { set(QStringLiteral(#N), v); }
#define PM_NUM(N) PM_GET_NUM(N) void set##N(double v) { set(QStringLiteral(#N), v); }
#define PM_TEXT(N) PM_GET_TEXT(N) void set##N(const QString& v) { set(QStringLiteral(#N), v); }
#define PM_BOOL(N) PM_GET_BOOL(N) void set##N(bool v) { set(QStringLiteral(#N), v); }
#define PM_DATE(N) PM_GET_DATE(N) void set##N(const QDate& v) { set(QStringLiteral(#N), v); }
#define PM_DATETIME(N) PM_GET_DATETIME(N) void set##N(const QDateTime& v) { set(QStringLiteral(#N), v); }
