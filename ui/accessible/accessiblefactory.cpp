#include "accessiblefactory.h"

#include "accessiblegrid.h"
#include "accessiblelistbox.h"
#include "accessiblelogview.h"
#include "accessiblespinedit.h"
#include "accessibletimeline.h"

#include <QWidget>

namespace {

// Qt asks with the object's own class name first and then with those of its base classes.
// Returning null lets that search go on, so widgets not named here keep Qt's own interfaces. The
// names must match the classes' meta-object names exactly, or the widget silently gets a generic
// interface.
QAccessibleInterface* makeInterface(const QString& className, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    if (className == QLatin1String("TStringGrid"))
        return new TAccessibleGrid(widget);
    if (className == QLatin1String("TListBox"))
        return new TAccessibleListBox(widget);
    if (className == QLatin1String("TLogView"))
        return new TAccessibleLogView(widget);
    if (className == QLatin1String("TTimelineView"))
        return new TAccessibleTimeline(widget);
    if (className == QLatin1String("TSpinEdit"))
        return new TAccessibleSpinEdit(widget);
    if (className == QLatin1String("TAnnouncement"))
        return new QAccessibleWidget(widget, QAccessible::Notification);
    if (className == QLatin1String("TAnnouncementArea"))
        return new QAccessibleWidget(widget, QAccessible::Client);
    if (className == QLatin1String("TForm1"))
        return new QAccessibleWidget(widget, QAccessible::Dialog);
    return nullptr;
}

QtMessageHandler previousMessageHandler = nullptr;

// A number box's edit field has no accessible interface, as in Qt's own spin
// boxes, so that only the box speaks; Qt's bridge then warns at every caret
// move of the field (its spin boxes avoid this through a private call). That
// warning, and only it, is dropped.
void dropHiddenFieldWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const bool hiddenField = type == QtWarningMsg && context.category
        && qstrcmp(context.category, "qt.accessibility.atspi") == 0
        && message.contains(QLatin1String("does not implement text interface"))
        && message.contains(QLatin1String("qt_spinbox_lineedit"));
    // Everything else goes on to the handler that was there before. The null test matters for a
    // message that arrives before that handler has been stored.
    if (!hiddenField && previousMessageHandler)
        previousMessageHandler(type, context, message);
}

} // namespace

void installAccessibleInterfaces()
{
    // A local static is initialised once, even if several threads arrive together. Installing
    // twice would make the filter its own previous handler, and the next message would recurse
    // without end.
    static const bool installed = [] {
        QAccessible::installFactory(makeInterface);
        previousMessageHandler = qInstallMessageHandler(dropHiddenFieldWarnings);
        return true;
    }();
    (void)installed;
}
