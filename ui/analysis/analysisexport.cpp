#include "analysisexport.h"

#include "chart.h"
#include "outputfile.h"
#include "outputs.h"
#include "replayrun.h"
#include "scenario.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <sstream>
#include <stdexcept>

namespace {

// A picture larger than this on a side is drawn smaller, whole.
constexpr int largestPictureSide = 16384;

std::unique_ptr<TReplay> replayOf(const std::string& journal)
{
    auto replay = std::make_unique<TReplay>([](int, const std::string&) {});
    replay->run(parseScenario(journal));
    return replay;
}

bool endsWith(const QString& path, const char* suffix)
{
    return path.endsWith(QLatin1String(suffix), Qt::CaseInsensitive);
}

QByteArray pngOfSvg(const std::string& svg)
{
    QSvgRenderer renderer(QByteArray::fromStdString(svg));
    if (!renderer.isValid())
        throw std::runtime_error("диаграмма не читается как SVG");
    QSize size = renderer.defaultSize();
    if (size.width() > largestPictureSide || size.height() > largestPictureSide)
        size.scale(largestPictureSide, largestPictureSide, Qt::KeepAspectRatio);
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw std::runtime_error("не хватило памяти для рисунка PNG");
    return png;
}

template <class Write> void writeOutput(const QString& path, Write&& write)
{
    TOutputFile file(path.toStdString());
    file.open();
    write(file.stream());
    file.finishStaging();
    file.commit();
}

std::string unescapedTsvCell(const std::string& cell)
{
    std::string text;
    for (std::size_t i = 0; i < cell.size(); ++i) {
        if (cell[i] != '\\' || i + 1 == cell.size()) {
            text += cell[i];
            continue;
        }
        const char next = cell[++i];
        text += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return text;
}

} // namespace

std::string csvLineOfTsv(const std::string& line)
{
    std::string csv;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = line.find('\t', start);
        const std::string cell = unescapedTsvCell(line.substr(start, end - start));
        if (start > 0)
            csv += ',';
        if (cell.find_first_of(",\"\n\r") == std::string::npos)
            csv += cell;
        else {
            csv += '"';
            for (const char c : cell)
                csv += c == '"' ? std::string("\"\"") : std::string(1, c);
            csv += '"';
        }
        if (end == std::string::npos)
            return csv;
        start = end + 1;
    }
}

void exportChart(const std::string& journal, const QString& path)
{
    const std::unique_ptr<TReplay> replay = replayOf(journal);
    if (!endsWith(path, ".png")) {
        writeOutput(path, [&](std::ostream& out) { writeChartSvg(*replay, out); });
        return;
    }
    std::ostringstream svg;
    writeChartSvg(*replay, svg);
    const QByteArray png = pngOfSvg(svg.str());
    writeOutput(path, [&](std::ostream& out) { out.write(png.constData(), png.size()); });
}

void exportStatistics(const std::string& journal, const QString& path)
{
    const std::unique_ptr<TReplay> replay = replayOf(journal);
    if (!endsWith(path, ".csv")) {
        writeOutput(path, [&](std::ostream& out) { writeStatsTsv(*replay, out); });
        return;
    }
    writeOutput(path, [&](std::ostream& out) {
        for (const std::string& line : statsTsvRows(*replay))
            out << csvLineOfTsv(line) << "\r\n";
    });
}
