/*
 * Grabs a small line edit into images and counts pixels of palette colours in them, so the tests
 * notice what is painted without comparing stored pictures. One painter serves the whole run: a
 * new field is handed to it before each test and destroyed after it. The last test turns to
 * editing and types into a text of a million characters.
 */
#include "formstyle.h"
#include "longtextpainter.h"

#include <QImage>
#include <QLineEdit>
#include <QTest>

namespace {

// Counts the pixels that equal the colour or, with other set, those that differ from it. Both
// edges of the area are included, as QRect's right and bottom name the last pixel inside.
int pixelsOf(const QImage& image, const QColor& colour, const QRect& area, bool other = false)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += (image.pixelColor(x, y) == colour) != other;
    }
    return count;
}

} // namespace

// A field with a text longer than QLineEdit paints cheaply is painted from
// the characters around its cursor: they show, with the selection, and the
// view follows the cursor; the text itself stays whole and editable.
class TLongTextPainterTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { applyClassicStyle(*qApp); }
    void init()
    {
        field_ = std::make_unique<QLineEdit>();
        // QLineEdit's default limit of 32767 characters would cut the long texts short.
        field_->setMaxLength(std::numeric_limits<int>::max());
        field_->resize(121, 21);
        painter_.watch(field_.get());
        field_->show();
        QVERIFY(QTest::qWaitForWindowExposed(field_.get()));
    }
    void cleanup() { field_.reset(); }

    void theViewFollowsTheCursorThroughALongText()
    {
        // The letter behind the blanks is the sole ink, so an image shows some just when the view
        // has reached the end.
        field_->setText(QString(100000, u' ') + QStringLiteral("Ж"));
        field_->clearFocus(); // no cursor: only text is ink
        field_->setCursorPosition(0);
        const QImage atStart = field_->grab().toImage();
        field_->end(false);
        const QImage atEnd = field_->grab().toImage();
        // The margin keeps the frame out of the count.
        const QRect inside = field_->rect().adjusted(4, 4, -4, -4);
        const QColor paper = field_->palette().color(QPalette::Base);
        QCOMPARE(pixelsOf(atStart, paper, inside, true), 0);
        QVERIFY(pixelsOf(atEnd, paper, inside, true) > 0);
    }

    void theSelectionInViewIsHighlighted()
    {
        field_->setText(QString(10000, u'ж'));
        const QRect inside = field_->rect().adjusted(4, 4, -4, -4);
        const QColor highlight = field_->palette().color(QPalette::Highlight);
        // Setting the text left the cursor at its end; selecting five characters from index 1
        // brings it back near the start, and the view has to follow.
        field_->setSelection(1, 5);
        QVERIFY(pixelsOf(field_->grab().toImage(), highlight, inside) > 0);
        field_->deselect();
        QCOMPARE(pixelsOf(field_->grab().toImage(), highlight, inside), 0);
    }

    void theWholeTextStaysEditable()
    {
        const QString name(1000000, u'я');
        field_->setText(name);
        field_->setFocus();
        field_->end(false);
        QTest::keyClick(field_.get(), Qt::Key_Backspace);
        QTest::keyClicks(field_.get(), QStringLiteral("ok"));
        // Backspace takes one character and typing adds two, which makes one more than before.
        QCOMPARE(field_->text().size(), name.size() + 1);
        QVERIFY(field_->text().endsWith(QStringLiteral("яok")));
        QVERIFY(!field_->grab().isNull());
    }

private:
    // Declared before the field, so it is destroyed after it.
    TLongTextPainter painter_;
    std::unique_ptr<QLineEdit> field_;
};

QTEST_MAIN(TLongTextPainterTest)
#include "longtextpainter_test.moc"
