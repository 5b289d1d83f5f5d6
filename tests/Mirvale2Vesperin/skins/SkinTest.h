// What the tests of the skinned windows share.
#pragma once

#include <gmock/gmock.h>

#include <QTest>
#include <QWindow>

#include <algorithm>

#include "Mirvale2Vesperin/resources/Look.h"
#include "MirvaleCommon/controls/CustomButton.h"
#include "tests/Mirvale2Vesperin/skins/RecordedCommands.h"
#include "tests/support/Wait.h"

namespace mirvale::test {

class SkinTest : public testing::Test {
protected:
    SkinTest() { ApplyMirvaleLook(); }

    static void Activate(QWidget& window) {
        window.show();
        // A window that asked for the focus before it was mapped takes it when it is, so all of them come first.
        ASSERT_TRUE(Eventually([] {
            return std::ranges::all_of(QGuiApplication::topLevelWindows(),
                                       [](const QWindow* each) { return each->isExposed() == each->isVisible(); });
        }));
        window.activateWindow();
        ASSERT_TRUE(Eventually([&] { return window.isActiveWindow(); }));
    }

    static std::vector<QPushButton*> ShownButtons(const QWidget& window) {
        std::vector<QPushButton*> shown;
        for (QPushButton* button : window.findChildren<QPushButton*>())
            if (!button->isHidden()) shown.push_back(button);
        return shown;
    }

    // What a screen reader would say.
    static std::string NameOf(const QPushButton* button) {
        return (button->accessibleName().isEmpty() ? button->text() : button->accessibleName()).toStdString();
    }

    static std::vector<std::string> ShownNames(const QWidget& window) {
        std::vector<std::string> names;
        std::ranges::transform(ShownButtons(window), std::back_inserter(names), NameOf);
        return names;
    }

    static QPushButton& Button(const QWidget& window, Text name) {
        for (QPushButton* button : ShownButtons(window))
            if (NameOf(button) == name) return *button;
        throw std::runtime_error("no button " + std::string(name));
    }

    static void Click(const QWidget& window, Text name) { QTest::mouseClick(&Button(window, name), Qt::LeftButton); }

    // To whatever has the focus when the key goes down, and when it comes up.
    static void Type(QWidget& window, Qt::Key key) { QTest::keyClick(window.windowHandle(), key); }

    static void ExpectTidy(const QWidget& window) {
        const auto buttons = ShownButtons(window);
        for (const QPushButton* button : buttons) {
            EXPECT_NE(NameOf(button), "");
            EXPECT_TRUE(window.rect().contains(button->geometry())) << NameOf(button);
            for (const QPushButton* other : buttons)
                EXPECT_TRUE(other == button || !other->geometry().intersects(button->geometry()))
                    << NameOf(button) << " and " << NameOf(other);
        }
    }

    CRecordedCommands phone;
};

}  // namespace mirvale::test
