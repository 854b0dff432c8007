#include "errorreport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>

namespace {

// Enough for Qt to lay out and show a box once the rest of the memory is
// taken; large enough to be its own mapping, so freeing it returns it.
constexpr std::size_t reserveBytes = 4u << 20;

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

TErrorReport::TErrorReport(QWidget* parent)
    : parent_(parent), box_(makeBox(parent)), reserve_(std::malloc(reserveBytes))
{
}

TErrorReport::~TErrorReport()
{
    std::free(reserve_);
}

void TErrorReport::answerWith(Answer answerToUse)
{
    answer() = std::move(answerToUse);
}

void TErrorReport::report(const char* utf8Message) noexcept
{
    std::free(reserve_);
    reserve_ = nullptr;
    try {
        show(utf8Message);
    } catch (...) {
        toStandardError(utf8Message);
    }
    // A report made while this one's box was open has set a reserve aside already.
    if (!reserve_)
        reserve_ = std::malloc(reserveBytes);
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
    box.setText(withFullStop(QString::fromUtf8(utf8Message)));
    if (answer())
        answer()(box);
    else
        box.exec();
}
