#pragma once

#include <QAccessible>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <QWindow>

// A part of a widget that paints itself (a list line, a grid cell) as
// assistive technology sees it: no object and no children of its own.
template <class Owner> class TAccessiblePart : public QAccessibleInterface {
public:
    explicit TAccessiblePart(Owner* owner) : owner_(owner) { }

    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return owner_ ? owner_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(owner_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override { }

protected:
    Owner* owner() const { return owner_; }

private:
    QPointer<Owner> owner_;
};

// The parts a widget's interface has handed out, by key, each made once
// and registered with Qt, which hands it out again by its id.
template <class Key> class TAccessibleParts {
public:
    TAccessibleParts() = default;
    TAccessibleParts(const TAccessibleParts&) = delete;
    TAccessibleParts& operator=(const TAccessibleParts&) = delete;
    ~TAccessibleParts()
    {
        for (const QAccessible::Id id : std::as_const(ids_))
            QAccessible::deleteAccessibleInterface(id);
    }

    // The part for `key`, made by `make()` the first time.
    template <class Make> QAccessibleInterface* partFor(const Key& key, Make&& make)
    {
        const auto known = ids_.constFind(key);
        if (known != ids_.constEnd())
            return QAccessible::accessibleInterface(*known);
        QAccessibleInterface* part = make();
        ids_.insert(key, QAccessible::registerAccessibleInterface(part));
        return part;
    }

    // Deletes the parts whose key `gone` says no longer stands for anything.
    template <class Gone> void forget(Gone&& gone)
    {
        for (auto part = ids_.begin(); part != ids_.end();) {
            if (!gone(part.key())) {
                ++part;
                continue;
            }
            QAccessible::deleteAccessibleInterface(*part);
            part = ids_.erase(part);
        }
    }

private:
    QHash<Key, QAccessible::Id> ids_;
};
