#include "formstyle.h"

#include <QApplication>
#include <QStringList>

namespace {
QFont faceAt(int pixelSize)
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    return font;
}
} // namespace

QFont formFont()
{
    return faceAt(11);
}

QFont headingFont()
{
    return faceAt(13);
}

void applyClassicStyle(QApplication& application)
{
    QApplication::setStyle(QStringLiteral("Windows"));
    application.setFont(formFont());
}
