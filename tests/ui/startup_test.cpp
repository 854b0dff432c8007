#include "startup.h"
#include "unit1.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QTest>

#include <memory>

class TStartupTest : public QObject {
    Q_OBJECT
private slots:
    void placement_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QPoint>("position");
        const QSize screen1920At2(1920 / 2, 1080 / 2);
        QTest::newRow("fits: designed place") << QRect(0, 0, 1024, 768) << QPoint(280, 176);
        QTest::newRow("fits exactly") << QRect(0, 0, 905, 543) << QPoint(280, 176);
        QTest::newRow("800x480: moved up and left") << QRect(0, 0, 800, 480) << QPoint(175, 113);
        QTest::newRow("1920x1080 at scale 2: moved up only") << QRect(QPoint(0, 0), screen1920At2) << QPoint(280, 173);
        QTest::newRow("panel above the area") << QRect(0, 200, 1024, 568) << QPoint(280, 200);
        QTest::newRow("second screen to the right") << QRect(1920, 0, 1280, 1024) << QPoint(1920, 176);
        QTest::newRow("smaller than the window: top left") << QRect(0, 24, 600, 300) << QPoint(0, 24);
    }
    void placement()
    {
        QFETCH(QRect, available);
        QFETCH(QPoint, position);
        QCOMPARE(placeWithin({280, 176}, {625, 367}, available), position);
    }

    // The analysis window (960x640) beside the main window's frame (625x367).
    void besideTheMainWindow_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QPoint>("frame");
        QTest::addColumn<QPoint>("position");
        QTest::newRow("room on the right") << QRect(0, 0, 1920, 1080) << QPoint(280, 176) << QPoint(913, 176);
        QTest::newRow("room below only") << QRect(0, 0, 1000, 1200) << QPoint(280, 176) << QPoint(40, 551);
        QTest::newRow("room on the left only") << QRect(0, 0, 2000, 800) << QPoint(1000, 100) << QPoint(32, 100);
        QTest::newRow("room above only") << QRect(0, 0, 1000, 1200) << QPoint(280, 700) << QPoint(40, 52);
        QTest::newRow("second screen to the right")
            << QRect(1920, 0, 2560, 1440) << QPoint(2200, 176) << QPoint(2833, 176);
        QTest::newRow("no room anywhere: the corner that covers least")
            << QRect(0, 0, 1280, 1024) << QPoint(280, 176) << QPoint(320, 384);
    }
    void besideTheMainWindow()
    {
        QFETCH(QRect, available);
        QFETCH(QPoint, frame);
        QFETCH(QPoint, position);
        const QPoint placed = placeBeside(QRect(frame, QSize(625, 367)), {960, 640}, available);
        QCOMPARE(placed, position);
        QVERIFY(available.contains(QRect(placed, QSize(960, 640))));
    }

    void scaleThatFits_data()
    {
        QTest::addColumn<QSize>("area");
        QTest::addColumn<qreal>("requested");
        QTest::addColumn<qreal>("scale");
        QTest::newRow("fits at the requested scale") << QSize(2560, 1440) << 2.0 << 2.0;
        QTest::newRow("800x480 at 2: 1.25") << QSize(800, 480) << 2.0 << 1.25;
        QTest::newRow("800x480 at 1.5: 1.25") << QSize(800, 480) << 1.5 << 1.25;
        QTest::newRow("1280x720 at 3: 1.75") << QSize(1280, 720) << 3.0 << 1.75;
        QTest::newRow("smaller than the window at 1: 1") << QSize(600, 300) << 2.0 << 1.0;
        QTest::newRow("scale 1 is kept") << QSize(600, 300) << 1.0 << 1.0;
    }
    void scaleThatFits()
    {
        QFETCH(QSize, area);
        QFETCH(qreal, requested);
        QFETCH(qreal, scale);
        QCOMPARE(fittingScale({625, 367}, area, requested), scale);
    }

    // The window of 625x367 and the analysis window at its least, 400x160,
    // with a frame of 8x32 each.
    void projectorScale_data()
    {
        QTest::addColumn<QSize>("area");
        QTest::addColumn<qreal>("scale");
        QTest::newRow("1024x768: 1.25, one below the other") << QSize(1024, 768) << 1.25;
        QTest::newRow("1920x1080: 1.75") << QSize(1920, 1080) << 1.75;
        QTest::newRow("3840x2160: 3.75, below beats beside") << QSize(3840, 2160) << 3.75;
        QTest::newRow("800x480: 0.75, smaller than designed") << QSize(800, 480) << 0.75;
        QTest::newRow("a wall: 4 at most") << QSize(8000, 8000) << 4.0;
        QTest::newRow("nothing fits: 0.5") << QSize(300, 200) << 0.5;
    }
    void projectorScale()
    {
        QFETCH(QSize, area);
        QFETCH(qreal, scale);
        QCOMPARE(::projectorScale({625, 367}, {400, 160}, area, {8, 32}), scale);
    }

    // CTest runs this once more on an 800x480 screen, where it must move.
    void windowStaysWhollyOnTheScreen()
    {
        TForm1 form;
        const QRect available = form.screen()->availableGeometry();
        QCOMPARE(form.pos(), placeWithin(TForm1::designedPosition, form.size(), available));
        QVERIFY(available.contains(form.geometry()) || form.width() > available.width());
        if (available.width() >= 905 && available.height() >= 543)
            QCOMPARE(form.pos(), TForm1::designedPosition);
        else
            QVERIFY(form.pos() != TForm1::designedPosition);
    }

    void textFieldMenuReadsRussian()
    {
        const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        if (!QFile::exists(folder + QStringLiteral("/qtbase_ru.qm")))
            QSKIP("Qt's Russian translation (qt6-translations-l10n) is not installed");
        QVERIFY(installQtTranslation(*qApp));
        QLineEdit field(QStringLiteral("текст"));
        const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
        QStringList texts;
        for (const QAction* action : menu->actions()) {
            if (!action->isSeparator())
                texts << action->text().remove(u'&').section(u'\t', 0, 0);
        }
        QVERIFY2(texts.contains(QStringLiteral("Копировать")), qPrintable(texts.join(u',')));
        QVERIFY2(texts.contains(QStringLiteral("Вставить")), qPrintable(texts.join(u',')));
        for (const char* english : {"Undo", "Copy", "Paste", "Select All"})
            QVERIFY2(!texts.contains(QString::fromUtf8(english)), english);
    }
};

QTEST_MAIN(TStartupTest)
#include "startup_test.moc"
