#include "errorreport.h"

#include "memoryreserve.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

#include <cstdio>

namespace {

TErrorReport* current = nullptr;
int reportsShowing = 0;

TErrorReport::Answer& answer()
{
    static TErrorReport::Answer installed;
    return installed;
}

std::unique_ptr<QMessageBox> makeBox(QWidget* parent)
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::Critical,
        applicationTitle(QCoreApplication::applicationFilePath()), QString(), QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("errorBox"));
    box->setTextFormat(Qt::PlainText);
    return box;
}

void toStandardError(const char* utf8Message) noexcept
{
    std::fputs(utf8Message, stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

} // namespace

QString applicationTitle(const QString& executablePath)
{
    QString name = QFileInfo(executablePath).fileName();
    const qsizetype stop = name.indexOf(u'.');
    if (stop >= 0)
        name.truncate(stop);
    if (name.isEmpty())
        return name;
    return name.left(1) + name.mid(1).toLower();
}

QString withFullStop(const QString& message)
{
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}

namespace {

constexpr qsizetype longestWord = 200;
constexpr qsizetype longestMessage = 1000;

// Ends `text` with "…" after its first `length` code units, never between
// the two halves of a surrogate pair.
void cutWithEllipsis(QString& text, qsizetype length)
{
    if (length > 0 && length <= text.size() && text.at(length - 1).isHighSurrogate())
        --length;
    text.truncate(length);
    text += u'…';
}

} // namespace

QString readableMessage(const QString& message)
{
    QString shown;
    qsizetype word = 0;
    qsizetype at = 0;
    for (; at < message.size() && shown.size() < longestMessage; ++at) {
        const QChar c = message.at(at);
        word = c.isSpace() ? 0 : word + 1;
        if (word <= longestWord) {
            shown += c;
            continue;
        }
        cutWithEllipsis(shown, shown.size());
        while (at + 1 < message.size() && !message.at(at + 1).isSpace())
            ++at;
    }
    if (at < message.size())
        cutWithEllipsis(shown, longestMessage);
    return shown;
}

TErrorReport::TErrorReport(QWidget* parent) : parent_(parent), box_(makeBox(parent)), previous_(current)
{
    current = this;
}

TErrorReport::~TErrorReport()
{
    if (current == this)
        current = previous_;
}

void TErrorReport::reportThroughTheWindow(const char* utf8Message) noexcept
{
    if (current)
        current->report(utf8Message);
    else
        toStandardError(utf8Message);
}

void TErrorReport::answerWith(Answer answerToUse)
{
    answer() = std::move(answerToUse);
}

void TErrorReport::report(const char* utf8Message) noexcept
{
    memory_reserve::release();
    ++reportsShowing;
    try {
        show(utf8Message);
    } catch (...) {
        toStandardError(utf8Message);
    }
    if (--reportsShowing == 0)
        memory_reserve::refill();
}

bool TErrorReport::reporting() noexcept
{
    return reportsShowing > 0;
}

// A report made while the box is open (ticks go on behind it) gets a box
// of its own.
void TErrorReport::show(const char* utf8Message)
{
    if (!box_->isVisible()) {
        fillAndShow(*box_, utf8Message);
        return;
    }
    const std::unique_ptr<QMessageBox> nested = makeBox(parent_);
    fillAndShow(*nested, utf8Message);
}

void TErrorReport::fillAndShow(QMessageBox& box, const char* utf8Message)
{
    box.setText(readableMessage(withFullStop(QString::fromUtf8(utf8Message))));
    if (answer())
        answer()(box);
    else
        box.exec();
}
