// What the tests of the form dialogs share: a user who finds controls by name, and answers whatever box comes up.
#pragma once

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTreeWidget>

#include "tests/Mirvale2Vesperin/skins/SkinTest.h"
#include "tests/support/TestHome.h"

namespace mirvale::test {

using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using Texts = std::vector<std::string>;

// The object is an event filter on the whole application, so it sees windows that the code under
// test opens by itself. QObject removes the filter when the test ends.
class DialogTest : public SkinTest, private QObject {
protected:
    DialogTest() { qApp->installEventFilter(this); }

    template <class Control = QWidget>
    static Control& Find(const QWidget& window, const char* name) {
        auto* control = window.findChild<Control*>(name);
        // Throwing ends the test with the missing name, and callers can use the reference without
        // a check.
        if (!control) throw std::runtime_error("no control " + std::string(name));
        return *control;
    }

    static void Press(const QWidget& window, const char* name) {
        auto& button = Find<QAbstractButton>(window, name);
        // Clicks near the left edge, where a check box has its mark; the middle of a wide one may
        // lie beside its text.
        QTest::mouseClick(&button, Qt::LeftButton, {}, {8, button.height() / 2});
    }

    // As an input method delivers it.
    static void Write(QWidget& control, const QString& text) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(&control, &event);
    }

    static void Fill(const QWidget& window, const char* name, const QString& text) {
        auto& edit = Find<QLineEdit>(window, name);
        edit.clear();
        Write(edit, text);
    }

    static std::string TextOf(const QWidget& window, const char* name) {
        // Reads the text property, so one method serves labels, edits and buttons. A control
        // without that property gives an empty string.
        return Find(window, name).property("text").toString().toStdString();
    }

    static void Choose(const QWidget& window, const char* name, const QString& item) {
        auto& combo = Find<QComboBox>(window, name);
        // A combo box that cannot be edited ignores an unknown text, so a wrong item would go
        // unnoticed. The assertion leaves this method, not the test.
        ASSERT_GE(combo.findText(item), 0) << item.toStdString();
        combo.setCurrentText(item);
    }

    static void Select(const QWidget& window, std::initializer_list<int> rows) {
        auto* list = window.findChild<QTreeWidget*>();
        // A click with Control toggles a row, so the selection has to start empty. A row named
        // twice would end up unselected.
        list->clearSelection();
        for (const int row : rows)
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                              list->visualItemRect(list->topLevelItem(row)).center());
    }

    static Texts Column(const QWidget& window, int column) {
        auto* list = window.findChild<QTreeWidget*>();
        Texts cells;
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            cells.push_back(list->topLevelItem(row)->text(column).toStdString());
        return cells;
    }

    static Texts Enabled(const QWidget& window, std::initializer_list<const char*> names) {
        Texts enabled;
        for (const char* name : names)
            if (Find(window, name).isEnabled()) enabled.emplace_back(name);
        return enabled;
    }

    // The controls that the Tab key visits, from the focused one on.
    static Texts TabStops(QWidget& window) {
        Texts names;
        const QWidget* first = window.focusWidget();
        // Stops when the focus is back where it began. The limit of 100 ends the loop if it never
        // returns there. Some control must have the focus at the start.
        do {
            names.push_back(window.focusWidget()->objectName().toStdString());
            Type(window, Qt::Key_Tab);
        } while (window.focusWidget() != first && names.size() < 100);
        return names;
    }

    // Runs `act` inside the next modal dialog or menu in place of the usual answer. It must close it.
    void InNextDialog(std::function<void(QWidget&)> act) { m_act = std::move(act); }

    // The message boxes since the last call, each as "caption: text".
    Texts Boxes() { return std::exchange(m_boxes, {}); }

    // The button pressed in message boxes until a test changes it; a box without that button gets
    // OK.
    QMessageBox::StandardButton answer = QMessageBox::Yes;

private:
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* window = qobject_cast<QWidget*>(object);
        // Reacts when a top-level window is shown, and returns false so that the event still
        // reaches it.
        if (event->type() != QEvent::Show || !window || !window->isWindow()) return false;
        if (auto* box = qobject_cast<QMessageBox*>(window))
            m_boxes.push_back((box->windowTitle() + ": " + box->text()).toStdString());
        // The answer is queued because a dialog is shown before its own event loop runs, and
        // closing it must wait for that loop. Taking the act out here makes it serve one window
        // and lets it install the next. With the window as context, the call is dropped if the
        // window is destroyed first.
        QMetaObject::invokeMethod(
            window, [this, window, act = std::exchange(m_act, {})] { act ? act(*window) : Answer(*window); },
            Qt::QueuedConnection);
        return false;
    }

    // Windows other than message boxes are left open; a test closes them through InNextDialog.
    void Answer(QWidget& window) const {
        if (auto* box = qobject_cast<QMessageBox*>(&window))
            (box->button(answer) ? box->button(answer) : box->button(QMessageBox::Ok))->click();
    }

    std::function<void(QWidget&)> m_act;
    Texts m_boxes;
};

}  // namespace mirvale::test
