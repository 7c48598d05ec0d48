#pragma once
// Drives modal windows from a test: acts on the next modal window of a kind once it is the one
// in front (another one, closing, may still be in front when the action is scheduled), and
// closes it afterwards when the action left it open, so that no test waits for a click.

#include "analysis/R4_Select.h"
#include "model/R4_Objects.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

template <typename T> void WhenModal(std::function<void(T&)> act, int tries = 100) {
    QTimer::singleShot(0, [act = std::move(act), tries]() mutable {
        auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!window) {
            if (tries > 0) {
                WhenModal<T>(std::move(act), tries - 1);
            } else {
                ADD_FAILURE() << "no modal " << T::staticMetaObject.className() << " showed";
            }
            return;
        }
        act(*window);
        if (window->isVisible()) {
            window->reject();
        }
    });
}

/// Fails (and closes it) when a modal window other than context shows before the next turn
/// of the event loop; the check goes with context when that is destroyed first.
inline void ExpectNoModal(const QWidget* context, const char* why) {
    QTimer::singleShot(0, context, [context, why] {
        auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (window && window != context) {
            ADD_FAILURE() << why << ": " << window->metaObject()->className() << " showed";
            window->reject();
        }
    });
}

/// The keycodes of the records and mean values ticked in a selection tree, in tree order.
inline QStringList TickedKeycodes(const TSelectTreeModel& tree, const QModelIndex& parent = {}) {
    QStringList keycodes;
    for (int row = 0; row < tree.rowCount(parent); ++row) {
        const QModelIndex index = tree.index(row, 0, parent);
        if (tree.data(index, Qt::CheckStateRole) == Qt::Checked) {
            keycodes.append(static_cast<const TRecord*>(tree.ObjectAt(index))->Keycode);
        }
        keycodes += TickedKeycodes(tree, index);
    }
    return keycodes;
}

/// Ticks or unticks an object's node in a selection tree as a click on its box does.
inline void SetTick(TSelectTreeModel& tree, const TDendroObject* object, bool ticked) {
    const QModelIndex index = tree.IndexOf(object);
    ASSERT_TRUE(index.isValid());
    tree.setData(index, ticked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}
