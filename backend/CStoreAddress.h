#pragma once

#include <QString>

namespace IMC {

// Where a trading-day store lives. Accepted forms: a SQLite file path ("/var/lib/tradingday/days.db",
// "days.db"), the same path behind the "sqlite://" scheme ("sqlite:///var/lib/tradingday/days.db"), or a
// PostgreSQL database shared by many hosts ("postgresql://user[:password]@host[:port]/database"; the
// scheme may also be written "postgres://"; the port defaults to 5432).
class CStoreAddress
{
public:
    enum Kind
    {
        Refused,
        SqliteFile,
        PostgreSql
    };

    static const int defaultPostgreSqlPort = 5432;

    static CStoreAddress parse(const QString& address);

    bool isValid() const;
    Kind kind() const;
    // Absolute path of the database file; empty unless the address names a SQLite file.
    const QString& filePath() const;
    // The server's parts; empty (and port 0) unless the address names a PostgreSQL database.
    const QString& host() const;
    int port() const;
    const QString& userName() const;
    const QString& password() const;
    const QString& databaseName() const;
    // The address as it may be shown to an operator: the file path, or the server address without
    // its password.
    QString displayText() const;
    // Why the address was refused, in the operator's words.
    const QString& errorText() const;

private:
    static CStoreAddress parseSqlite(const QString& address, const QString& filePath);
    static CStoreAddress parsePostgreSql(const QString& address);
    static CStoreAddress refused(const QString& errorText);

    Kind addressKind = Refused;
    QString path;
    QString serverHost;
    int serverPort = 0;
    QString user;
    QString secret;
    QString database;
    QString error;
};

} // namespace IMC
