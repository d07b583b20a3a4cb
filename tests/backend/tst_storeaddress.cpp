// Which store an address names, and why the ones that name none are refused.
#include "CStoreAddress.h"

#include "TestGuards.h"

#include <QDir>
#include <QtTest>

using IMC::CStoreAddress;

class TestStoreAddress : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { tds::failOnUnexpectedWarnings(); }

    void serverAddressesNameTheirParts_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("shown");
        QTest::newRow("full") << "postgresql://ops:s3cret@db.example:6432/tradingday"
                              << "db.example" << 6432 << "ops"
                              << "s3cret"
                              << "tradingday"
                              << "postgresql://ops@db.example:6432/tradingday";
        QTest::newRow("default port") << "postgresql://ops@10.0.0.5/days"
                                      << "10.0.0.5" << 5432 << "ops"
                                      << ""
                                      << "days"
                                      << "postgresql://ops@10.0.0.5:5432/days";
        QTest::newRow("short scheme, upper case, blanks") << "  POSTGRES://ops@db.example:5433/days "
                                                          << "db.example" << 5433 << "ops"
                                                          << ""
                                                          << "days"
                                                          << "postgresql://ops@db.example:5433/days";
        QTest::newRow("escaped password") << "postgresql://ops:p%40ss%3Aw@db.example/days"
                                          << "db.example" << 5432 << "ops"
                                          << "p@ss:w"
                                          << "days"
                                          << "postgresql://ops@db.example:5432/days";
    }
    void serverAddressesNameTheirParts()
    {
        QFETCH(QString, address);
        const CStoreAddress parsed = CStoreAddress::parse(address);
        QVERIFY2(parsed.isValid(), qPrintable(parsed.errorText()));
        QCOMPARE(parsed.kind(), CStoreAddress::PostgreSql);
        QTEST(parsed.host(), "host");
        QTEST(parsed.port(), "port");
        QTEST(parsed.userName(), "user");
        QTEST(parsed.password(), "password");
        QTEST(parsed.databaseName(), "database");
        QTEST(parsed.displayText(), "shown");
        QVERIFY(parsed.filePath().isEmpty());
    }

    void fileAddressesNameAnAbsolutePath_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("path");
        QTest::newRow("absolute") << "/var/lib/tradingday/days.db"
                                  << "/var/lib/tradingday/days.db";
        QTest::newRow("sqlite scheme") << "sqlite:///var/lib/tradingday/days.db"
                                       << "/var/lib/tradingday/days.db";
        QTest::newRow("relative") << "days.db" << QDir::current().absoluteFilePath(QStringLiteral("days.db"));
    }
    void fileAddressesNameAnAbsolutePath()
    {
        QFETCH(QString, address);
        const CStoreAddress parsed = CStoreAddress::parse(address);
        QCOMPARE(parsed.kind(), CStoreAddress::SqliteFile);
        QTEST(parsed.filePath(), "path");
        QTEST(parsed.displayText(), "path");
        QVERIFY(parsed.host().isEmpty());
    }

    void unusableAddressesAreRefusedWithAReason_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty") << "   "
                               << "数据库地址为空";
        QTest::newRow("other scheme") << "mysql://ops@db.example/days"
                                      << "不支持的数据库地址";
        QTest::newRow("no user") << "postgresql://db.example/days"
                                 << "缺少用户名";
        QTest::newRow("no host") << "postgresql://ops@/days"
                                 << "缺少主机";
        QTest::newRow("no database") << "postgresql://ops@db.example:5432"
                                     << "缺少数据库名";
        QTest::newRow("database with folder") << "postgresql://ops@db.example/a/b"
                                              << "缺少数据库名";
        QTest::newRow("bad port") << "postgresql://ops@db.example:port/days"
                                  << "格式不正确";
        QTest::newRow("parameters") << "postgresql://ops@db.example/days?sslmode=disable"
                                    << "不能带参数";
        QTest::newRow("memory") << ":memory:"
                                << "不能是内存数据库";
    }
    void unusableAddressesAreRefusedWithAReason()
    {
        QFETCH(QString, address);
        QFETCH(QString, reason);
        const CStoreAddress parsed = CStoreAddress::parse(address);
        QVERIFY(!parsed.isValid());
        QCOMPARE(parsed.kind(), CStoreAddress::Refused);
        QVERIFY2(parsed.errorText().contains(reason), qPrintable(parsed.errorText()));
        QVERIFY(parsed.filePath().isEmpty() && parsed.host().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestStoreAddress)
#include "tst_storeaddress.moc"
